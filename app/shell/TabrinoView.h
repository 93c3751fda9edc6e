// CTabrinoView: the view of the main window. It hosts the label editing window with the two
// millimetre rulers and the corner box around it, turns the user's commands into editor
// calls, keeps the rulers in step with the editor's reports and starts printing.
#pragma once

#include <functional>
#include <optional>

#include "app/controls/CornerBox.h"
#include "app/controls/LogFile.h"
#include "app/controls/RulerHorz.h"
#include "app/controls/RulerVert.h"
#include "core/TabrinoDoc.h"
#include "core/TabrinoEditor.h"
#include "platform/Wnd.h"

class wxWindow;
class wxComboBox;
class wxUpdateUIEvent;
class CTabrinoDoc;
class CDiagramEntity;

struct _stPrintStatus;

// The ruler thickness and the corner box's size.
constexpr int kRulerSize = 24;

// The object to place for an insert command (text, line, rectangle, barcode, picture,
// QR code), or null for any other command.
CDiagramEntity *CreateObjectForCommand(UINT commandId);

// The first top-level window of a process, or null. Nothing in the program calls it.
HWND FindProcessWindow(DWORD processId);

class CTabrinoView : public CWnd {
public:
    CTabrinoView();
    ~CTabrinoView() override;

    // Makes the view's window inside parent over the document.
    BOOL CreateView(wxWindow *parent, CTabrinoDoc *document);
    wxWindow *GetWxWindow() const;
    CTabrinoDoc *GetDocument() const { return m_document; }

    // The zoom box of the main frame, which the zoom commands step.
    void SetZoomBox(wxComboBox *zoomBox) { m_zoomBox = zoomBox; }
    // The zoom box shows the editor's zoom: its entry selected, or, for a zoom it holds no
    // entry for, that zoom's text (a reset goes back to 2.0; typed text that was not applied
    // goes).
    void ShowZoomInBox();
    // Called when the document's title changes (the frame shows it).
    void SetTitleChanged(std::function<void()> changed) { m_titleChanged = std::move(changed); }

    // First call: creates the editor, rulers and corner box, takes the screen resolution and
    // the default paper (78 x 100 mm) at zoom 2.0. Later calls reset the editor's state.
    void OnInitialUpdate();

    // A command from the menu, a toolbar or a key; FALSE when the view has none by that id.
    BOOL OnCmdMsg(UINT id);
    bool HandlesCommand(UINT id) const;

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnZoomIn();
    void OnZoomOut();
    void OnGridView();
    void OnSnapGrid();
    void OnPaperSize();
    void OnFileNew();
    void OnInsertText();
    void OnInsertBarcode();
    void OnInsertPicture();
    void OnInsertQRCode();
    void OnInsertRect();
    void OnInsertLine();
    void OnFormControl();
    void OnPaperReset();
    void OnEnvironment();
    void OnFilePrint();
    void OnCardHorizontal();
    void OnCardVertical();
    // The card commands' items are left as they are.
    void OnUpdateCardVertical(wxUpdateUIEvent &) {}
    void OnUpdateCardHorizontal(wxUpdateUIEvent &) {}
    void OnUpdateBackCard(wxUpdateUIEvent &) {}
    void OnUpdateFrontCard(wxUpdateUIEvent &) {}
    // Whether the view has the update handler of a command's item (the card commands');
    // runs it.
    bool OnUpdateCmdUI(UINT id, wxUpdateUIEvent &e);

    // The editor's reports: the rulers follow its scrolling, its zoom and the pointer (a
    // pointer to the position in the editor, or null when it left).
    LRESULT OnEditorHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditorVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditorZoom(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditorMouse(WPARAM wParam, LPARAM lParam);
    // A record of the data source became current: every object of both sides refreshes.
    LRESULT OnDataRecordChanged(WPARAM wParam, LPARAM lParam);
    // The zoom box's choice, in tenths.
    LRESULT OnSetZoom(WPARAM wParam, LPARAM lParam);

    CTabrinoEditor &GetEditor() { return m_editor; }
    CRulerHorz &GetRulerHorz() { return m_rulerHorz; }
    CRulerVert &GetRulerVert() { return m_rulerVert; }

    // The screen's logical dots per inch, as the toolkit reports them for this window.
    int ScreenDpi() const;

    // The print command lands here; the print road installs what it runs.
    using PrintHandler = std::function<void(CTabrinoView &)>;
    static void SetPrintHandler(PrintHandler handler);

    // The dialogs the commands open (new file, paper and grid, stored forms, printer
    // settings), installed by the program at start-up. Without one, the command acts as if
    // the dialog was cancelled. The new-file dialog answers the paper in millimetres.
    using PaperDialog = std::function<std::optional<CSize>(CTabrinoView &, bool prefilled, CSize currentMm)>;
    using ViewDialog = std::function<void(CTabrinoView &)>;
    static void SetNewFileDialog(PaperDialog dialog);
    static void SetPaperSizeDialog(ViewDialog dialog);
    static void SetFormDialog(ViewDialog dialog);
    static void SetEnvironmentDialog(ViewDialog dialog);

    // Sends text to another window as WM_COPYDATA with value as its dwData, the text with
    // its terminating zero as the data; answers the receiver's result (0 for a window that
    // is gone). The A form sends the 8-bit code page's bytes, at most 260 with the zero,
    // cut between characters; the W form the program's wide characters. Nothing in the
    // program sends them.
    LRESULT SendCopyDataA(HWND target, uintptr_t value, const CString &text);
    LRESULT SendCopyDataW(HWND target, uintptr_t value, const CString &text);

    // The running print job's status record (null between jobs) and route.
    _stPrintStatus *m_pPrintStatus = nullptr;
    int m_printMode = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

private:
    void SetPaperMm(int widthMm, int heightMm);
    void InsertObject(UINT commandId);
    void SendZoomFromBox(bool in);

    // The editor's messages go where the document's go at that moment.
    class DocumentMessages : public CDocumentPrompt {
    public:
        explicit DocumentMessages(CTabrinoView &view) : m_view(view) {}
        void ShowMessage(const CString &text) override;
        int AskYesNoCancel(const CString &text) override;
        int AskYesNo(const CString &text) override;
        BOOL AskSavePath(const CString &proposed, CString &path) override;

    private:
        CDocumentPrompt *Target() const;
        CTabrinoView &m_view;
    };

    CLogFile m_logFile; // held for the view's life and never opened
    CTabrinoEditor m_editor;
    CRulerHorz m_rulerHorz;
    CRulerVert m_rulerVert;
    CCornerBox m_cornerBox;
    CTabrinoDoc *m_document = nullptr;
    DocumentMessages m_editorMessages{*this};
    wxComboBox *m_zoomBox = nullptr;
    std::function<void()> m_titleChanged;
};
