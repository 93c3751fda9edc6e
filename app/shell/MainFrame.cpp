/*
 * Builds and runs the main window. OnCreate loads the menu bar and three toolbars from the XML
 * resources, puts the zoom box into the cool bar, makes a four-field status bar and creates the
 * view inside a client panel, then docks the bars and binds the event handlers. Menu, tool and
 * accelerator events all go through ExecuteCommand, which offers a command to the view first,
 * handles file, bar, skin and exit commands itself, and passes the rest to the application. The
 * record browser reaches the view only through two callbacks that OnCreate sets and the destructor
 * clears.
 */
#include "app/shell/MainFrame.h"

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/shell/Resource.h"
#include "app/shell/TabrinoApp.h"
#include "app/shell/TabrinoView.h"
#include "core/TabrinoDoc.h"
#include "datasource/DataLink.h"
#include "platform/gui/MenuShortcuts.h"
#include "platform/gui/WxWindowPeer.h"

namespace {

// The accelerator table: modifiers must match exactly, as the Windows accelerators do.
struct Accelerator {
    // Each flag must equal the key event's modifier state exactly, so Ctrl+Shift+N matches no row.
    bool ctrl, shift, alt;
    // A virtual-key code: letters appear as their upper-case character, other keys as VK_
    // constants.
    UINT key;
    UINT command;
};

// Rows are tried in order and the first exact match wins. Several rows may name one command; for
// example, Ctrl+Z and Alt+Backspace both undo. VK_F1 + 5 is F6, which names the next-pane command
// alone and the previous-pane command with Shift.
const Accelerator kAccelerators[] = {
    {true, false, false, 'N', ID_FILE_NEW},         {true, false, false, 'O', ID_FILE_OPEN},
    {true, false, false, 'S', ID_FILE_SAVE},        {true, false, false, 'P', ID_FILE_PRINT},
    {true, false, false, 'Z', ID_EDIT_UNDO},        {true, false, false, 'X', ID_EDIT_CUT},
    {true, false, false, 'C', ID_EDIT_COPY},        {true, false, false, 'V', ID_EDIT_PASTE},
    {false, false, true, VK_BACK, ID_EDIT_UNDO},    {false, true, false, VK_DELETE, ID_EDIT_CUT},
    {true, false, false, VK_INSERT, ID_EDIT_COPY},  {false, true, false, VK_INSERT, ID_EDIT_PASTE},
    {false, false, false, VK_F1 + 5, ID_NEXT_PANE}, {false, true, false, VK_F1 + 5, ID_PREV_PANE},
};

// text is what the box lists; data is the value sent with WM_SET_EDITOR_ZOOM when that item is
// chosen.
struct ZoomItem {
    const char *text;
    int data;
};
// BuildZoomBox selects index 1, so the middle item is the one shown at start.
const ZoomItem kZoomItems[] = {{" 50  %", 15}, {" 100  %", 20}, {" 150  %", 25}};

// Shown alone when the document has no title, and after the document's title otherwise.
const wxString kWindowTitle = "Label Form Editor";

// The zoom box's width when its texts fit in it.
constexpr int kZoomBoxWidth = 80;

// Menu images are drawn at the menus' small-icon size.
const wxSize kMenuImageSize(16, 16);

// The number a zoom's text gives, without the blanks and the "%" the list writes around it.
wxString ZoomNumber(wxString text) {
    // Example: " 100  %" trims to "100  %", loses the "%" to become "100  ", and trims again to
    // "100"; a plain "150" stays "150".
    text.Trim(true).Trim(false);
    if (text.EndsWith("%"))
        text.RemoveLast().Trim(true);
    return text;
}

wxAuiToolBar *LoadBar(wxWindow *parent, const char *name) {
    // Gives nullptr when the resource is missing or is not a toolbar, and OnCreate treats that as
    // a failure.
    return dynamic_cast<wxAuiToolBar *>(wxXmlResource::Get()->LoadObject(parent, name, "wxAuiToolBar"));
}

} // namespace

