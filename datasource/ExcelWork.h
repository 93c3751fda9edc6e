// CExcelWork: one .xls workbook read as a table of records, read-only, through FreeXL. Cells
// are read by sheet number, 1-based row and 0-based column, as trimmed text. No spreadsheet
// program is started: the start and quit steps do nothing. .xlsx files are not read.
#pragma once

#include <set>

#include "datasource/BiffErrorCells.h"

#include "platform/MfcString.h"
#include "platform/Types.h"

class CExcelWork {
public:
    CExcelWork();
    explicit CExcelWork(const CString &path);
    ~CExcelWork();
    CExcelWork(const CExcelWork &) = delete;
    CExcelWork &operator=(const CExcelWork &) = delete;

    void InitApp();
    void QuitApp();
    void Shutdown();

    // FALSE without a message for a name not ending in ".xls" (in any case); FALSE after an
    // error box for a file that cannot be read as a workbook.
    BOOL OpenWorkBook(const CString &path);
    void CloseWorkBook();
    // The cell's text, trimmed; empty for an empty or error cell. Also stored in out.
    CString ReadExcelFile(CString &out, int sheet, int row, int column);
    // Consecutive filled cells of row 1 from A1.
    int GetColumnCount();
    // Consecutive filled cells of column A from A1, the header cell included.
    int GetRowCount();
    CString GetFilePath() const { return m_path; }

private:
    bool SelectSheet(int sheet);
    // Reads without a message; false when the cell lies outside the sheet's grid.
    bool ReadCell(int row, int column, CString &text);

    const void *m_book = nullptr;
    unsigned m_sheetCount = 0;
    int m_activeSheet = -1;
    std::set<datasource::CellPosition> m_errorCells;
    CString m_path;
};
