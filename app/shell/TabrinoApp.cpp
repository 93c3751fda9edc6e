#include "app/shell/TabrinoApp.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xh_auitoolb.h>
#include <wx/xrc/xmlres.h>

#include "app/printroad/SettingsFile.h"
#include "app/printroad/gui/PrintSetup.h"
#include "app/shell/DialogsInstall.h"
#include "app/shell/MainFrame.h"
#include "app/shell/PrintRoadInstall.h"
#include "app/shell/Profile.h"
#include "app/shell/Resource.h"
#include "app/shell/TabrinoView.h"
#include "core/DataLinkHooks.h"
#include "core/TabrinoDoc.h"
#include "datasource/DataLink.h"
#include "datasource/DataViewDlg.h"
#include "datasource/gui/DataViewBar.h"
#include "objects/LabelObjects.h"
#include "platform/DesktopIntegration.h"
#include "platform/Dialog.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "platform/gui/FocusReturn.h"
#include "platform/gui/OpenChooser.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"
#include "platform/gui/WxWindowPeer.h"

// The XRC resources compiled in by wxrc.
extern void InitXmlResource();

namespace {

// The path as one that names the same file from any working folder: a relative path is taken
// from the current folder, its "." parts dropped (a ".." stays: it may follow a link).
wxString FullPath(const wxString &path) {
    namespace fs = std::filesystem;
    const fs::path given(path.utf8_string());
    if (path.empty() || given.is_absolute())
        return path;
    std::error_code ec;
    fs::path full = fs::current_path(ec);
    if (ec)
        return path;
    for (const fs::path &part : given)
        if (!part.empty() && part != ".")
            full /= part;
    return wxString::FromUTF8(full.string());
}

// The About box: the program icon, the version line and the maker's line.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

// XRC names of the menus and toolbars with the command each stands for.
struct NamedId {
    const char *name;
    UINT id;
};
const NamedId kCommandNames[] = {
    {"ID_FILE_NEW", ID_FILE_NEW},
    {"ID_FILE_OPEN", ID_FILE_OPEN},
    {"ID_FILE_SAVE", ID_FILE_SAVE},
    {"ID_FILE_SAVE_AS", ID_FILE_SAVE_AS},
    {"ID_FILE_PRINT", ID_FILE_PRINT},
    {"ID_FILE_PRINT_SETUP", ID_FILE_PRINT_SETUP},
    {"ID_FILE_MRU_FILE1", ID_FILE_MRU_FILE1},
    {"ID_APP_EXIT", ID_APP_EXIT},
    {"ID_EDIT_UNDO", ID_EDIT_UNDO},
    {"ID_EDIT_CUT", ID_EDIT_CUT},
    {"ID_EDIT_COPY", ID_EDIT_COPY},
    {"ID_EDIT_PASTE", ID_EDIT_PASTE},
    {"ID_INSERT_TEXT", ID_INSERT_TEXT},
    {"ID_INSERT_BARCODE", ID_INSERT_BARCODE},
    {"ID_INSERT_QRCODE", ID_INSERT_QRCODE},
    {"ID_INSERT_PICTURE", ID_INSERT_PICTURE},
    {"ID_INSERT_LINE", ID_INSERT_LINE},
    {"ID_INSERT_RECT", ID_INSERT_RECT},
    {"ID_VIEW_TOOLBAR", ID_VIEW_TOOLBAR},
    {"ID_VIEW_STATUS_BAR", ID_VIEW_STATUS_BAR},
    {"ID_VIEW_OBJECT_BAR", ID_VIEW_OBJECT_BAR},
    {"ID_APP_ABOUT", ID_APP_ABOUT},
    {"ID_ZOOM_IN", ID_ZOOM_IN},
    {"ID_ZOOM_OUT", ID_ZOOM_OUT},
    {"ID_PAPER_RESET", ID_PAPER_RESET},
    {"ID_FORM_CONTROL", ID_FORM_CONTROL},
    {"ID_ENVIRONMENT", ID_ENVIRONMENT},
};

// What the user is told when a command ended in an error the command itself did not handle.
const wchar_t *const kOutOfMemoryText =
    L"메모리가 부족해 작업을 끝내지 못했습니다. 문서는 그대로 있으니 저장할 수 있습니다.";
const wchar_t *const kFailedCommandText =
    L"작업 중 오류가 생겨 작업을 끝내지 못했습니다. 문서는 그대로 있으니 저장할 수 있습니다.";
const wchar_t *const kUnreadableProfile =
    L"프로필 파일을 읽을 수 없어 그대로 둡니다. 기본 설정으로 실행하며, "
    L"최근 파일 목록은 저장하지 않습니다.\n%s";

// Keeps what the document tells the user while its window is not shown yet, and tells it on
// Release (at the latest when it goes) or hands it on; questions are asked at once.
class HeldMessages : public CDocumentPrompt {
public:
    explicit HeldMessages(CTabrinoDoc &document) : m_document(document), m_prompt(document.GetPrompt()) {
        m_document.SetPrompt(this);
    }
    ~HeldMessages() override { Release(); }
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // Gives the document its prompt back; the messages held, to be told by the caller.
    std::vector<CString> Take() {
        if (m_document.GetPrompt() == this)
            m_document.SetPrompt(m_prompt);
        return std::exchange(m_messages, {});
    }
    void Release() {
        for (const CString &text : Take())
            if (m_prompt)
                m_prompt->ShowMessage(text);
    }