// Scans the table linearly and returns 0 when no row matches.
UINT CMainFrame::AcceleratorCommand(UINT virtualKey, bool ctrl, bool shift, bool alt) {
    for (const Accelerator &a : kAccelerators) {
        if (a.key == virtualKey && a.ctrl == ctrl && a.shift == shift && a.alt == alt)
            return a.command;
    }
    return 0;
}

CMainFrame::CMainFrame(CTabrinoApp *app, CTabrinoDoc *document)
    : wxFrame(nullptr, wxID_ANY, kWindowTitle, wxDefaultPosition, wxSize(1024, 768)), m_app(app),
      m_document(document) {}

CMainFrame::~CMainFrame() {
    // The docking helper, built from this frame and m_dock, goes first; the manager then lets go
    // of the frame before the window is torn down.
    m_docking.reset();
    m_dock.UnInit();
    if (m_app)
        m_app->FrameDestroyed(this);
    // Both callbacks capture this, so clearing them stops the record browser from calling into a
    // destroyed frame.
    datasource::SetActiveViewCheck(nullptr);
    datasource::SetRecordChangedSink(nullptr);
    // The view was made with new in OnCreate and is owned here, including when its creation
    // failed.
    delete m_view;
    m_view = nullptr;
}

bool CMainFrame::OnCreate() {
    wxXmlResource *res = wxXmlResource::Get();
    wxMenuBar *menu = res->LoadMenuBar("IDR_MAINFRAME");
    if (!menu)
        return false;
    SetMenuBar(menu);
    // The File menu's first recent-file item marks where RebuildRecentFileMenu later replaces the
    // list; that one item is the list at start.
    if (wxMenu *file = menu->GetMenu(0)) {
        file->FindChildItem(WxId(ID_FILE_MRU_FILE1), reinterpret_cast<size_t *>(&m_recentPosition));
        m_recentCount = 1;
    }

    m_dock.SetManagedWindow(this);
    m_coolBar = LoadBar(this, "IDR_TOOLBAR_COOL");
    // The zoom box is built right after the cool bar because building it rearranges that bar's
    // tools; start-up fails when the bar has no tools.
    if (!m_coolBar || !BuildZoomBox())
        return false;
    m_fileBar = LoadBar(this, "IDR_TOOLBAR_FILE");
    m_objectBar = LoadBar(this, "IDR_TOOLBAR_OBJECTS");
    if (!m_fileBar || !m_objectBar)
        return false;
    // Menu images are taken from the loaded toolbars, so this step runs only after all three bars
    // exist.
    ShowToolbarImagesInMenus(menu);
    platform::MakeMenuShortcutsDisplayOnly(menu);
    platform::ShowMenuImages(menu);

    // Field 0 takes the remaining width. Fields 1 to 3, 48 pixels each, hold the lock indicators
    // that OnIdle writes.
    wxStatusBar *status = CreateStatusBar(4);
    if (!status)
        return false;
    const int widths[] = {-1, 48, 48, 48};
    status->SetStatusWidths(4, widths);

    // The view (and a record browser's bar below it, when one is made) fills the middle.
    m_client = new wxPanel(this, wxID_ANY);
    m_view = new CTabrinoView;
    if (!m_view->CreateView(m_client, m_document))
        return false;
    m_view->SetZoomBox(m_zoomBox);
    // The view reports title changes here, so the frame's caption follows the document.
    m_view->SetTitleChanged([this] { UpdateTitle(); });
    // The record browser reaches the view only through these two.
    datasource::SetActiveViewCheck([this] { return m_view != nullptr; });
    datasource::SetRecordChangedSink([this] {
        if (m_view)
            m_view->SendMessage(WM_DATA_RECORD_CHANGED, 0, 0);
    });
    auto *all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_view->GetWxWindow(), 1, wxEXPAND);
    m_client->SetSizer(all);
    DockBars();

    // Tool clicks share the menu handler, so a button and its menu item run the same command.
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_TOOL, &CMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    // The char hook sees keys before the focused child does, so accelerators work wherever the
    // focus is in the frame.
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    DragAcceptFiles(true);
    m_client->Layout();
    UpdateTitle();
    return true;
}

