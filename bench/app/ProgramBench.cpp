// The program on labels that are large but under the read cap, timed as a user meets them:
// from the start to the main window (window_s: the label is read before it shows), from the
// window to the page drawn in it (paint_s), from the window to the File menu answering a
// click (menu_s; the message the open leaves is answered first, as a user does; click_s is
// the click alone), and from File > Exit to the end of the process (exit_s). The goal for
// each label: the menu answers within a second of the window, and Exit ends the program
// within a second as well; the labels of long texts (every text far wider than the page)
// also paint within a second. A small label shows what the program itself takes. And what
// the program holds in memory around the largest label opened, saved and left by Ctrl+N,
// round after round (OpenSaveNew).
//
// Run under a display of its own: xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" app_program_bench
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/LongTextLabel.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The file's bytes for ASCII text: UTF-16LE, CR LF after every line.
class LabelWriter {
public:
    explicit LabelWriter(const fs::path &path) : m_out(path, std::ios::binary) {
        Line("Tabrino_Format_Version:1.00");
        Line("paper:295,378;");
    }
    void Line(const std::string &text) {
        std::string bytes;
        bytes.reserve(2 * text.size() + 4);
        for (char c : text + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::ofstream m_out;
};

// Three labels past the bounds, the open keeping what it can: one text of 500,000 escaped
// line breaks (16 MB; the text is cut at 65,536 characters), 300,000 one-letter texts (58 MB;
// the first 2,000 objects are kept) and one text of 15 million characters (60 MB; cut at
// 65,536). The names say what the label holds once open, as that is what is drawn.
void WriteLineBreaks(const fs::path &p) {
    std::string text;
    for (int i = 0; i < 500000; ++i)
        text += "\\newline";
    LabelWriter(p).Line(fixtures::TextObjectLine(0.1, 0.1, text));
}
void WriteManyTexts(const fs::path &p) {
    LabelWriter w(p);
    for (int i = 0; i < 300000; ++i)
        w.Line(fixtures::TextObjectLine((i * 37 % 250) / 96.0, (i * 23 % 350) / 96.0, "A"));
}
void WriteLongText(const fs::path &p) {
    LabelWriter(p).Line(fixtures::TextObjectLine(0.1, 0.1, std::string(15000000, 'x')));
}
// The two labels of the drawing issue, each within every bound: 235 texts of 65,536
// characters (61.6 MB) and 1,000 texts of 16,000 characters (64 MB), all on the page.
void WriteLongTexts235(const fs::path &p) {
    std::ofstream(p, std::ios::binary) << fixtures::LongTextLabelBytes(235, 65536);
}
void WriteLongTexts1000(const fs::path &p) {
    std::ofstream(p, std::ios::binary) << fixtures::LongTextLabelBytes(1000, 16000);
}
// 2,000 QR codes whose frames are not square (0.8 x 0.6 in), as a label written elsewhere may
// hold them: the open squares them without making their symbols.
void WriteQRCodes2000(const fs::path &p) {
    LabelWriter w(p);
    for (int i = 0; i < 2000; ++i) {
        const double x = (i % 40) * 0.9, y = (i / 40) * 0.7;
        char line[160];
        std::snprintf(line, sizeof line,
                      "qrcode:%f,%f,%f,%f,QR %d,,0,QR %d,1,0,0,1,0.010417,1,2,2,2,0,0,0,3;", x, y, x + 0.8,
                      y + 0.6, i, i);
        w.Line(line);
    }
}
// For comparison: a label as labels are, ten texts.
void WriteSmallLabel(const fs::path &p) {
    LabelWriter w(p);
    for (int i = 0; i < 10; ++i)
        w.Line(fixtures::TextObjectLine(0.2, 0.1 + 0.3 * i, "Label Text Data"));
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Waits for a condition, polling; false once the time is up.
bool WaitFor(const std::function<bool()> &done, std::chrono::seconds limit,
             std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

class Screen {
public:
    Screen() : m_display(Open()) {
        // Windows of the program come and go while they are looked at.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~Screen() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    explicit operator bool() const { return m_display != nullptr; }

    // The viewable top-level windows the process shows, with or without a window manager.
    std::vector<Window> WindowsOf(pid_t pid) {
        std::vector<Window> found;
        Walk(DefaultRootWindow(m_display), 0, [&](Window w) {
            if (PidOf(w) == pid && Viewable(w))
                found.push_back(w);
        });
        return found;
    }
    // Every viewable override-redirect window: menus and other pop-ups.
    std::set<Window> PopUps() {
        std::set<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                // The toolkit's own 1 x 1 helper windows are no pop-ups.
                if (XGetWindowAttributes(m_display, children[i], &a) && a.override_redirect &&
                    a.map_state == IsViewable && a.width > 16 && a.height > 16)
                    found.insert(children[i]);
            }
            XFree(children);
        }
        return found;
    }
    // A top-level window's place and size on the screen.
    XWindowAttributes Geometry(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, w, &a);
        return a;
    }
    std::string Title(Window w) {
        char *name = nullptr;
        std::string title;
        if (XFetchName(m_display, w, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }
    // The window's top-left corner on the screen.
    void Origin(Window w, int &x, int &y) {
        Window child = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    }
    // Whether the window shows the page: the editor's grey surround and the white paper
    // (an unpainted window is black), in the part of the window where the page stands at the start (looked at
    // in part: a whole window's picture is megabytes the display server has to send).
    bool ShowsPage(Window w) {
        XImage *image = XGetImage(m_display, w, 40, 120, 400, 400, AllPlanes, ZPixmap);
        if (!image)
            return false;
        int grey = 0, white = 0;
        for (int y = 0; y < 400; y += 8) {
            for (int x = 0; x < 400; x += 8) {
                const unsigned long p = XGetPixel(image, x, y) & 0xFFFFFF;
                grey += p == 0x808080;
                white += p == 0xFFFFFF;
            }
        }
        XDestroyImage(image);
        // A page covered in text shows both only between its glyphs.
        return grey + white > 100 && white > 20;
    }
    void Click(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    // Without a window manager a click gives no focus; the keys go where the focus is put.
    void Focus(Window w) {
        XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    void Key(KeySym sym, Window focus = 0) {
        if (focus)
            Focus(focus);
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }
    // A key with a modifier held (Control_L, Alt_L).
    void Chord(KeySym modifier, KeySym sym, Window focus = 0) {
        if (focus)
            Focus(focus);
        const KeyCode mod = XKeysymToKeycode(m_display, modifier);
        XTestFakeKeyEvent(m_display, mod, True, CurrentTime);
        Key(sym);
        XTestFakeKeyEvent(m_display, mod, False, CurrentTime);
        XFlush(m_display);
    }

private:
    // The display server may still be letting go of the program a run before ended: a
    // refused connection is tried again for a while.
    static Display *Open() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (Display *d = XOpenDisplay(nullptr))
                return d;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    void Walk(Window w, int depth, const std::function<void(Window)> &visit) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            visit(children[i]);
            if (depth < 2)
                Walk(children[i], depth + 1, visit);
        }
        if (children)
            XFree(children);
    }
    pid_t PidOf(Window w) {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return 0;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(m_display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            if (items == 1 && format == 32)
                pid = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data));
            XFree(data);
        }
        return pid;
    }
    bool Viewable(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable;
    }

    Display *m_display;
};

// One run of the program on a label: a private settings and data folder, the label in a
// temporary folder; everything is removed at the end, the program ended if it still runs.
class ProgramRun {
public:
    // The program starts on the label, or with the label as the first of its recent files.
    enum class Label { Opened, Recent };
    explicit ProgramRun(const std::function<void(const fs::path &)> &write, Label label = Label::Opened)
        : m_open(label == Label::Opened) {
        const fs::path base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        std::string pattern = (base / "tabrino-program-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        m_label = m_dir / "label.LID";
        write(m_label);
        if (!m_open) {
            fs::create_directory(m_dir / "config");
            std::ofstream(m_dir / "config" / "Tabrino.profile")
                << "[Recent File List]\nFile1=" << m_label.string() << "\n";
        }
    }
    const fs::path &LabelPath() const { return m_label; }
    ~ProgramRun() {
        // Ended as a logout ends it, so that it takes its temporary folder along; killed when
        // it does not end.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (!WaitFor([this] { return Ended(); }, std::chrono::seconds(10))) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        std::error_code ec;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }
    bool Start() {
        if (m_dir.empty())
            return false;
        const std::string config = (m_dir / "config").string(), data = (m_dir / "data").string();
        const std::string label = m_label.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("TABRINO_HOME", config.c_str(), 1);
            ::setenv("XDG_DATA_HOME", data.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            if (!std::getenv("TABRINO_BENCH_STDERR"))
                std::freopen("/dev/null", "w", stderr);
            if (m_open)
                ::execl(TABRINO_PROGRAM, TABRINO_PROGRAM, label.c_str(), static_cast<char *>(nullptr));
            else
                ::execl(TABRINO_PROGRAM, TABRINO_PROGRAM, static_cast<char *>(nullptr));
            ::_exit(127);
        }
        return m_pid > 0;
    }
    pid_t Pid() const { return m_pid; }
    bool Ended() {
        if (m_pid <= 0)
            return true;
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return true;
        }
        return false;
    }

private:
    fs::path m_dir, m_label;
    bool m_open = true;
    pid_t m_pid = 0;
};

void OpenPaintMenuExit(benchmark::State &state, void (*write)(const fs::path &), bool message) {
    Screen screen;
    if (!screen) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        ProgramRun run(write);
        const auto start = Clock::now();
        if (!run.Start()) {
            state.SkipWithError("the program did not start");
            return;
        }
        Window main = 0;
        const bool shown = WaitFor(
            [&] {
                for (Window w : screen.WindowsOf(run.Pid()))
                    if (screen.Title(w).find("Label Form Editor") != std::string::npos)
                        main = w;
                return main != 0;
            },
            std::chrono::seconds(60));
        const auto window = Clock::now();
        if (!shown) {
            state.SkipWithError("no main window within 60 s");
            return;
        }
        // At once: the page is looked for, the message the open leaves (what it left out or
        // cut) is answered with Enter, and the File menu, the first title of the menu bar at
        // the window's top-left, is clicked once (under a message a click would go nowhere).
        int x = 0, y = 0;
        screen.Origin(main, x, y);
        const std::set<Window> before = screen.PopUps();
        bool painted = false, answered = !message, clicked = false;
        Window menu = 0;
        auto paint = window, click = window, menuShown = window, lookedAt = window;
        WaitFor(
            [&] {
                const auto now = Clock::now();
                if (!painted && now - lookedAt > std::chrono::milliseconds(20)) {
                    lookedAt = now;
                    if ((painted = screen.ShowsPage(main)))
                        paint = now;
                }
                for (Window w : screen.WindowsOf(run.Pid())) {
                    // The message box; the toolkit keeps small helper windows of that name.
                    if (!answered && w != main && screen.Title(w) == "Tabrino" &&
                        screen.Geometry(w).width > 100) {
                        screen.Key(XK_Return, w);
                        answered = true;
                    }
                }
                if (answered && !clicked) {
                    screen.Focus(main);
                    screen.Click(x + 24, y + 12);
                    click = Clock::now();
                    clicked = true;
                }
                for (Window w : screen.PopUps()) {
                    if (!menu && !before.count(w)) {
                        menu = w;
                        menuShown = now;
                    }
                }
                return painted && menu;
            },
            std::chrono::seconds(60));
        if (!menu) {
            state.SkipWithError(answered ? "the File menu did not answer within 60 s"
                                         : "no message about what the open left out");
            return;
        }

        // Exit, the menu's last item.
        const XWindowAttributes m = screen.Geometry(menu);
        const auto exitAsked = Clock::now();
        screen.Click(m.x + 40, m.y + m.height - 12);
        const bool ended = WaitFor([&] { return run.Ended(); }, std::chrono::seconds(60));
        const auto end = Clock::now();
        if (!ended) {
            state.SkipWithError("File > Exit did not end the program within 60 s");
            return;
        }
        state.SetIterationTime(Seconds(end - start));
        state.counters["window_s"] = Seconds(window - start);
        state.counters["paint_s"] = painted ? Seconds(paint - window) : -1.0;
        state.counters["menu_s"] = Seconds(menuShown - window);
        state.counters["click_s"] = Seconds(menuShown - click);
        state.counters["exit_s"] = Seconds(end - exitAsked);
    }
}

// What the process holds (its resident set), in MB; 0 once it has gone.
double ResidentMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// The resident set once the program has done with what it was asked: the same to within
// half a MB over half a second.
double SettledResidentMB(pid_t pid) {
    double last = ResidentMB(pid);
    int steady = 0;
    WaitFor(
        [&] {
            const double now = ResidentMB(pid);
            steady = std::abs(now - last) < 0.5 ? steady + 1 : 0;
            last = now;
            return steady >= 5;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    return last;
}

ino_t InodeOf(const fs::path &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The memory a label takes goes with it: the program started without a label (before_MB),
// the largest label opened from the File menu's recent files (opened_MB), saved with Ctrl+S
// (saved_MB), and Ctrl+N with the paper dialog's OK (new_MB); then that many rounds more of
// open, save, new (rounds_new_MB after the last). Goal: new_MB and rounds_new_MB about
// before_MB. The label's own memory is reported as opened_MB - before_MB.
void OpenSaveNewRounds(benchmark::State &state, void (*write)(const fs::path &)) {
    Screen screen;
    if (!screen) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ProgramRun run(write, ProgramRun::Label::Recent);
        const auto start = Clock::now();
        if (!run.Start()) {
            state.SkipWithError("the program did not start");
            return;
        }
        Window main = 0;
        auto titled = [&](const std::string &title) {
            return WaitFor(
                [&] {
                    main = 0;
                    for (Window w : screen.WindowsOf(run.Pid()))
                        if (screen.Title(w).find("Label Form Editor") != std::string::npos)
                            main = w;
                    return main && screen.Title(main).rfind(title, 0) == 0;
                },
                std::chrono::seconds(60));
        };
        // A window of the program other than the main one, by its title as X names it.
        auto otherWindow = [&](const std::string &title) {
            Window found = 0;
            WaitFor(
                [&] {
                    for (Window w : screen.WindowsOf(run.Pid()))
                        if (w != main && screen.Title(w) == title && screen.Geometry(w).width > 100)
                            found = w;
                    return found != 0;
                },
                std::chrono::seconds(60));
            return found;
        };
        if (!titled("Untitled") ||
            !WaitFor([&] { return screen.ShowsPage(main); }, std::chrono::seconds(60))) {
            state.SkipWithError("no main window within 60 s");
            return;
        }
        const double before = SettledResidentMB(run.Pid());
        double opened = 0, saved = 0, renewed = 0;
        for (int round = 0; round <= rounds; ++round) {
            // File, then its first recent file.
            const std::set<Window> popUps = screen.PopUps();
            screen.Chord(XK_Alt_L, XK_f, main);
            if (!WaitFor([&] { return screen.PopUps() != popUps; }, std::chrono::seconds(60))) {
                state.SkipWithError("Alt+F showed no menu");
                return;
            }
            screen.Key(XK_1);
            // A label left changed by New is not saved: No, the first of the question's three
            // buttons along its foot, is clicked (again, while the box is still coming up)
            // until the label is open.
            WaitFor(
                [&] {
                    for (Window w : screen.WindowsOf(run.Pid()))
                        if (screen.Title(w) == "Tabrino" && screen.Geometry(w).width > 100) {
                            const XWindowAttributes box = screen.Geometry(w);
                            screen.Click(box.x + box.width / 6, box.y + box.height - 14);
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                        }
                    return main && screen.Title(main).rfind("label.LID", 0) == 0;
                },
                std::chrono::seconds(60), std::chrono::milliseconds(50));
            if (!titled("label.LID")) {
                state.SkipWithError("the label did not open from the recent files");
                return;
            }
            WaitFor([&] { return screen.ShowsPage(main); }, std::chrono::seconds(60));
            if (round == 0)
                opened = SettledResidentMB(run.Pid());
            const ino_t inode = InodeOf(run.LabelPath());
            screen.Chord(XK_Control_L, XK_s, main);
            if (!WaitFor([&] { return InodeOf(run.LabelPath()) != inode; }, std::chrono::seconds(60))) {
                state.SkipWithError("Ctrl+S wrote no file within 60 s");
                return;
            }
            if (round == 0)
                saved = SettledResidentMB(run.Pid());
            screen.Chord(XK_Control_L, XK_n, main);
            // The paper dialog (its Korean title is not one the X name carries).
            const Window paper = otherWindow("");
            if (!paper) {
                state.SkipWithError("Ctrl+N showed no paper dialog");
                return;
            }
            screen.Key(XK_Return, paper);
            if (!titled("Untitled")) {
                state.SkipWithError("Ctrl+N left the label's name");
                return;
            }
            WaitFor([&] { return screen.WindowsOf(run.Pid()).size() == 1; }, std::chrono::seconds(60));
            if (round == 0)
                renewed = SettledResidentMB(run.Pid());
        }
        const double last = SettledResidentMB(run.Pid());
        state.SetIterationTime(Seconds(Clock::now() - start));
        state.counters["before_MB"] = before;
        state.counters["opened_MB"] = opened;
        state.counters["saved_MB"] = saved;
        state.counters["new_MB"] = renewed;
        state.counters["rounds_new_MB"] = last;
    }
}

void BM_LongTexts235OpenSaveNew(benchmark::State &state) {
    OpenSaveNewRounds(state, &WriteLongTexts235);
}

void BM_SmallLabel(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteSmallLabel, false);
}
void BM_LineBreaksCutTo65536Chars(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteLineBreaks, true);
}
void BM_OneLetterTexts2000KeptOf300k(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteManyTexts, true);
}
void BM_Text15MCharsCutTo65536(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteLongText, true);
}

void BM_QRCodes2000(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteQRCodes2000, false);
}

void BM_LongTexts235(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteLongTexts235, false);
}
void BM_LongTexts1000(benchmark::State &state) {
    OpenPaintMenuExit(state, &WriteLongTexts1000, false);
}

BENCHMARK(BM_SmallLabel)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LineBreaksCutTo65536Chars)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneLetterTexts2000KeptOf300k)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Text15MCharsCutTo65536)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_QRCodes2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LongTexts235)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LongTexts1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LongTexts235OpenSaveNew)
    ->ArgName("rounds")
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