    void ShowMessage(const CString &text) override { m_messages.push_back(text); }
    int AskYesNoCancel(const CString &text) override {
        return m_prompt ? m_prompt->AskYesNoCancel(text) : IDCANCEL;
    }
    BOOL AskSavePath(const CString &proposed, CString &path) override {
        return m_prompt ? m_prompt->AskSavePath(proposed, path) : FALSE;
    }

private:
    CTabrinoDoc &m_document;
    CDocumentPrompt *m_prompt;
    std::vector<CString> m_messages;
};

} // namespace

void LoadTabrinoResources() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    wxXmlResource::Get()->AddHandler(new wxAuiToolBarXmlHandler);
    for (const NamedId &n : kCommandNames)
        wxXmlResource::GetXRCID(n.name, WxId(n.id));
    InitXmlResource();
}

CTabrinoApp::CTabrinoApp() {
    SetAppName(platform::ResourceString(platform::IDS_APP_TITLE));
}

CTabrinoApp::~CTabrinoApp() {
    app::SetSettingsNotice(nullptr);
    if (&datasource::Prompt() == &m_dataSourcePrompt)
        datasource::SetPrompt(nullptr);
    CDataViewDlg::SetSkinQuery(nullptr);
}

bool CTabrinoApp::OnInit() {
    // A write past the file size limit (ulimit -f) fails with EFBIG, as one on a full disk
    // fails, wherever it is made (a picture for the page, the printer's log): the limit's
    // signal would end the program and take the user's unsaved label with it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    return InitInstance(args) != FALSE;
}

int CTabrinoApp::OnExit() {
    ExitInstance();
    return wxApp::OnExit();
}

bool CTabrinoApp::OnExceptionInMainLoop() {
    ReportEscapedException();
    return true;
}

void CTabrinoApp::CallEventHandler(wxEvtHandler *handler, wxEventFunctor &functor, wxEvent &event) const {
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (...) {
        // Reporting is no change of the application object's own state.
        const_cast<CTabrinoApp *>(this)->ReportEscapedException();
    }
}

void CTabrinoApp::ProcessPendingEvents() {
    // Posted calls run outside any handler; one that throws leaves the rest for the next turn.
    try {
        wxApp::ProcessPendingEvents();
    } catch (...) {
        ReportEscapedException();
    }
}

void CTabrinoApp::ReportEscapedException() {
    CString text;
    try {
        throw;
    } catch (const std::bad_alloc &) {
        text = kOutOfMemoryText;
    } catch (const std::exception &e) {
        text = CString(kFailedCommandText) + L"\n" + CString(e.what());
    } catch (...) {
        text = kFailedCommandText;
    }
    std::fprintf(stderr, "Tabrino: %s\n", text.ToUtf8().c_str());
    Prompt().ShowMessage(text);
}

void CTabrinoApp::SetPrompt(CDocumentPrompt *prompt) {
    m_prompt = prompt;
    if (m_document)
        m_document->SetPrompt(m_prompt ? m_prompt : &m_wxPrompt);
}

void CTabrinoApp::LoadProfile() {
    m_profile = app::LoadProfileFile(platform::ProgramFile("Tabrino.profile"), &m_profileUnreadable);
    m_recent = app::ReadRecentFiles(*m_profile);
}