void CMainFrame::DockBars() {
    // Every bar docks on any side and floats; the cool bar starts at the top left, before
    // the file bar on the same row, and floats under the title "Zoom".
    m_dock.AddPane(m_client, wxAuiPaneInfo().Name("view").CenterPane());
    m_dock.AddPane(m_coolBar,
                   wxAuiPaneInfo().Name("cool").Caption("Zoom").ToolbarPane().Top().Row(0).Position(0));
    m_dock.AddPane(m_fileBar, wxAuiPaneInfo().Name("file").ToolbarPane().Top().Row(0).Position(1));
    m_dock.AddPane(m_objectBar, wxAuiPaneInfo().Name("objects").ToolbarPane().Left());
    // Update applies the panes before BarDocking is created to manage the bars.
    m_dock.Update();
    m_docking = std::make_unique<app::BarDocking>(*this, m_dock);
    for (wxAuiToolBar *bar : {m_coolBar, m_fileBar, m_objectBar})
        m_docking->Manage(bar);
}

void CMainFrame::ShowToolbarImagesInMenus(wxMenuBar *menu) {
    // Only normal push tools lend their images. The bars are searched cool, file, then objects,
    // and the first match wins; no match gives an empty bundle, which is skipped.
    auto imageOf = [this](int id) -> wxBitmapBundle {
        for (wxAuiToolBar *bar : {m_coolBar, m_fileBar, m_objectBar})
            if (wxAuiToolBarItem *tool = bar->FindTool(id); tool && tool->GetKind() == wxITEM_NORMAL)
                return tool->GetBitmapBundle();
        return {};
    };
    for (size_t m = 0; m < menu->GetMenuCount(); ++m) {
        wxMenu *items = menu->GetMenu(m);
        for (size_t pos = 0; pos < items->GetMenuItemCount(); ++pos) {
            wxMenuItem *item = items->FindItemByPosition(pos);
            // Separators, check and radio items, and submenus are left as they are.
            if (item->GetKind() != wxITEM_NORMAL || item->IsSubMenu())
                continue;
            const wxBitmapBundle image = imageOf(item->GetId());
            if (!image.IsOk())
                continue;
            // The toolkit takes an item's image when the item goes into its menu.
            items->Remove(item);
            // The bundle's default-size bitmap is scaled to 16x16. The item is then put back at
            // the same position, so the menu order is unchanged.
            const wxImage small = image.GetBitmap(wxDefaultSize)
                                      .ConvertToImage()
                                      .Scale(kMenuImageSize.x, kMenuImageSize.y, wxIMAGE_QUALITY_HIGH);
            item->SetBitmap(wxBitmapBundle::FromBitmap(wxBitmap(small)));
            items->Insert(pos, item);
        }
    }
}

// Windows the manager holds no pane for are skipped; one Update applies all the changes together.
void CMainFrame::ShowPanes(std::initializer_list<wxWindow *> bars, bool show) {
    for (wxWindow *bar : bars)
        if (wxAuiPaneInfo &pane = m_dock.GetPane(bar); pane.IsOk())
            pane.Show(show);
    m_dock.Update();
}

bool CMainFrame::IsPaneShown(wxWindow *bar) {
    const wxAuiPaneInfo &pane = m_dock.GetPane(bar);
    return pane.IsOk() && pane.IsShown();
}

wxWindow *CMainFrame::GetBarHost() const {
    return m_client;
}

