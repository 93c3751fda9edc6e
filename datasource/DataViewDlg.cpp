/*
 * Implements the record browser over one source at a time, a workbook or a database, chosen by
 * m_kind. LoadExcel and LoadMdb close the old source, turn the field names into field rows and
 * list choices, then step to the first record. The step commands, the search and OnGoToRecord
 * clamp a position and hand it to MoveTo, which shows the record, refreshes the counter and tells
 * the active view. m_loaded gates the steps, the search and the counts, so until a load succeeds
 * they do nothing or answer zero or empty.
 */
#include "datasource/DataViewDlg.h"

#include <algorithm>

#include "datasource/DataLink.h"
#include "datasource/DataSourcePrompt.h"

// Set by OnInitDialog and cleared by OnDestroy or the destructor, each only while it still points
// at that browser.
CDataViewDlg *g_pDataViewDlg = nullptr;

namespace {
constexpr int kSheet = 1;
constexpr COLORREF kOffice2003Background = RGB(193, 210, 237);

// The skin query lives in a function-local static made on first use; while it is empty the browser
// keeps the toolkit's background.
std::function<CString()> &SkinQuery() {
    static std::function<CString()> query;
    return query;
}
const wchar_t *const kFileFilter = L"MDB Files (*.mdb)|*.mdb|Excel Files (*.xls)|*.xls|";

// The browser's buttons and what they run.
struct ButtonCommand {
    int id;
    void (CDataViewDlg::*run)();
};
constexpr ButtonCommand kButtons[] = {
    {IDC_DV_CONNECT, &CDataViewDlg::OnConnect},
    {IDC_DV_FIRST, &CDataViewDlg::OnFirst},
    {IDC_DV_PREV, &CDataViewDlg::OnPrev},
    {IDC_DV_NEXT, &CDataViewDlg::OnNext},
    {IDC_DV_LAST, &CDataViewDlg::OnLast},
    {IDC_DV_FIND, &CDataViewDlg::OnFind},
    {IDC_DV_DISCONNECT, &CDataViewDlg::OnDisconnect},
};
} // namespace

CDataViewDlg::CDataViewDlg() : CDialog(IDD_DATA_VIEW) {}

// A wait box still held is ended, and the global is cleared only if it names this browser.
CDataViewDlg::~CDataViewDlg() {
    DestroyWindow();
    if (m_waitBox)
        m_waitBox->End();
    if (g_pDataViewDlg == this)
        g_pDataViewDlg = nullptr;
}

void CDataViewDlg::OnInitDialog() {
    g_pDataViewDlg = this;
    ShowCounter();
}

// Closes the source by kind directly, not through CloseExcel or CloseMdb, which would also rewrite
// controls, and resets the counts so later queries answer as if nothing were open.
void CDataViewDlg::OnDestroy() {
    EndWaitBox();
    DeleteFieldControls();
    if (m_kind == datasource::kSourceExcel)
        m_workbook.Shutdown();
    else if (m_kind == datasource::kSourceMdb)
        m_database.Close();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    if (g_pDataViewDlg == this)
        g_pDataViewDlg = nullptr;
}

void CDataViewDlg::OnCommand(int id) {
    for (const ButtonCommand &b : kButtons)
        if (b.id == id)
            (this->*b.run)();
}

std::optional<LRESULT> CDataViewDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_GOTO_DATA_RECORD)
        return OnGoToRecord(wParam);
    if (message == WM_TIMER) {
        OnTimer(wParam);
        return 0;
    }
    return std::nullopt;
}

// Other timers are left alone; this one is killed so it fires once, and m_waitEnded is set before
// the box ends so a running search stops.
void CDataViewDlg::OnTimer(UINT_PTR id) {
    if (id != kWaitBoxTimer)
        return;
    if (CWnd *window = GetDialogWnd())
        window->KillTimer(id);
    m_waitEnded = 1;
    EndWaitBox();
}

