#include "datasource/DataViewDlg.h"

#include <algorithm>

#include "datasource/DataLink.h"
#include "datasource/DataSourcePrompt.h"

CDataViewDlg *g_pDataViewDlg = nullptr;

namespace {
constexpr int kSheet = 1;
const wchar_t *const kFileFilter = L"MDB Files (*.mdb)|*.mdb|Excel Files (*.xls)|*.xls|";
} // namespace

CDataViewDlg::CDataViewDlg(datasource::IDataViewPeer *peer) : m_peer(peer) {}

CDataViewDlg::~CDataViewDlg()
{
    if (m_waitBox) m_waitBox->End();
    if (g_pDataViewDlg == this) g_pDataViewDlg = nullptr;
}

void CDataViewDlg::OnInitDialog()
{
    g_pDataViewDlg = this;
}

void CDataViewDlg::OnDestroy()
{
    EndWaitBox();
    ClearFields();
    if (m_kind == datasource::kSourceExcel)
        m_workbook.Shutdown();
    else if (m_kind == datasource::kSourceMdb)
        m_database.Close();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    if (g_pDataViewDlg == this) g_pDataViewDlg = nullptr;
}

BOOL CDataViewDlg::HasWindow() const
{
    return m_peer && m_peer->HasWindow() ? TRUE : FALSE;
}

CString CDataViewDlg::GetSourcePath() const
{
    if (!m_loaded) return CString();
    if (m_kind == datasource::kSourceExcel) return m_workbook.GetFilePath();
    if (m_kind == datasource::kSourceMdb) return m_databasePath;
    return CString();
}

// The print road takes this count less one as the number of records, as a workbook's row
// count holds its header row; a database answers in the same measure, so that every record
// is printed.
int CDataViewDlg::GetRecordCount()
{
    if (!m_loaded) return 0;
    if (m_kind == datasource::kSourceExcel) return m_rowCount;
    if (m_kind == datasource::kSourceMdb) return m_rowCount + 1;
    return 0;
}

int CDataViewDlg::GetCurrentRecord()
{
    if (!m_loaded) return 0;
    if (m_kind == datasource::kSourceExcel)
        m_current = std::max(2, std::min(m_current, m_rowCount));
    else if (m_kind == datasource::kSourceMdb)
        m_current = std::max(0, std::min(m_current, m_rowCount - 1));
    return m_current;
}

CString CDataViewDlg::GetFieldValue(const CString &name)
{
    for (size_t i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames[i].CompareNoCase(name) == 0)
            return m_peer ? m_peer->GetFieldText(static_cast<int>(i)) : CString();
    return CString();
}

void CDataViewDlg::ClearFields()
{
    m_fieldNames.clear();
    if (!m_peer) return;
    m_peer->DeleteFieldRows();
    m_peer->ResetFieldChoice();
}

void CDataViewDlg::AddField(int index, const CString &name)
{
    m_fieldNames.push_back(name);
    if (!m_peer) return;
    m_peer->CreateFieldRow(index, name);
    m_peer->InsertFieldChoice(index, name);
}

void CDataViewDlg::CloseSource()
{
    if (m_kind == datasource::kSourceExcel)
        CloseExcel();
    else if (m_kind == datasource::kSourceMdb)
        CloseMdb();
}

datasource::IWaitBox *CDataViewDlg::StartWaitBox()
{
    EndWaitBox();
    m_waitEnded = 0;
    if (!m_peer) return nullptr;
    m_waitBox = m_peer->StartWaitBox([this] {
        m_waitEnded = 1;
        m_waitBox = nullptr;
    });
    return m_waitBox;
}

void CDataViewDlg::EndWaitBox()
{
    if (!m_waitBox) return;
    datasource::IWaitBox *box = m_waitBox;
    m_waitBox = nullptr;
    box->End();
}