bool CMainFrame::BuildZoomBox() {
    // The font is created once and shared by every call.
    static const wxFont font(wxFontInfo(10).FaceName("MS Sans Serif"));
    m_zoomBox = new wxComboBox(m_coolBar, WxId(IDC_ZOOM_COMBO), wxEmptyString, wxDefaultPosition,
                               wxSize(kZoomBoxWidth, -1), 0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_zoomBox->SetFont(font);
    for (const ZoomItem &item : kZoomItems)
        m_zoomBox->Append(item.text, reinterpret_cast<void *>(static_cast<intptr_t>(item.data)));
    FitZoomBox();
    m_zoomBox->SetSelection(1);
    // Zoom out, the zoom box, a separator, zoom in: the last button goes after the two.
    const size_t count = m_coolBar->GetToolCount();
    if (count == 0)
        return false;
    // The last tool is copied by value before it is deleted, so its id, label, image and help text
    // survive to be added again.
    const wxAuiToolBarItem last = *m_coolBar->FindToolByIndex(static_cast<int>(count - 1));
    m_coolBar->DeleteByIndex(static_cast<int>(count - 1));
    m_coolBar->AddControl(m_zoomBox);
    m_coolBar->AddSeparator();
    m_coolBar->AddTool(last.GetId(), last.GetLabel(), last.GetBitmapBundle(), last.GetShortHelp());
    m_coolBar->Realize();
    m_coolBar->SetName("Zoom");
    m_zoomBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { OnZoomSelChange(); });
    m_zoomBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { OnZoomEnter(); });
    // Typing that leaves the box unapplied leaves no zoom in it that the page is not at.
    m_zoomBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &e) {
        // Skip lets the box's own focus-loss handling run as well.
        e.Skip();
        if (m_view)
            m_view->ShowZoomInBox();
    });
    return true;
}

void CMainFrame::FitZoomBox() {
    // 80 pixels show " 100  %" whole only in a narrow font: the toolkit's box keeps about 53
    // of them for its button and margins, so in DejaVu Sans 10 pt (what "MS Sans Serif"
    // becomes on Linux) it needs 102 at 96 dpi. The box is as wide as its widest zoom needs,
    // and never narrower than 80.
    int width = kZoomBoxWidth;
    for (const ZoomItem &item : kZoomItems)
        width = std::max(width, m_zoomBox->GetSizeFromTextSize(m_zoomBox->GetTextExtent(item.text).x).x);
    m_zoomBox->SetMinSize(wxSize(width, -1));
    m_zoomBox->SetSize(wxSize(width, -1));
    // On the first call, from BuildZoomBox, the box has not yet been added to the bar, so only the
    // box itself is sized. Later calls also resize its tool and the cool bar's docked pane.
    if (wxAuiToolBarItem *tool = m_coolBar->FindTool(m_zoomBox->GetId())) {
        tool->SetMinSize(m_zoomBox->GetSize());
        m_coolBar->Realize();
        if (wxAuiPaneInfo &pane = m_dock.GetPane(m_coolBar); pane.IsOk()) {
            pane.BestSize(m_coolBar->GetSize());
            m_dock.Update();
        }
    }
}

void CMainFrame::OnZoomSelChange() {
    const int index = m_zoomBox->GetSelection();
    // Nothing is sent when there is no selection (index -1, as after free typing) or no view.
    if (index < 0 || !m_view)
        return;
    const auto value = reinterpret_cast<intptr_t>(m_zoomBox->GetClientData(static_cast<unsigned>(index)));
    m_view->SendMessage(WM_SET_EDITOR_ZOOM, static_cast<WPARAM>(value), 0);
}