void CTabrinoApp::SaveProfile() {
    // A profile we could not read is left as it is, even once it could be read again: this
    // run's defaults would replace what it holds.
    if (!m_profile || !m_profileUnreadable.empty())
        return;
    app::WriteRecentFiles(*m_profile, m_recent);
    app::SaveProfileFile(*m_profile, platform::ProgramFile("Tabrino.profile"));
}

BOOL CTabrinoApp::InitInstance(const std::vector<wxString> &args) {
    // The folder for the printer bitmaps: private to this run, removed at exit, also when
    // the session's end or Ctrl+C ends the program by a signal.
    platform::RemoveTempFolderOnSignals();
    std::string error;
    m_tempFolder = platform::TempFolder(&error);
    if (m_tempFolder.empty())
        std::fprintf(stderr, "Tabrino: no temporary folder: %s\n", error.c_str());

    LoadProfile();
    LoadTabrinoResources();
    platform::InstallWxWindowPeers();
    platform::InstallWxMemoryDC();
    platform::KeepFocusAcrossModalDialogs();
    objects::RegisterLabelObjectTypes();
    // The label core reaches the data source only through what it is given here.
    core::SetDataLinkHooks({&ProcessFieldPlaceholders, &::CloseDataSource});
    app::InstallPrintRoad();
    app::InstallDialogs();
    app::SetSettingsNotice([this](const CString &text) { Prompt().ShowMessage(text); });

    if (m_frame) {
        m_frame->Destroy();
        m_frame = nullptr;
    }
    m_document = std::make_unique<CTabrinoDoc>(m_prompt ? m_prompt : &m_wxPrompt);
    // A label saved under a name joins the recent files, as an opened one does.
    m_document->SetSavedHandler([this](const CString &path) { AddToRecentFileList(wxString(path.str())); });
    m_frame = new CMainFrame(this, m_document.get());
    m_wxPrompt.SetParent(m_frame);
    m_dataSourcePrompt.SetParent(m_frame);
    datasource::SetPrompt(&m_dataSourcePrompt);
    CDataViewDlg::SetSkinQuery([this] { return platform::FromWx(m_skin); });
    if (!m_frame->OnCreate()) {
        m_frame->Destroy();
        m_frame = nullptr;
        return FALSE;
    }
    SetTopWindow(m_frame);
    m_frame->RebuildRecentFileMenu(m_recent);
    // The view takes the screen resolution and the default paper once it has its size.
    m_frame->Layout();
    m_frame->GetActiveView()->OnInitialUpdate();

    RegisterFileAssociation();
    NotifyAssociationChanged();

    wxString path;
    for (const wxString &a : args) {
        if (!a.StartsWith("-")) {
            path = a;
            break;
        }
    }
    // A label named on the command line is read before the window shows, so the window comes
    // up with the label drawn and answering however long the read took; what the read has to
    // say is said over it.
    HeldMessages held(*m_document);
    if (!path.empty() && !OpenDocumentFile(path)) {
        held.Release();
        m_frame->Destroy();
        m_frame = nullptr;
        return FALSE;
    }

    m_menuStyle = static_cast<int>(m_profile->ReadLong("/NewMenu/Style", 9));
    SelectSkin("Classic");
    m_frame->Show();
    if (m_maximized)
        m_frame->Maximize();
    m_frame->Raise();
    TellOnceDrawn(held.Take());
    // Said once the main window stands, so that the box comes up over it.
    if (!m_profileUnreadable.empty())
        CallAfter([this] {
            Prompt().ShowMessage(FormatString(kUnreadableProfile, CString(m_profileUnreadable).c_str()));
        });
    return TRUE;
}

void CTabrinoApp::TellOnceDrawn(std::vector<CString> messages) {
    if (messages.empty())
        return;
    m_untold = std::move(messages);
    wxWindow *page = platform::WxWindowOf(&m_frame->GetActiveView()->GetEditor());
    if (page)
        page->Bind(wxEVT_PAINT, &CTabrinoApp::OnFirstPagePaint, this);
}

