#include "datasource/ExcelWork.h"

#include <freexl.h>

#include <charconv>

#include "datasource/DataSourcePrompt.h"
#include "platform/RegularFile.h"

namespace {

// .xls sheets never hold more rows and columns (A to IV) than this.
constexpr int kMaxRows = 65536;
// Cells are read by index, so a column past BZ reads like any other. Reading a cell by its
// name, as Excel's automation did, stopped at BZ: a wider header row failed there with
// "Could not get Excel Data." and its fields past BZ were lost. Reading on loses nothing:
// every column up to BZ reads as before, a wider sheet only gives its further fields.
constexpr int kMaxColumns = 256;

void ShowError(const wchar_t *text, const wchar_t *caption) {
    datasource::Prompt().ShowMessage(text, caption, MB_ICONERROR);
}

// A number as the spreadsheet shows it in general format: up to 15 significant digits.
CString NumberText(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    for (char &c : s)
        if (c == 'e')
            c = 'E';
    return CString(s);
}

} // namespace

CExcelWork::CExcelWork() {
    InitApp();
}

CExcelWork::CExcelWork(const CString &path) : CExcelWork() {
    OpenWorkBook(path);
}

CExcelWork::~CExcelWork() {
    CloseWorkBook();
    QuitApp();
}

void CExcelWork::InitApp() {
    m_path.Empty();
}

void CExcelWork::QuitApp() {}

void CExcelWork::Shutdown() {
    CloseWorkBook();
    QuitApp();
}

BOOL CExcelWork::OpenWorkBook(const CString &path) {
    CloseWorkBook();
    // Windows names come in any case: ".XLS" is a workbook too.
    if (path.Right(4).CompareNoCase(L".xls") != 0)
        return FALSE;
    // Opened here, as a regular file only and without waiting on it; the workbook readers
    // then open that very file through its descriptor.
    const platform::FileHandle file = platform::OpenRegularFile(path.ToUtf8());
    const std::string opened = file.IsOpen() ? platform::DescriptorPath(file.Get()) : std::string();
    // The compound file is checked whole first: FreeXL follows its chains as far as they
    // claim to go, so that a few kilobytes with a chain in a loop would hold it for minutes
    // and gigabytes.
    auto errorCells = opened.empty() ? std::nullopt : datasource::ReadErrorCells(opened);
    const void *book = nullptr;
    unsigned sheets = 0;
    if (!errorCells || freexl_open(opened.c_str(), &book) != FREEXL_OK ||
        freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        if (book)
            freexl_close(book);
        ShowError(L"Can not open Excel File.", L"Error - OpenWorkBook( )");
        return FALSE;
    }
    m_book = book;
    m_sheetCount = sheets;
    m_errorCells = std::move(*errorCells);
    m_activeSheet = -1;
    m_path = path;
    return TRUE;
}

void CExcelWork::CloseWorkBook() {
    if (m_book)
        freexl_close(m_book);
    m_book = nullptr;
    m_sheetCount = 0;
    m_activeSheet = -1;
    m_errorCells.clear();
    m_path.Empty();
}

bool CExcelWork::SelectSheet(int sheet) {
    if (sheet < 1 || static_cast<unsigned>(sheet) > m_sheetCount)
        return false;
    if (m_activeSheet == sheet)
        return true;
    if (freexl_select_active_worksheet(m_book, static_cast<unsigned short>(sheet - 1)) != FREEXL_OK)
        return false;
    m_activeSheet = sheet;
    return true;
}

bool CExcelWork::ReadCell(int row, int column, CString &text) {
    text.Empty();
    if (row < 1 || row > kMaxRows || column < 0 || column >= kMaxColumns)
        return false;
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_book, &rows, &columns) != FREEXL_OK)
        return false;
    // Cells past the used part of the sheet are empty, as in the spreadsheet itself.
    if (static_cast<unsigned>(row) > rows || static_cast<unsigned>(column) >= columns)
        return true;
    // FreeXL gives an error cell as the number 1; it reads as empty, as an unreadable cell.
    if (m_errorCells.count({static_cast<unsigned>(m_activeSheet - 1), static_cast<unsigned>(row - 1),
                            static_cast<unsigned>(column)}))
        return true;
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(m_book, static_cast<unsigned>(row - 1), static_cast<unsigned short>(column),
                              &cell) != FREEXL_OK)
        return true; // an unreadable (error) cell reads as empty
    switch (cell.type) {
    case FREEXL_CELL_INT:
        text = FormatString(L"%d", cell.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        text = NumberText(cell.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        text = CString(cell.value.text_value);
        break;
    default:
        break;
    }
    text.Trim();
    return true;
}

CString CExcelWork::ReadExcelFile(CString &out, int sheet, int row, int column) {
    out.Empty();
    if (!m_book)
        return out; // nothing open: reads are empty, as on an empty driver
    if (!SelectSheet(sheet) || !ReadCell(row, column, out)) {
        out.Empty();
        ShowError(L"Could not get Excel Data.", L"Error - ReadExcelFile( )");
    }
    return out;
}

int CExcelWork::GetColumnCount() {
    if (!m_book)
        return 0;
    if (!SelectSheet(1)) {
        ShowError(L"Could not get Excel Data.", L"Error - GetColumnCount( )");
        return 0;
    }
    int c = 0;
    CString text;
    while (c < kMaxColumns && ReadCell(1, c, text) && !text.IsEmpty())
        ++c;
    return c;
}

int CExcelWork::GetRowCount() {
    if (!m_book)
        return 0;
    if (!SelectSheet(1)) {
        ShowError(L"Could not get Excel Data.", L"Error - GetRowCount( )");
        return 0;
    }
    int r = 0;
    CString text;
    while (r < kMaxRows && ReadCell(r + 1, 0, text) && !text.IsEmpty())
        ++r;
    return r;
}