void CMainFrame::OnZoomEnter() {
    // A zoom typed as the list writes it, or as its number with or without "%", is chosen as
    // if picked from the list; anything else is not a zoom the box offers.
    const wxString typed = ZoomNumber(m_zoomBox->GetValue());
    // An empty entry matches nothing. Example: typing "150%" gives "150", which matches " 150  %",
    // so index 2 is selected and sent.
    for (unsigned i = 0; i < m_zoomBox->GetCount() && !typed.empty(); ++i) {
        if (ZoomNumber(m_zoomBox->GetString(i)) == typed) {
            m_zoomBox->SetSelection(static_cast<int>(i));
            OnZoomSelChange();
            break;
        }
    }
    // This runs whether or not a match was found, so unmatched text is replaced by the zoom in
    // force.
    if (m_view)
        m_view->ShowZoomInBox();
}

void CMainFrame::UpdateTitle() {
    const wxString title = m_document ? wxString(m_document->GetTitle().str()) : wxString();
    // Example: a document titled "A.LID" gives "A.LID - Label Form Editor".
    SetTitle(title.empty() ? kWindowTitle : title + " - " + kWindowTitle);
}

void CMainFrame::RebuildRecentFileMenu(const std::vector<wxString> &files) {
    wxMenuBar *bar = GetMenuBar();
    wxMenu *file = bar ? bar->GetMenu(0) : nullptr;
    if (!file || m_recentPosition < 0)
        return;
    // Removes the items the previous rebuild inserted (the single placeholder at first) before
    // inserting the new ones at the same position.
    for (int i = 0; i < m_recentCount; ++i)
        file->Destroy(file->FindItemByPosition(static_cast<size_t>(m_recentPosition)));
    if (files.empty()) {
        // With no files, a disabled placeholder keeps the place and counts as the one item to
        // remove next time.
        file->Insert(static_cast<size_t>(m_recentPosition), WxId(ID_FILE_MRU_FILE1), L"최근 파일")
            ->Enable(false);
        m_recentCount = 1;
        return;
    }
    int at = m_recentPosition;
    for (size_t i = 0; i < files.size(); ++i)
        file->Insert(static_cast<size_t>(at++), wxID_FILE1 + static_cast<int>(i),
                     wxString::Format("&%zu %s", i + 1, files[i]));
    m_recentCount = static_cast<int>(files.size());
}

void CMainFrame::ToggleObjectBar() {
    if (m_objectBar)
        ShowPanes({m_objectBar}, !IsPaneShown(m_objectBar));
}

bool CMainFrame::ExecuteCommand(UINT id) {
    // A command the view claims goes only to the view, and the view's result is returned as is.
    if (m_view && m_view->HandlesCommand(id))
        return m_view->OnCmdMsg(id);
    switch (id) {
    case ID_FILE_SAVE:
        if (m_document)
            m_document->DoFileSave();
        UpdateTitle();
        return true;
    case ID_FILE_SAVE_AS:
        if (m_document)
            m_document->DoSave(CString());
        UpdateTitle();
        return true;
    case ID_VIEW_TOOLBAR:
        // The cool and file bars show or hide together, following the file bar's current state.
        ShowPanes({m_coolBar, m_fileBar}, !IsPaneShown(m_fileBar));
        return true;
    case ID_VIEW_STATUS_BAR:
        if (GetStatusBar()) {
            GetStatusBar()->Show(!GetStatusBar()->IsShown());
            // The size event lays the frame out again after the status bar changes visibility.
            SendSizeEvent();
        }
        return true;
    case ID_VIEW_OBJECT_BAR:
        ToggleObjectBar();
        return true;
    case ID_SKIN_CLASSIC:
        if (m_app)
            m_app->SelectSkin("Classic");
        return true;
    case ID_SKIN_OFFICEXP:
        if (m_app)
            m_app->SelectSkin("Office XP");
        return true;
    case ID_SKIN_OFFICE2003:
        if (m_app)
            m_app->SelectSkin("Office 2003");
        return true;
    case ID_VIEW_NOTHING:
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        return true; // one pane only
    case ID_APP_EXIT:
        Close();
        return true;
    default:
        break;
    }
    // Returning false makes OnMenu skip the event on to other handlers.
    return m_app && m_app->OnCommand(id);
}

