// CTabrinoApp: the editor's application object. Start-up prepares the private temporary
// folder, the profile (recent files, menu style) in the program folder, the document, the
// main frame and view, opens a document named on the command line, registers the .LID
// association for the user and shows the main window maximised.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/shell/DocumentPrompt.h"
#include "datasource/gui/DataSourcePromptWx.h"
#include "platform/Types.h"

class wxFileConfig;
class CMainFrame;
class CTabrinoDoc;

class CTabrinoApp : public wxApp {
public:
    CTabrinoApp();
    ~CTabrinoApp() override;

    bool OnInit() override;
    int OnExit() override;
    // An exception that left an event handler is reported as an error message; the event
    // loop goes on and the document stays as it is, so nothing the user had is lost. Every
    // handler and posted call runs under this, whichever way its event came (the toolkit,
    // a timer, idle time, a call posted for later).
    bool OnExceptionInMainLoop() override;
    void CallEventHandler(wxEvtHandler *handler, wxEventFunctor &functor, wxEvent &event) const override;
    void ProcessPendingEvents() override;

    // Start-up with the program's arguments (without the program name). FALSE ends the
    // program: the main window could not be made or the named document could not be opened.
    BOOL InitInstance(const std::vector<wxString> &args);
    int ExitInstance();

    void OnAppAbout();
    BOOL RegisterFileAssociation();
    void NotifyAssociationChanged();

    // Application commands (open, print set-up, about); false for others.
    bool OnCommand(UINT id);
    void OnFileOpen();
    void OnFilePrintSetup();
    // Opens a .LID file into the one document and view by its full path (a relative one is
    // taken from the working folder); the document reports failures.
    BOOL OpenDocumentFile(const wxString &path);
    void OpenRecentFile(int index);
    // The list keeps full paths.
    void AddToRecentFileList(const wxString &path);
    const std::vector<wxString> &GetRecentFiles() const { return m_recent; }

    void SelectSkin(const wxString &name) { m_skin = name; }
    const wxString &GetSkinName() const { return m_skin; }
    // The current skin's type: 0 "Classic", 1 "Office XP", 2 "Office 2003" (names in any
    // case), -1 for a name no skin has.
    int GetSkinType() const;
    int GetMenuStyle() const { return m_menuStyle; }
    void SaveProfile();

    CMainFrame *GetMainFrame() const { return m_frame; }
    // The main frame tells the application that it is going away.
    void FrameDestroyed(CMainFrame *frame) {
        if (frame == m_frame)
            m_frame = nullptr;
    }
    CTabrinoDoc *GetDocument() const { return m_document.get(); }
    const std::string &GetTempFolder() const { return m_tempFolder; }
    // Where the document asks its questions; the message boxes unless a test puts its own.
    void SetPrompt(CDocumentPrompt *prompt);
    // The program path the association opens (the running program unless set).
    void SetExecutablePath(const std::string &path) { m_executable = path; }
    // Whether start-up shows the window maximised (tests show it at its own size).
    void SetShowMaximized(bool maximized) { m_maximized = maximized; }

private:
    void LoadProfile();
    CDocumentPrompt &Prompt() { return m_prompt ? *m_prompt : m_wxPrompt; }
    // What the read of the command line's label had to say, told once the page is drawn: the
    // message box then stands over the label (a window manager places it on the window only
    // once the window is up).
    void TellOnceDrawn(std::vector<CString> messages);
    void OnFirstPagePaint(wxPaintEvent &e);
    // Tells the user about the exception being handled; called only inside a catch block.
    void ReportEscapedException();

    std::unique_ptr<CTabrinoDoc> m_document;
    app::WxDocumentPrompt m_wxPrompt;
    datasource::WxDataSourcePrompt m_dataSourcePrompt;
    CDocumentPrompt *m_prompt = nullptr;
    CMainFrame *m_frame = nullptr;
    std::unique_ptr<wxFileConfig> m_profile;
    std::string m_profileUnreadable; // why the profile could not be read; empty when it could
    std::vector<wxString> m_recent;
    std::string m_tempFolder;
    std::string m_executable;
    wxString m_skin;
    int m_menuStyle = 9;
    bool m_maximized = true;
    bool m_associationChanged = false;
    std::vector<CString> m_untold;
};

wxDECLARE_APP(CTabrinoApp);

// Makes the resources (XRC compiled into the program) known to the toolkit once.
void LoadTabrinoResources();