// Only the dialog background is answered, and only while a query is installed and names the skin;
// "office 2003" matches too.
std::optional<COLORREF> CDataViewDlg::OnCtlColor(UINT ctlColor) {
    if (ctlColor != CTLCOLOR_DLG || !SkinQuery() || SkinQuery()().CompareNoCase(L"Office 2003") != 0)
        return std::nullopt;
    return kOffice2003Background;
}

void CDataViewDlg::SetSkinQuery(std::function<CString()> query) {
    SkinQuery() = std::move(query);
}

bool CDataViewDlg::OnEnterKey(int id) {
    if (id != IDC_DV_SEARCH)
        return false;
    OnFind();
    return true;
}

void CDataViewDlg::OnSize(int cx, int cy) {
    m_cx = cx;
    m_cy = cy;
    PlaceControls();
}

// Pixels of the client area; the search text, the field edits, the path box and the
// separator take the width that is left, the lower controls stand on the bottom edge.
void CDataViewDlg::PlaceControls() {
    const int cx = m_cx, cy = m_cy;
    platform::DialogControls &c = Controls();
    c.Move(IDC_DV_FIRST, 0, 40, 60, 20);
    c.Move(IDC_DV_PREV, 65, 40, 60, 20);
    c.Move(IDC_DV_NEXT, 130, 40, 60, 20);
    c.Move(IDC_DV_LAST, 195, 40, 60, 20);
    // The field choice shows the longest field name whole: it is 100 pixels wide, or wider
    // when a name needs it, as long as the search text beside it keeps 100.
    const int choice = std::max(100, std::min(c.FitWidth(IDC_DV_FIELD_LIST), cx - 180));
    c.Move(IDC_DV_FIELD_LIST, 0, 10, choice, 20);
    c.Move(IDC_DV_SEARCH, choice + 5, 10, cx - 80 - choice, 20);
    c.Move(IDC_DV_FIND, cx - 70, 10, 60, 20);
    for (int row = 0; row < GetFieldRowCount(); ++row)
        PlaceFieldRow(row);
    c.Move(IDC_DV_PATH, 0, cy - 127, cx - 5, 20);
    c.Move(IDC_DV_CONNECT, 0, cy - 100, 130, 24);
    c.Move(IDC_DV_DISCONNECT, 150, cy - 100, 130, 24);
    c.Move(IDC_DV_COUNTER, 0, cy - 25, 170, 20);
    c.Move(IDC_DV_SEPARATOR, 0, cy - 70, cx - 5, 3);
    c.Move(IDC_DV_LED, 175, cy - 53, 48, 48);
}

void CDataViewDlg::PlaceFieldRow(int row) {
    // The row must already be in m_fieldRows; row 0 stands at y 70 and row 2 at 120, the edit
    // running from x 110 to the right edge.
    const _stControl &field = *m_fieldRows[static_cast<size_t>(row)];
    const int y = row * 25 + 70;
    Controls().Move(field.labelId, 0, y, 100, 20);
    Controls().Move(field.editId, 110, y, m_cx - 110, 20);
}

CString CDataViewDlg::GetSourcePath() const {
    if (!m_loaded)
        return CString();
    if (m_kind == datasource::kSourceExcel)
        return m_workbook.GetFilePath();
    if (m_kind == datasource::kSourceMdb)
        return m_databasePath;
    return CString();
}

// The print road takes this count less one as the number of records, as a workbook's row
// count holds its header row; a database answers in the same measure, so that every record
// is printed.
int CDataViewDlg::GetRecordCount() {
    if (!m_loaded)
        return 0;
    if (m_kind == datasource::kSourceExcel)
        return m_rowCount;
    if (m_kind == datasource::kSourceMdb)
        return m_rowCount + 1;
    return 0;
}