void CMainFrame::OnMenu(wxCommandEvent &e) {
    const int wxId = e.GetId();
    // Recent-file ids are handled before any translation to commands; wxID_FILE1 opens list index
    // 0.
    if (wxId >= wxID_FILE1 && wxId <= wxID_FILE9) {
        if (m_app)
            m_app->OpenRecentFile(wxId - wxID_FILE1);
        return;
    }
    if (!ExecuteCommand(FromWxId(wxId)))
        e.Skip();
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent &e) {
    const UINT id = FromWxId(e.GetId());
    // The view decides first. The frame then sets only the checks of the bar and skin commands and
    // skips every other id.
    if (m_view && m_view->OnUpdateCmdUI(id, e))
        return;
    switch (id) {
    case ID_VIEW_OBJECT_BAR:
        e.Check(m_objectBar && IsPaneShown(m_objectBar));
        break;
    case ID_VIEW_TOOLBAR:
        e.Check(m_fileBar && IsPaneShown(m_fileBar));
        break;
    case ID_VIEW_STATUS_BAR:
        e.Check(GetStatusBar() && GetStatusBar()->IsShown());
        break;
    // The skin commands' check marks, by the current skin; without the application, none.
    case ID_SKIN_CLASSIC:
        if (m_app)
            e.Check(m_app->GetSkinType() == 0);
        break;
    case ID_SKIN_OFFICEXP:
        if (m_app)
            e.Check(m_app->GetSkinName().IsSameAs("Office XP", false));
        break;
    case ID_SKIN_OFFICE2003:
        if (m_app)
            e.Check(m_app->GetSkinName().IsSameAs("Office 2003", false));
        break;
    default:
        e.Skip();
        break;
    }
}

void CMainFrame::OnCharHook(wxKeyEvent &e) {
    const UINT vk = platform::VirtualKeyFromWx(e.GetKeyCode());
    // Keys without a virtual-key code or a matching row go on to the focused window. A matched key
    // is consumed even when ExecuteCommand returns false.
    const UINT command = vk ? AcceleratorCommand(vk, e.ControlDown(), e.ShiftDown(), e.AltDown()) : 0;
    if (!command) {
        e.Skip();
        return;
    }
    ExecuteCommand(command);
}

void CMainFrame::OnClose(wxCloseEvent &e) {
    // The close is stopped only when the document refuses and the event allows a veto, so a forced
    // close goes ahead regardless.
    if (m_document && !m_document->CanCloseFrame() && e.CanVeto()) {
        e.Veto();
        return;
    }
    if (m_document)
        m_document->OnCloseDocument();
    // The profile is saved only after the document has closed.
    if (m_app)
        m_app->SaveProfile();
    // Gone from the screen at once: a window on its way out draws the label no more (the
    // menu that chose Exit would otherwise leave a part of it to paint again).
    Hide();
    Destroy();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent &e) {
    // Only the first dropped file is opened; any others are ignored.
    if (e.GetNumberOfFiles() > 0 && m_app)
        m_app->OpenDocumentFile(e.GetFiles()[0]);
}

void CMainFrame::OnIdle(wxIdleEvent &e) {
    // Skip lets other idle handlers still run.
    e.Skip();
    wxStatusBar *status = GetStatusBar();
    if (!status || !status->IsShown())
        return;
    const struct {
        wxKeyCode key;
        const char *text;
    } locks[] = {{WXK_CAPITAL, "CAP"}, {WXK_NUMLOCK, "NUM"}, {WXK_SCROLL, "SCRL"}};
    // Fields 1 to 3 show CAP, NUM and SCRL while each lock is on and are empty otherwise. A field
    // is written only when its text differs, so repeated idle events do not rewrite the bar.
    for (int i = 0; i < 3; ++i) {
        const wxString want = wxGetKeyState(locks[i].key) ? locks[i].text : "";
        if (status->GetStatusText(i + 1) != want)
            status->SetStatusText(want, i + 1);
    }
}
