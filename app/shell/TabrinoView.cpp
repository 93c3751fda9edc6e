/*
 * A child window that lays out the label editor, two rulers and a corner box, and routes what they
 * and the user send. CreateView attaches the window and must come first; OnInitialUpdate then
 * creates the children, and until it has run, OnSize ignores resizes. WindowProc sends the
 * editor's scroll, zoom and pointer reports to the rulers and hands WM_COMMAND ids to a table of
 * command rows. Those rows call the editor directly, or call dialogs and a print handler kept in
 * function-local statics. Every view shares those statics. The zoom commands step through the
 * entries of the frame's zoom box, whose client data hold zooms in tenths.
 */
#include "app/shell/TabrinoView.h"

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/window.h>

#include "app/shell/Resource.h"
#include "core/DiagramEntityContainer.h"
#include "core/TabrinoDoc.h"
#include "objects/Utility.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/gui/WxWindowPeer.h"
#include "text/Units.h"

namespace {

// Each slot is built on first use and shared by every view. A handler installed before any view
// exists is kept, and an empty slot makes its command do nothing.
CTabrinoView::PrintHandler &PrintHandlerSlot() {
    static CTabrinoView::PrintHandler handler;
    return handler;
}
CTabrinoView::PaperDialog &NewFileDialogSlot() {
    static CTabrinoView::PaperDialog dialog;
    return dialog;
}
CTabrinoView::ViewDialog &PaperSizeDialogSlot() {
    static CTabrinoView::ViewDialog dialog;
    return dialog;
}
CTabrinoView::ViewDialog &FormDialogSlot() {
    static CTabrinoView::ViewDialog dialog;
    return dialog;
}
CTabrinoView::ViewDialog &EnvironmentDialogSlot() {
    static CTabrinoView::ViewDialog dialog;
    return dialog;
}

} // namespace

// Installing replaces the slot for all views; an empty function turns the command off again.
void CTabrinoView::SetPrintHandler(PrintHandler handler) {
    PrintHandlerSlot() = std::move(handler);
}
void CTabrinoView::SetNewFileDialog(PaperDialog dialog) {
    NewFileDialogSlot() = std::move(dialog);
}
void CTabrinoView::SetPaperSizeDialog(ViewDialog dialog) {
    PaperSizeDialogSlot() = std::move(dialog);
}
void CTabrinoView::SetFormDialog(ViewDialog dialog) {
    FormDialogSlot() = std::move(dialog);
}
void CTabrinoView::SetEnvironmentDialog(ViewDialog dialog) {
    EnvironmentDialogSlot() = std::move(dialog);
}

CTabrinoView::CTabrinoView() = default;

CTabrinoView::~CTabrinoView() {
    // The children go first: their windows live inside the view's.
    m_editor.DestroyWindow();
    m_rulerHorz.DestroyWindow();
    m_rulerVert.DestroyWindow();
    m_cornerBox.DestroyWindow();
}

// The document is stored and the editor's prompt set before Attach, so the editor's messages can
// reach the document from the start. The window takes the parent's whole client area. A second
// call, or a null parent or document, returns FALSE without changes.
BOOL CTabrinoView::CreateView(wxWindow *parent, CTabrinoDoc *document) {
    if (IsWindow() || !parent || !document)
        return FALSE;
    m_document = document;
    m_editor.SetPrompt(&m_editorMessages);
    const wxSize size = parent->GetClientSize();
    const DWORD style = WS_CHILD | WS_VISIBLE;
    Attach(std::make_unique<platform::WxWindowPeer>(*this, parent, style, CRect(0, 0, size.x, size.y)),
           nullptr, style, 0xE900 /* the framework's first pane */);
    return TRUE;
}

// The target is looked up on every call, so it follows the document's prompt as it stands. With no
// document, messages are dropped and the questions answer IDCANCEL, IDNO or FALSE.
CDocumentPrompt *CTabrinoView::DocumentMessages::Target() const {
    return m_view.m_document ? m_view.m_document->GetPrompt() : nullptr;
}
void CTabrinoView::DocumentMessages::ShowMessage(const CString &text) {
    if (CDocumentPrompt *target = Target())
        target->ShowMessage(text);
}
int CTabrinoView::DocumentMessages::AskYesNoCancel(const CString &text) {
    CDocumentPrompt *target = Target();
    return target ? target->AskYesNoCancel(text) : IDCANCEL;
}
int CTabrinoView::DocumentMessages::AskYesNo(const CString &text) {
    CDocumentPrompt *target = Target();
    return target ? target->AskYesNo(text) : IDNO;
}
BOOL CTabrinoView::DocumentMessages::AskSavePath(const CString &proposed, CString &path) {
    CDocumentPrompt *target = Target();
    return target ? target->AskSavePath(proposed, path) : FALSE;
}