// Clamps m_current into range and keeps the clamped value: a workbook with m_rowCount 1 (only the
// header) gives row 2, an empty database gives 0.
int CDataViewDlg::GetCurrentRecord() {
    if (!m_loaded)
        return 0;
    if (m_kind == datasource::kSourceExcel)
        m_current = std::max(2, std::min(m_current, m_rowCount));
    else if (m_kind == datasource::kSourceMdb)
        m_current = std::max(0, std::min(m_current, m_rowCount - 1));
    return m_current;
}

// The first row whose name matches wins, and the answer is the edit's text, which is whatever
// ShowRecord or GetRecordText last put there.
CString CDataViewDlg::GetFieldValue(const CString &name) {
    for (const std::unique_ptr<_stControl> &field : m_fieldRows)
        if (field->name.CompareNoCase(name) == 0)
            return Controls().Text(field->editId);
    return CString();
}

// Field row `index`, after the rows before it: its edit and its label, placed in the row.
// A new row goes straight to the place a resize of the browser gives it (rows 25 pixels
// apart, 20 high). Placed first on rows 23 apart and 18 high, it would stay there only until
// the next resize moved it onto the 25-pixel rows: the user would see the rows jump, and
// nothing else come of it.
void CDataViewDlg::CreateFieldControls(const CString &name, int index) {
    // index must equal the number of rows already made, since PlaceFieldRow looks the new row up
    // by it; e.g. index 3 gets edit 20006 and label 20007.
    auto field = std::make_unique<_stControl>();
    field->editId = FieldEditId(index);
    field->labelId = FieldLabelId(index);
    field->name = name;
    platform::DialogControls &c = Controls();
    c.Add(field->editId, platform::AddedControl::Edit);
    c.Add(field->labelId, platform::AddedControl::Label, name);
    m_fieldRows.push_back(std::move(field));
    PlaceFieldRow(index);
}

void CDataViewDlg::DeleteFieldControls() {
    platform::DialogControls &c = Controls();
    for (const std::unique_ptr<_stControl> &field : m_fieldRows) {
        c.Remove(field->editId);
        c.Remove(field->labelId);
    }
    m_fieldRows.clear();
}

void CDataViewDlg::CloseSource() {
    if (m_kind == datasource::kSourceExcel)
        CloseExcel();
    else if (m_kind == datasource::kSourceMdb)
        CloseMdb();
}

// Any earlier box is ended first, so only one is held; the result can be null, and callers check
// it.
datasource::IWaitBox *CDataViewDlg::StartWaitBox() {
    EndWaitBox();
    m_waitEnded = 0;
    // The box lets the toolkit run: the screen must show what the browser holds by then.
    PushControls();
    // When the box calls this back, the wait is marked ended, which stops a running search, and
    // the box is forgotten so EndWaitBox does not end it again.
    m_waitBox = datasource::MakeWaitBox(GetDialogWnd(), [this] {
        m_waitEnded = 1;
        m_waitBox = nullptr;
    });
    return m_waitBox;
}

void CDataViewDlg::EndWaitBox() {
    if (!m_waitBox)
        return;
    // The member is cleared before End, so nothing that runs during End finds the box still held.
    datasource::IWaitBox *box = m_waitBox;
    m_waitBox = nullptr;
    box->End();
}