void CTabrinoApp::OnFirstPagePaint(wxPaintEvent &e) {
    e.Skip(); // the page draws itself
    if (auto *page = dynamic_cast<wxWindow *>(e.GetEventObject()))
        page->Unbind(wxEVT_PAINT, &CTabrinoApp::OnFirstPagePaint, this);
    // Out of the paint: a message box runs an event loop of its own.
    CallAfter([this] {
        for (const CString &text : std::exchange(m_untold, {}))
            Prompt().ShowMessage(text);
    });
}

int CTabrinoApp::GetSkinType() const {
    static const char *const kSkins[] = {"Classic", "Office XP", "Office 2003"};
    for (int type = 0; type < 3; ++type)
        if (m_skin.IsSameAs(kSkins[type], false))
            return type;
    return -1;
}

int CTabrinoApp::ExitInstance() {
    SaveProfile();
    platform::RemoveTempFolder();
    return 0;
}

BOOL CTabrinoApp::RegisterFileAssociation() {
    std::string exe = m_executable;
    if (exe.empty())
        exe = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    const platform::AssociationResult r = platform::RegisterLidAssociation(exe, platform::DataHome());
    m_associationChanged = r.changed;
    if (!r.ok)
        std::fprintf(stderr, "Tabrino: file association not written: %s\n", r.error.c_str());
    return r.ok ? TRUE : FALSE;
}

void CTabrinoApp::NotifyAssociationChanged() {
    if (!m_associationChanged)
        return;
    m_associationChanged = false;
    const wxString home = wxString::FromUTF8(platform::DataHome());
    // The desktop's caches learn the new type; missing tools only mean a later refresh.
    wxString found;
    if (wxGetEnv("PATH", &found)) {
        for (const char *tool : {"update-mime-database", "update-desktop-database"}) {
            wxString folder =
                wxString(tool) == "update-mime-database" ? home + "/mime" : home + "/applications";
            for (const wxString &dir : wxSplit(found, ':')) {
                if (wxFileExists(dir + "/" + tool)) {
                    wxExecute(wxString::Format("\"%s/%s\" \"%s\"", dir, tool, folder),
                              wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
                    break;
                }
            }
        }
    }
}

bool CTabrinoApp::OnCommand(UINT id) {
    switch (id) {
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_PRINT_SETUP:
        OnFilePrintSetup();
        return true;
    default:
        return false;
    }
}

void CTabrinoApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal(nullptr); // over the main window
}

void CTabrinoApp::OnFileOpen() {
    const wxString path = platform::ChooseFileToOpen(m_frame, L"열기", app::kLidFileFilter);
    if (!path.empty())
        OpenDocumentFile(path);
}

void CTabrinoApp::OnFilePrintSetup() {
    app::RunPrintSetup(m_frame);
}

BOOL CTabrinoApp::OpenDocumentFile(const wxString &given) {
    if (!m_document || !m_frame)
        return FALSE;
    // Whichever way the name came (command line, dialog, drop, recent files), the label is
    // known by its full path: Save and the recent files reach it from any working folder.
    const wxString path = FullPath(given);
    if (!m_document->OnOpenDocument(platform::FromWx(path)))
        return FALSE;
    m_frame->GetActiveView()->OnInitialUpdate();
    m_frame->UpdateTitle();
    AddToRecentFileList(wxString(m_document->GetPathName().str()));
    return TRUE;
}

void CTabrinoApp::OpenRecentFile(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_recent.size())
        return;
    const wxString path = m_recent[static_cast<size_t>(index)];
    if (OpenDocumentFile(path)) {
        // A relative entry of an older profile is left as it was until it opens; then its
        // full path, now at the top, takes its place.
        if (FullPath(path) != path) {
            std::erase(m_recent, path);
            if (m_frame)
                m_frame->RebuildRecentFileMenu(m_recent);
            SaveProfile();
        }
    } else if (!wxFileExists(path)) {
        // A file that is gone leaves the list, as the framework does.
        m_recent.erase(m_recent.begin() + index);
        if (m_frame)
            m_frame->RebuildRecentFileMenu(m_recent);
    }
}

void CTabrinoApp::AddToRecentFileList(const wxString &given) {
    const wxString path = FullPath(given);
    if (!app::IsListableRecentFile(path))
        return;
    std::erase(m_recent, path);
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > app::kRecentFiles)
        m_recent.resize(app::kRecentFiles);
    if (m_frame)
        m_frame->RebuildRecentFileMenu(m_recent);
    SaveProfile();
}
