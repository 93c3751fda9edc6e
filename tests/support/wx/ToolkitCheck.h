// Window tests fail on what the toolkit complains about: every error or warning logged
// through wx, every wx assertion and every GTK/GDK warning or critical raised while a test
// runs is a failure of that test, with the toolkit's own text.
#pragma once

#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace support {

// Once per test program, after the toolkit has started: installs the log target, the
// assertion handler and the GLib log handlers.
void InstallToolkitCheck();

// A complaint a test provokes on purpose (a template that does not exist): while the guard
// lives, complaints whose text holds the fragment are taken, not failed; the guard fails
// the test if none came.
class ExpectToolkitComplaint {
public:
    explicit ExpectToolkitComplaint(std::string fragment);
    ~ExpectToolkitComplaint();
    ExpectToolkitComplaint(const ExpectToolkitComplaint &) = delete;
    ExpectToolkitComplaint &operator=(const ExpectToolkitComplaint &) = delete;

private:
    std::string m_fragment;
    int m_seen = 0;
    ExpectToolkitComplaint *m_outer;
    friend bool TakeExpected(const std::string &text);
};

// The toolkit's own message boxes on the screen (wxMessageBox and wxMessageDialog run as
// native dialogs that wx does not list among its windows).
std::vector<GtkWindow *> VisibleMessageBoxes();
// The text of such a box.
std::string MessageBoxText(GtkWindow *box);
// Answers such a box as its button would (a GtkResponseType).
void AnswerMessageBox(GtkWindow *box, int response);
// Clicks the box's button for the response through the display server, as the user does;
// false when the box has no such button.
bool ClickMessageBoxButton(GtkWindow *box, int response);

// The toolkit's file chooser once it is up and the keys reach the program (its modal chooser
// takes them); null before.
GtkWindow *ActiveFileChooser();

} // namespace support