BOOL CDataViewDlg::LoadExcel(const CString &path) {
    // The kind is set before the open, so a failed open leaves a workbook kind with nothing loaded
    // and emptied rows, choice and path.
    CloseSource();
    m_kind = datasource::kSourceExcel;
    if (!m_workbook.OpenWorkBook(path)) {
        DeleteFieldControls();
        Controls().SetItems(IDC_DV_FIELD_LIST, {});
        Controls().SetText(IDC_DV_PATH, CString());
        PushControls();
        return FALSE;
    }
    if (datasource::IWaitBox *box = StartWaitBox()) {
        box->ShowCancel(false);
        box->ShowOk(false);
        box->ShowProgress(false);
        box->SetMessageText(L"Loading Excel file.\r\nPlease Wait...");
        box->EnablePercentText(TRUE);
        box->SetRange(0, 1);
        box->SetPos(1);
        box->Yield();
    }
    m_rowCount = m_workbook.GetRowCount();
    m_fieldCount = m_workbook.GetColumnCount();
    DeleteFieldControls();
    Controls().SetItems(IDC_DV_FIELD_LIST, {});
    Controls().SetText(IDC_DV_PATH, path);
    std::vector<CString> choices;
    CString name;
    for (int c = 0; c < m_fieldCount; ++c) {
        // Row 1's cells are the field names: the read fills name and its result names the new row,
        // and name then goes into the choice.
        CreateFieldControls(m_workbook.ReadExcelFile(name, kSheet, 1, c), c);
        choices.push_back(name);
    }
    Controls().SetItems(IDC_DV_FIELD_LIST, std::move(choices));
    Controls().SetSelection(IDC_DV_FIELD_LIST, 0);
    m_loaded = TRUE;
    OnFirst();
    EndWaitBox();
    return TRUE;
}

BOOL CDataViewDlg::LoadMdb(const CString &path) {
    CloseSource();
    m_kind = datasource::kSourceMdb;
    const auto refuse = [this] {
        DeleteFieldControls();
        Controls().SetItems(IDC_DV_FIELD_LIST, {});
        Controls().SetText(IDC_DV_PATH, CString());
        PushControls();
        return FALSE;
    };
    if (!m_database.Open(path))
        return refuse();
    // The first user table is the only one browsed; its first field becomes m_keyField.
    m_table = m_database.GetFirstUserTableName();
    if (m_table.IsEmpty()) {
        // Nothing to browse: only system tables.
        m_database.Close();
        datasource::Prompt().ShowMessage(L"Could not get MDB Data.", L"Error", MB_ICONERROR);
        return refuse();
    }
    m_keyField = m_database.GetFieldName(m_table, 0);
    m_fieldCount = m_database.GetFieldCount(m_table);
    m_rowCount = m_database.GetQueryRecordCount(m_table);
    DeleteFieldControls();
    Controls().SetItems(IDC_DV_FIELD_LIST, {});
    Controls().SetText(IDC_DV_PATH, path);
    std::vector<CString> choices;
    // The rows are made in the same order as the choices, so a choice index is a field index.
    for (int i = 0; i < m_fieldCount; ++i) {
        choices.push_back(m_database.GetFieldName(m_table, i));
        CreateFieldControls(choices.back(), i);
    }
    Controls().SetItems(IDC_DV_FIELD_LIST, std::move(choices));
    Controls().SetSelection(IDC_DV_FIELD_LIST, 0);
    m_databasePath = path;
    m_loaded = TRUE;
    OnFirst();
    return TRUE;
}

// Nothing happens when nothing is loaded; otherwise the workbook closes, the counts return to zero
// and the counter shows 0/0.
void CDataViewDlg::CloseExcel() {
    if (!m_loaded)
        return;
    m_workbook.CloseWorkBook();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    DeleteFieldControls();
    Controls().SetItems(IDC_DV_FIELD_LIST, {});
    Controls().SetText(IDC_DV_PATH, CString());
    ShowCounter();
}

void CDataViewDlg::CloseMdb() {
    if (!m_loaded)
        return;
    m_database.Close();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    DeleteFieldControls();
    Controls().SetItems(IDC_DV_FIELD_LIST, {});
    Controls().SetText(IDC_DV_PATH, CString());
    ShowCounter();
}

void CDataViewDlg::OnDisconnect() {
    CloseSource();
}

void CDataViewDlg::OnConnect() {
    CString path;
    if (!datasource::Prompt().AskOpenPath(kFileFilter, L"*.mdb", path))
        return;
    // Only the last three characters decide, case-insensitively: "LIST.XLS" loads as a workbook.
    CString ext = path.Right(3);
    ext.MakeLower();
    if (ext == L"xls")
        LoadExcel(path);
    else if (ext == L"mdb")
        LoadMdb(path);
    // Any other file changes nothing: the open source stays open.
}