wxWindow *CTabrinoView::GetWxWindow() const {
    return platform::WxWindowOf(this);
}

// Falls back to g_screenDpi when no toolkit window exists yet, and to 96 when the device context
// reports no positive resolution.
int CTabrinoView::ScreenDpi() const {
    wxWindow *w = GetWxWindow();
    if (!w)
        return g_screenDpi;
    wxClientDC dc(w);
    const int dpi = dc.GetPPI().x;
    return dpi > 0 ? dpi : 96;
}

void CTabrinoView::OnInitialUpdate() {
    if (m_editor.IsWindow()) {
        m_editor.ResetState();
        ShowZoomInBox();
        return;
    }
    // The children tile the client rect around a 24-pixel band: the corner box at the origin, the
    // horizontal ruler along the top and the vertical ruler down the left. The editor fills the
    // rest. The ids are 100 to 102.
    const CRect client = GetClientRect();
    const DWORD style = WS_CHILD | WS_VISIBLE;
    m_editor.Create(style, CRect(kRulerSize, kRulerSize, client.right, client.bottom), this,
                    m_document->GetLabelSides());
    m_rulerHorz.Create(nullptr, nullptr, style, CRect(kRulerSize, 0, client.right, kRulerSize), this, 100);
    m_rulerVert.Create(nullptr, nullptr, style, CRect(0, kRulerSize, kRulerSize, client.bottom), this, 101);
    m_cornerBox.Create(nullptr, nullptr, style, CRect(0, 0, kRulerSize, kRulerSize), this, 102);
    m_rulerHorz.SetMode(2);
    m_rulerVert.SetMode(2);
    m_cornerBox.SetMode(2);

    // The resolution must be taken before SetPaperMm, because the millimetre-to-pixel conversion
    // reads g_screenDpi.
    g_screenDpi = ScreenDpi();
    SetPaperMm(78, 100);
    m_editor.SetZoom(2.0);
    m_editor.SetModified(FALSE);
    m_editor.SetFocus();
}

void CTabrinoView::SetPaperMm(int widthMm, int heightMm) {
    m_editor.ChangePaperSize(text::PaperPixelsFromMm(CSize(widthMm, heightMm), g_screenDpi));
}

// The corner box is not moved, because it always stays at the origin.
void CTabrinoView::OnSize(UINT, int cx, int cy) {
    if (!m_editor.IsWindow())
        return;
    m_editor.MoveWindow(kRulerSize, kRulerSize, cx - kRulerSize, cy - kRulerSize);
    m_rulerHorz.MoveWindow(kRulerSize, 0, cx, kRulerSize);
    m_rulerVert.MoveWindow(0, kRulerSize, kRulerSize, cy);
}

void CTabrinoView::OnPaint(CDC *dc) {
    // The children cover the view; only a gap that shows while they are laid out is filled.
    dc->FillSolidRect(GetClientRect(), m_editor.GetBackgroundColor());
}

// wParam carries the editor's scroll offset, which becomes the ruler's starting position.
LRESULT CTabrinoView::OnEditorHScroll(WPARAM wParam, LPARAM) {
    m_rulerHorz.SetStartPos(static_cast<int>(wParam));
    return 0;
}

LRESULT CTabrinoView::OnEditorVScroll(WPARAM wParam, LPARAM) {
    m_rulerVert.SetStartPos(static_cast<int>(wParam));
    return 0;
}

// The editor reports zoom in percent, so 250 gives the rulers 2.5. Contrast OnSetZoom, whose
// wParam is in tenths.
LRESULT CTabrinoView::OnEditorZoom(WPARAM wParam, LPARAM) {
    m_rulerHorz.SetZoom(static_cast<double>(wParam) / 100.0);
    m_rulerVert.SetZoom(static_cast<double>(wParam) / 100.0);
    // A zoom from the keypad or the wheel shows in the box too.
    ShowZoomInBox();
    return 0;
}