BOOL CDataViewDlg::LoadExcel(const CString &path)
{
    CloseSource();
    m_kind = datasource::kSourceExcel;
    if (!m_workbook.OpenWorkBook(path)) {
        ClearFields();
        if (m_peer) m_peer->SetPathText(CString());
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
    ClearFields();
    if (m_peer) m_peer->SetPathText(path);
    CString name;
    for (int c = 0; c < m_fieldCount; ++c) AddField(c, m_workbook.ReadExcelFile(name, kSheet, 1, c));
    if (m_peer) m_peer->SelectFieldChoice(0);
    m_loaded = TRUE;
    OnFirst();
    EndWaitBox();
    return TRUE;
}

BOOL CDataViewDlg::LoadMdb(const CString &path)
{
    CloseSource();
    m_kind = datasource::kSourceMdb;
    const auto refuse = [this] {
        ClearFields();
        if (m_peer) m_peer->SetPathText(CString());
        return FALSE;
    };
    if (!m_database.Open(path)) return refuse();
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
    ClearFields();
    if (m_peer) m_peer->SetPathText(path);
    for (int i = 0; i < m_fieldCount; ++i) AddField(i, m_database.GetFieldName(m_table, i));
    if (m_peer) m_peer->SelectFieldChoice(0);
    m_databasePath = path;
    m_loaded = TRUE;
    OnFirst();
    return TRUE;
}

void CDataViewDlg::CloseExcel()
{
    if (!m_loaded) return;
    m_workbook.CloseWorkBook();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    ClearFields();
    if (m_peer) m_peer->SetPathText(CString());
    ShowCounter();
}

void CDataViewDlg::CloseMdb()
{
    if (!m_loaded) return;
    m_database.Close();
    m_loaded = FALSE;
    m_fieldCount = m_rowCount = 0;
    ClearFields();
    if (m_peer) m_peer->SetPathText(CString());
    ShowCounter();
}

void CDataViewDlg::OnDisconnect()
{
    CloseSource();
}

void CDataViewDlg::OnConnect()
{
    CString path;
    if (!datasource::Prompt().AskOpenPath(kFileFilter, L"*.mdb", path)) return;
    CString ext = path.Right(3);
    ext.MakeLower();
    if (ext == L"xls")
        LoadExcel(path);
    else if (ext == L"mdb")
        LoadMdb(path);
    // Any other file changes nothing: the open source stays open.
}

void CDataViewDlg::ShowCounter()
{
    if (!m_peer) return;
    int number = 0, count = 0;
    if (m_loaded && m_kind == datasource::kSourceExcel && m_rowCount > 1) {
        number = m_current - 1;
        count = m_rowCount - 1;
    } else if (m_loaded && m_kind == datasource::kSourceMdb && m_rowCount > 0) {
        number = m_current + 1;
        count = m_rowCount;
    }
    m_peer->SetCounterText(FormatString(L"DataBase : %d/%d", number, count));
}

void CDataViewDlg::ShowRecord(int n)
{
    if (!m_peer) return;
    if (m_kind == datasource::kSourceExcel) {
        CString text;
        for (int c = 0; c < m_fieldCount; ++c) m_peer->SetFieldText(c, m_workbook.ReadExcelFile(text, kSheet, n, c));
    } else if (m_kind == datasource::kSourceMdb) {
        const std::vector<CString> values = m_database.GetRecordValues(m_table, n, m_fieldCount);
        for (size_t i = 0; i < m_fieldNames.size(); ++i)
            m_peer->SetFieldText(static_cast<int>(i), i < values.size() ? values[i] : CString());
    } else {
        return;
    }
    ShowCounter();
}

void CDataViewDlg::NotifyRecordChanged()
{
    if (datasource::NotifyActiveView()) return;
    datasource::Prompt().ShowMessage(
        m_kind == datasource::kSourceExcel ? L"Could not get Excel Data." : L"Could not get MDB Data.", L"Error",
        MB_ICONERROR);
}

void CDataViewDlg::MoveTo(int current)
{
    m_current = current;
    ShowRecord(m_current);
    NotifyRecordChanged();
}

// Workbook rows 2..m_rowCount are the records; database indexes run 0..m_rowCount - 1.
void CDataViewDlg::OnFirst()
{
    if (!m_loaded) return;
    MoveTo(m_kind == datasource::kSourceExcel ? 2 : 0);
}

void CDataViewDlg::OnPrev()
{
    if (!m_loaded) return;
    MoveTo(m_kind == datasource::kSourceExcel ? std::max(2, m_current - 1) : std::max(0, m_current - 1));
}

void CDataViewDlg::OnNext()
{
    if (!m_loaded) return;
    if (m_kind == datasource::kSourceExcel)
        MoveTo(std::max(2, std::min(m_rowCount, m_current + 1)));
    else
        MoveTo(std::max(0, std::min(m_rowCount - 1, m_current + 1)));
}

void CDataViewDlg::OnLast()
{
    if (!m_loaded) return;
    MoveTo(m_kind == datasource::kSourceExcel ? std::max(2, m_rowCount) : std::max(0, m_rowCount - 1));
}

LRESULT CDataViewDlg::OnGoToRecord(WPARAM wParam)
{
    if (!m_loaded) return 0;
    const long long w = static_cast<long long>(wParam);
    if (m_kind == datasource::kSourceExcel)
        MoveTo(static_cast<int>(std::max<long long>(2, std::min<long long>(m_rowCount, w + 1))));
    else
        MoveTo(static_cast<int>(std::max<long long>(0, std::min<long long>(m_rowCount - 1, w - 1))));
    return 0;
}

void CDataViewDlg::OnFind()
{
    if (!m_loaded || !m_peer) return;
    const int f = m_peer->GetFieldChoice();
    if (f < 0) return;
    const CString text = m_peer->GetSearchText();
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
    if (m_kind != datasource::kSourceExcel) return;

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
    for (int i = 0; i < m_rowCount - 1; ++i) {
        if (m_waitBox) m_waitBox->SetPos(i);
        if (r == 1 || r > m_rowCount) r = 2;
        if (m_workbook.ReadExcelFile(cell, kSheet, r, f).CompareNoCase(text) == 0) {
            OnGoToRecord(static_cast<WPARAM>(r - 1));
            found = true;
            break;
        }
        r = (r % m_rowCount) + 1;
        if (m_waitBox) m_waitBox->Yield();
        if (m_waitEnded) break;
    }
    if (!m_waitEnded && m_waitBox) {
        m_waitBox->SetRange(0, 1);
        m_waitBox->SetPos(1);
        m_waitBox->ShowCancel(false);
        m_waitBox->ShowOk(true);
        m_waitBox->SetMessageText(found ? L"Search complete." : L"Can't find data.");
        // The box stays up until the user presses OK.
    }
}

CString CDataViewDlg::GetRecordText(int n)
{
    CString text;
    if (!m_loaded) return text;
    if (m_kind == datasource::kSourceExcel) {
        CString cell;
        for (int c = 0; c < m_fieldCount; ++c) {
            m_workbook.ReadExcelFile(cell, kSheet, n + 2, c);
            if (m_peer) m_peer->SetFieldText(c, cell);
            text += cell + L"|";
        }
    } else if (m_kind == datasource::kSourceMdb) {
        const std::vector<CString> values = m_database.GetRecordValues(m_table, n, m_fieldCount);
        for (size_t i = 0; i < values.size(); ++i) {
            if (m_peer) m_peer->SetFieldText(static_cast<int>(i), values[i]);
            text += values[i] + L"|";
        }
    }
    return text;
}