// Shows the record's number of the count, and with it the whole browser as it is now.
void CDataViewDlg::ShowCounter() {
    int number = 0, count = 0;
    // E.g. a workbook with 10 rows at row 2 shows 1/9; a database of 5 records at index 0 shows
    // 1/5; anything else shows 0/0.
    if (m_loaded && m_kind == datasource::kSourceExcel && m_rowCount > 1) {
        number = m_current - 1;
        count = m_rowCount - 1;
    } else if (m_loaded && m_kind == datasource::kSourceMdb && m_rowCount > 0) {
        number = m_current + 1;
        count = m_rowCount;
    }
    Controls().SetText(IDC_DV_COUNTER, FormatString(L"DataBase : %d/%d", number, count));
    PushControls();
}

void CDataViewDlg::ShowRecord(int n) {
    platform::DialogControls &controls = Controls();
    if (m_kind == datasource::kSourceExcel) {
        CString text;
        for (int c = 0; c < m_fieldCount && c < GetFieldRowCount(); ++c)
            controls.SetText(m_fieldRows[static_cast<size_t>(c)]->editId,
                             m_workbook.ReadExcelFile(text, kSheet, n, c));
    } else if (m_kind == datasource::kSourceMdb) {
        const std::vector<CString> values = m_database.GetRecordValues(m_table, n, m_fieldCount);
        for (size_t i = 0; i < m_fieldRows.size(); ++i)
            controls.SetText(m_fieldRows[i]->editId, i < values.size() ? values[i] : CString());
    } else {
        return;
    }
    ShowCounter();
}

void CDataViewDlg::NotifyRecordChanged() {
    // With an active view and a sink the view is told and nothing is shown; otherwise the error
    // names the current kind.
    if (datasource::NotifyActiveView())
        return;
    datasource::Prompt().ShowMessage(m_kind == datasource::kSourceExcel ? L"Could not get Excel Data."
                                                                        : L"Could not get MDB Data.",
                                     L"Error", MB_ICONERROR);
}

void CDataViewDlg::MoveTo(int current) {
    m_current = current;
    ShowRecord(m_current);
    NotifyRecordChanged();
}

// Workbook rows 2..m_rowCount are the records; database indexes run 0..m_rowCount - 1.
void CDataViewDlg::OnFirst() {
    if (!m_loaded)
        return;
    MoveTo(m_kind == datasource::kSourceExcel ? 2 : 0);
}

void CDataViewDlg::OnPrev() {
    if (!m_loaded)
        return;
    MoveTo(m_kind == datasource::kSourceExcel ? std::max(2, m_current - 1) : std::max(0, m_current - 1));
}

void CDataViewDlg::OnNext() {
    if (!m_loaded)
        return;
    // E.g. a workbook of 5 rows at row 5 stays at 5; a database of 5 records at index 4 stays at
    // 4.
    if (m_kind == datasource::kSourceExcel)
        MoveTo(std::max(2, std::min(m_rowCount, m_current + 1)));
    else
        MoveTo(std::max(0, std::min(m_rowCount - 1, m_current + 1)));
}

void CDataViewDlg::OnLast() {
    if (!m_loaded)
        return;
    MoveTo(m_kind == datasource::kSourceExcel ? std::max(2, m_rowCount) : std::max(0, m_rowCount - 1));
}

LRESULT CDataViewDlg::OnGoToRecord(WPARAM wParam) {
    if (!m_loaded)
        return 0;
    // Clamped in 64 bits before narrowing to int; wParam 1 gives workbook row 2 or database index
    // 0, and wParam 0 gives the same.
    const long long w = static_cast<long long>(wParam);
    if (m_kind == datasource::kSourceExcel)
        MoveTo(static_cast<int>(std::max<long long>(2, std::min<long long>(m_rowCount, w + 1))));
    else
        MoveTo(static_cast<int>(std::max<long long>(0, std::min<long long>(m_rowCount - 1, w - 1))));
    return 0;
}