// wParam points at a CPoint that lives only for this call; null moves both markers to -1.
LRESULT CTabrinoView::OnEditorMouse(WPARAM wParam, LPARAM) {
    const auto *p = reinterpret_cast<const CPoint *>(wParam);
    m_rulerHorz.SetMarker(p ? p->x : -1);
    m_rulerVert.SetMarker(p ? p->y : -1);
    return 0;
}

// wParam is in tenths: 20 sets zoom 2.0.
LRESULT CTabrinoView::OnSetZoom(WPARAM wParam, LPARAM) {
    m_editor.SetZoom(static_cast<double>(wParam) / 10.0);
    return 0;
}

LRESULT CTabrinoView::OnDataRecordChanged(WPARAM, LPARAM) {
    m_editor.RefreshAllFromData();
    m_editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

// The private messages are checked first. A WM_COMMAND whose low word has no row in the command
// table, and every other message, falls through to CWnd::WindowProc.
LRESULT CTabrinoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == REPORT_EDITOR_HSCROLL)
        return OnEditorHScroll(wParam, lParam);
    if (message == REPORT_EDITOR_VSCROLL)
        return OnEditorVScroll(wParam, lParam);
    if (message == REPORT_EDITOR_ZOOM)
        return OnEditorZoom(wParam, lParam);
    if (message == REPORT_EDITOR_MOUSE)
        return OnEditorMouse(wParam, lParam);
    if (message == WM_SET_EDITOR_ZOOM)
        return OnSetZoom(wParam, lParam);
    if (message == WM_DATA_RECORD_CHANGED)
        return OnDataRecordChanged(wParam, lParam);
    if (message == WM_COMMAND) {
        if (OnCmdMsg(LOWORD(wParam)))
            return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

// The view's commands: one row per id, read both to tell whether the view takes a command
// and to run it.
struct ViewCommand {
    UINT id;
    void (*run)(CTabrinoView &view, UINT id);
};

// Found by linear search, where the first matching row wins. Every lambda ignores the id it is
// given.
const ViewCommand kViewCommands[] = {
    {ID_EDIT_COPY, [](CTabrinoView &v, UINT) { v.OnEditCopy(); }},
    {ID_EDIT_CUT, [](CTabrinoView &v, UINT) { v.OnEditCut(); }},
    {ID_EDIT_PASTE, [](CTabrinoView &v, UINT) { v.OnEditPaste(); }},
    {ID_EDIT_UNDO, [](CTabrinoView &v, UINT) { v.OnEditUndo(); }},
    {ID_ZOOM_IN, [](CTabrinoView &v, UINT) { v.OnZoomIn(); }},
    {ID_ZOOM_OUT, [](CTabrinoView &v, UINT) { v.OnZoomOut(); }},
    {ID_GRID_VIEW, [](CTabrinoView &v, UINT) { v.OnGridView(); }},
    {ID_SNAP_GRID, [](CTabrinoView &v, UINT) { v.OnSnapGrid(); }},
    {ID_PAPER_SIZE, [](CTabrinoView &v, UINT) { v.OnPaperSize(); }},
    {ID_FILE_NEW, [](CTabrinoView &v, UINT) { v.OnFileNew(); }},
    {ID_INSERT_TEXT, [](CTabrinoView &v, UINT) { v.OnInsertText(); }},
    {ID_INSERT_BARCODE, [](CTabrinoView &v, UINT) { v.OnInsertBarcode(); }},
    {ID_INSERT_PICTURE, [](CTabrinoView &v, UINT) { v.OnInsertPicture(); }},
    {ID_INSERT_QRCODE, [](CTabrinoView &v, UINT) { v.OnInsertQRCode(); }},
    {ID_INSERT_RECT, [](CTabrinoView &v, UINT) { v.OnInsertRect(); }},
    {ID_INSERT_LINE, [](CTabrinoView &v, UINT) { v.OnInsertLine(); }},
    {ID_FORM_CONTROL, [](CTabrinoView &v, UINT) { v.OnFormControl(); }},
    {ID_PAPER_RESET, [](CTabrinoView &v, UINT) { v.OnPaperReset(); }},
    {ID_ENVIRONMENT, [](CTabrinoView &v, UINT) { v.OnEnvironment(); }},
    {ID_FILE_PRINT, [](CTabrinoView &v, UINT) { v.OnFilePrint(); }},
    {ID_CARD_HORIZONTAL, [](CTabrinoView &v, UINT) { v.OnCardHorizontal(); }},
    {ID_CARD_VERTICAL, [](CTabrinoView &v, UINT) { v.OnCardVertical(); }},
};

const ViewCommand *FindViewCommand(UINT id) {
    for (const ViewCommand &c : kViewCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The update handlers of the view's commands' items.
struct ViewUpdate {
    UINT id;
    void (CTabrinoView::*run)(wxUpdateUIEvent &);
};

// Only these four items have update handlers; for any other id, OnUpdateCmdUI returns false and
// leaves the event to its caller.
const ViewUpdate kViewUpdates[] = {
    {ID_CARD_VERTICAL, &CTabrinoView::OnUpdateCardVertical},
    {ID_CARD_HORIZONTAL, &CTabrinoView::OnUpdateCardHorizontal},
    {ID_BACK_CARD, &CTabrinoView::OnUpdateBackCard},
    {ID_FRONT_CARD, &CTabrinoView::OnUpdateFrontCard},
};

} // namespace

bool CTabrinoView::OnUpdateCmdUI(UINT id, wxUpdateUIEvent &e) {
    for (const ViewUpdate &u : kViewUpdates) {
        if (u.id == id) {
            (this->*u.run)(e);
            return true;
        }
    }
    return false;
}

bool CTabrinoView::HandlesCommand(UINT id) const {
    return FindViewCommand(id) != nullptr;
}

BOOL CTabrinoView::OnCmdMsg(UINT id) {
    const ViewCommand *command = FindViewCommand(id);
    if (!command)
        return FALSE;
    command->run(*this, id);
    return TRUE;
}

void CTabrinoView::OnEditCopy() {
    m_editor.Copy();
}
void CTabrinoView::OnEditCut() {
    m_editor.Cut();
}
void CTabrinoView::OnEditPaste() {
    m_editor.Paste();
}
void CTabrinoView::OnEditUndo() {
    m_editor.Undo();
}

// Does nothing without a box or entries. Take entries holding 10, 20 and 30 with zoom 2.2, which
// is 22 tenths and matches none. Zooming in finds the last entry at most 22 (index 1), steps to
// index 2, and sends 30. Zooming out finds the first entry at least 22 (index 2), steps to index
// 1, and sends 20. When the selected entry already equals the zoom, the search is skipped and the
// step goes from that index.
void CTabrinoView::SendZoomFromBox(bool in) {
    if (!m_zoomBox || m_zoomBox->GetCount() == 0)
        return;
    const int count = static_cast<int>(m_zoomBox->GetCount());
    const int last = count - 1;
    auto valueAt = [this](int i) {
        return static_cast<int>(
            reinterpret_cast<intptr_t>(m_zoomBox->GetClientData(static_cast<unsigned>(i))));
    };
    // The zoom is rounded half-up to tenths, so it compares exactly with the entries' integer
    // client data.
    const int tenths = platform::RoundHalfUp(m_editor.GetZoom() * 10);
    int index = m_zoomBox->GetSelection();
    // Typing in the box clears its selection, and the keypad zooms between its entries: the
    // step then starts from the zoom in force, never from the list's first entry.
    const bool fromZoom = index == wxNOT_FOUND || valueAt(index) != tenths;
    if (fromZoom) {
        index = in ? -1 : count;
        for (int i = 0; i < count; ++i) {
            if (in && valueAt(i) <= tenths)
                index = i;
            if (!in && valueAt(i) >= tenths) {
                index = i;
                break;
            }
        }
    }
    // Zooming in never selects past index 2, whatever the list's length; zooming out stops at
    // index 0.
    index = in ? std::min(index + 1, std::min(last, 2)) : std::max(index - 1, 0);
    // Take zoom 3.0 with entries ending at 30. Zooming in lands on index 2, whose value 30 is not
    // above 30, so nothing is sent. This check runs only when the search ran; from a matching
    // selection at an end, the same entry is selected and sent again.
    if (fromZoom && (in ? valueAt(index) <= tenths : valueAt(index) >= tenths)) {
        // No entry lies that way from the zoom in force: it stays.
        ShowZoomInBox();
        return;
    }
    m_zoomBox->SetSelection(index);
    int value = valueAt(index);
    if (in)
        value = std::min(value, 30);
    // Goes through WindowProc to OnSetZoom, which divides by 10.
    SendMessage(WM_SET_EDITOR_ZOOM, static_cast<WPARAM>(value), 0);
}

void CTabrinoView::ShowZoomInBox() {
    if (!m_zoomBox)
        return;
    const double zoom = m_editor.GetZoom();
    const int tenths = platform::RoundHalfUp(zoom * 10);
    // Client data hold zooms in tenths, so a zoom of 2.0 selects the entry holding 20.
    for (unsigned i = 0; i < m_zoomBox->GetCount(); ++i) {
        if (reinterpret_cast<intptr_t>(m_zoomBox->GetClientData(i)) == tenths) {
            // Typing clears the box's selection, so selecting the entry writes its text back.
            m_zoomBox->SetSelection(static_cast<int>(i));
            return;
        }
    }
    // A zoom the list does not hold (the keypad steps by 0.2), written as the list writes its
    // zooms: the percent is what the zoom adds to 1.
    m_zoomBox->ChangeValue(wxString::Format(" %d  %%", platform::RoundHalfUp((zoom - 1) * 100)));
}

void CTabrinoView::OnZoomIn() {
    SendZoomFromBox(true);
}
void CTabrinoView::OnZoomOut() {
    SendZoomFromBox(false);
}

void CTabrinoView::OnGridView() {
    m_editor.SetGridVisible(!m_editor.IsGridVisible());
}
void CTabrinoView::OnSnapGrid() {
    m_editor.SetSnap(!m_editor.GetSnap());
}

void CTabrinoView::OnPaperSize() {
    if (PaperSizeDialogSlot())
        PaperSizeDialogSlot()(*this);
}

// Stops when either save question is declined or fails, leaving the current label untouched.
void CTabrinoView::OnFileNew() {
    CTabrinoDoc *doc = m_document;
    if (!doc || !doc->SaveModifiedSides() || !doc->SaveModified())
        return;
    m_editor.SetRedraw(TRUE);
    m_editor.RedrawWindow();
    // The old label goes whole, with its undo steps and the room its saves kept: what it
    // held goes with it. A new label has no file yet: Save must ask for a path, never
    // overwrite the last one.
    const size_t held = doc->HeldBytes();
    m_editor.DeleteLabel();
    doc->ForgetLabel(held);
    if (m_titleChanged)
        m_titleChanged();

    if (!NewFileDialogSlot())
        return;
    // A cancelled or missing dialog leaves the new blank label on the previous paper.
    const std::optional<CSize> mm = NewFileDialogSlot()(*this, false, CSize());
    if (!mm)
        return;
    // The resolution is taken again so the new paper's pixels match the screen now in use.
    g_screenDpi = ScreenDpi();
    SetPaperMm(mm->cx, mm->cy);
    m_editor.RedrawWindow();
    m_editor.DeleteLabel();
}

// A command with no object to place returns null and starts nothing.
void CTabrinoView::InsertObject(UINT commandId) {
    if (CDiagramEntity *prototype = CreateObjectForCommand(commandId))
        m_editor.BeginPlacing(prototype);
}

void CTabrinoView::OnInsertText() {
    InsertObject(ID_INSERT_TEXT);
}
void CTabrinoView::OnInsertBarcode() {
    InsertObject(ID_INSERT_BARCODE);
}
void CTabrinoView::OnInsertPicture() {
    InsertObject(ID_INSERT_PICTURE);
}
void CTabrinoView::OnInsertQRCode() {
    InsertObject(ID_INSERT_QRCODE);
}
void CTabrinoView::OnInsertRect() {
    InsertObject(ID_INSERT_RECT);
}
void CTabrinoView::OnInsertLine() {
    InsertObject(ID_INSERT_LINE);
}

// The refresh and redraw run after the dialog closes, so the objects show the data as they stand
// then.
void CTabrinoView::OnFormControl() {
    if (!FormDialogSlot())
        return;
    FormDialogSlot()(*this);
    m_editor.RefreshAllFromData();
    m_editor.RedrawWindow();
}

void CTabrinoView::OnPaperReset() {
    // Without a positive resolution there is no way to turn the current pixels back into
    // millimetres, so the command does nothing.
    if (!NewFileDialogSlot() || g_screenDpi <= 0)
        return;
    // Rounded, so OK without edits gives back the same paper.
    const CSize current = text::PaperMmFromPixels(m_editor.GetPaperSize(), g_screenDpi);
    // Opened prefilled with the current paper in millimetres.
    const std::optional<CSize> mm = NewFileDialogSlot()(*this, true, current);
    if (!mm)
        return;
    g_screenDpi = ScreenDpi();
    SetPaperMm(mm->cx, mm->cy);
    m_editor.RedrawWindow();
}

void CTabrinoView::OnEnvironment() {
    if (EnvironmentDialogSlot())
        EnvironmentDialogSlot()(*this);
}

void CTabrinoView::OnFilePrint() {
    if (PrintHandlerSlot())
        PrintHandlerSlot()(*this);
}

namespace {

// At most max bytes of CP949 text, never half of a two-byte character.
std::string Cp949Prefix(const std::wstring &text, size_t max) {
    // A byte of at least 0x81 starts a two-byte character unless it is the last byte. With max 3
    // and the bytes A, lead, trail, lead, trail, A fits (1), the first pair fits (3), and the next
    // pair would reach 5, so 3 bytes are kept.
    std::string bytes = platform::WideToCp949(text);
    size_t end = 0;
    while (end < bytes.size()) {
        const size_t next =
            end + (static_cast<unsigned char>(bytes[end]) >= 0x81 && end + 1 < bytes.size() ? 2 : 1);
        if (next > max)
            break;
        end = next;
    }
    bytes.resize(end);
    return bytes;
}

} // namespace

LRESULT CTabrinoView::SendCopyDataA(HWND target, uintptr_t value, const CString &text) {
    // 259 text bytes at most, plus the terminator that c_str provides and cbData counts.
    constexpr size_t kBuffer = 260;
    const std::string bytes = Cp949Prefix(FormatString(L"%s", text.c_str()).str(), kBuffer - 1);
    COPYDATASTRUCT data;
    data.dwData = value;
    data.cbData = static_cast<DWORD>(bytes.size() + 1);
    // bytes outlives the call, and SendMessage returns only after the receiver has handled the
    // data.
    data.lpData = bytes.c_str();
    return ::SendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
                         reinterpret_cast<LPARAM>(&data));
}

LRESULT CTabrinoView::SendCopyDataW(HWND target, uintptr_t value, const CString &text) {
    const CString formatted = FormatString(L"%s", text.c_str());
    COPYDATASTRUCT data;
    data.dwData = value;
    // The size is in bytes with the terminator: five characters with a 2-byte wchar_t give 12.
    data.cbData = static_cast<DWORD>((formatted.GetLength() + 1) * sizeof(wchar_t));
    data.lpData = formatted.c_str();
    return ::SendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
                         reinterpret_cast<LPARAM>(&data));
}

// EnumWindows stops as soon as the callback returns FALSE, so the result is the first window, in
// enumeration order, that the process owns. The search record travels through LPARAM, which lets
// the lambda stay captureless and convert to a callback.
HWND FindProcessWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto *s = reinterpret_cast<Search *>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(wnd, &owner);
            if (owner != s->processId)
                return TRUE;
            s->found = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The card's 8.77 x 5.69 cm are turned into pixels: centimetres over 2.54 give inches, times dpi,
// and adding 0.5 makes the truncation round. At 96 dpi this gives 331 x 215.
void CTabrinoView::OnCardHorizontal() {
    const int dpi = g_screenDpi;
    m_editor.ChangePaperSize(
        CSize(static_cast<int>(dpi * 8.77 / 2.54 + 0.5), static_cast<int>(dpi * 5.69 / 2.54 + 0.5)));
}

// The same card turned upright: the two sides swap, giving 215 x 331 at 96 dpi.
void CTabrinoView::OnCardVertical() {
    const int dpi = g_screenDpi;
    m_editor.ChangePaperSize(
        CSize(static_cast<int>(dpi * 5.69 / 2.54 + 0.5), static_cast<int>(dpi * 8.77 / 2.54 + 0.5)));
}