void CDataViewDlg::OnFind() {
    if (!m_loaded)
        return;
    // The chosen list entry serves as the column or field index, as the loaders add choices in
    // field order; with no selection nothing happens.
    const int f = Controls().Selection(IDC_DV_FIELD_LIST);
    if (f < 0)
        return;
    const CString text = Controls().Text(IDC_DV_SEARCH);
    m_waitEnded = 0;

    if (m_kind == datasource::kSourceMdb) {
        // The first record in the shown (stored) order whose chosen field holds the text.
        const int i = m_database.FindRecordIndex(text, m_table, f, 0);
        if (i < 0 || i >= m_rowCount) {
            datasource::Prompt().ShowMessage(L"데이터를 찾을 수 없습니다.", CString(), MB_OK);
            return;
        }
        MoveTo(i);
        return;
    }
    if (m_kind != datasource::kSourceExcel)
        return;

    // The bar runs over the rows with Cancel shown, so the user can stop the scan.
    datasource::IWaitBox *box = StartWaitBox();
    if (box) {
        box->EnablePercentText(TRUE);
        box->SetRange(0, m_rowCount);
        box->SetMessageText(L"Data Searching.\r\nPlease Wait...");
        box->SetPos(0);
        box->ShowCancel(true);
        box->ShowOk(false);
    }
    // From the row after the current one, wrapping past the last row to the first record;
    // the current row comes last.
    bool found = false;
    int r = m_current + 1;
    CString cell;
    // m_rowCount - 1 steps visit each data row once. E.g. 5 rows from row 3: rows 4 and 5, then 1
    // turns into 2, then 3.
    for (int i = 0; i < m_rowCount - 1; ++i) {
        if (m_waitBox)
            m_waitBox->SetPos(i);
        if (r == 1 || r > m_rowCount)
            r = 2;
        if (m_workbook.ReadExcelFile(cell, kSheet, r, f).CompareNoCase(text) == 0) {
            // wParam r - 1 brings OnGoToRecord back to row r, so the move is clamped, shown and
            // told like a step.
            OnGoToRecord(static_cast<WPARAM>(r - 1));
            found = true;
            break;
        }
        r = (r % m_rowCount) + 1;
        if (m_waitBox)
            m_waitBox->Yield();
        if (m_waitEnded)
            break;
    }
    // A scan the user stopped leaves no box to update; a finished one turns the box into a result
    // with OK.
    if (!m_waitEnded && m_waitBox) {
        m_waitBox->SetRange(0, 1);
        m_waitBox->SetPos(1);
        m_waitBox->ShowCancel(false);
        m_waitBox->ShowOk(true);
        m_waitBox->SetMessageText(found ? L"Search complete." : L"Can't find data.");
        // The box stays up until the user presses OK.
    }
}

// n 0 reads sheet row 2 for a workbook and record 0 for a database; m_current, the counter and the
// active view are left as they were.
CString CDataViewDlg::GetRecordText(int n) {
    CString text;
    if (!m_loaded)
        return text;
    if (m_kind == datasource::kSourceExcel) {
        CString cell;
        for (int c = 0; c < m_fieldCount && c < GetFieldRowCount(); ++c) {
            m_workbook.ReadExcelFile(cell, kSheet, n + 2, c);
            Controls().SetText(m_fieldRows[static_cast<size_t>(c)]->editId, cell);
            text += cell + L"|";
        }
    } else if (m_kind == datasource::kSourceMdb) {
        const std::vector<CString> values = m_database.GetRecordValues(m_table, n, m_fieldCount);
        for (size_t i = 0; i < values.size() && i < m_fieldRows.size(); ++i) {
            Controls().SetText(m_fieldRows[i]->editId, values[i]);
            text += values[i] + L"|";
        }
    }
    PushControls();
    return text;
}
