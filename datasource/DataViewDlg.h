// CDataViewDlg: the record browser as the data-link functions see it. The browser window
// (over the database and workbook readers) implements this; until it exists nothing is
// ever constructed and g_pDataViewDlg stays null.
#pragma once

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace datasource {
// The browser's source kinds; any other value means no source kind.
constexpr int kSourceExcel = 0;
constexpr int kSourceMdb = 1;
} // namespace datasource

class CDataViewDlg {
public:
    virtual ~CDataViewDlg() = default;

    // The browser counts as present only while its window exists.
    virtual BOOL HasWindow() const = 0;
    virtual int GetSourceKind() const = 0;
    // The open workbook's or database's path; empty for other kinds and when nothing is loaded.
    virtual CString GetSourcePath() const = 0;
    virtual BOOL LoadExcel(const CString &path) = 0;
    virtual BOOL LoadMdb(const CString &path) = 0;
    virtual void CloseExcel() = 0;
    virtual void CloseMdb() = 0;
    // The current record's text of the named field (case-insensitive); empty when none.
    virtual CString GetFieldValue(const CString &name) = 0;
    virtual int GetRecordCount() = 0;
    virtual BOOL IsSourceOpen() = 0;
    // Workbook: the sheet row (row 1 holds the headers); database: the 0-based record index.
    virtual int GetCurrentRecord() = 0;
};

// The one live record browser, or null.
extern CDataViewDlg *g_pDataViewDlg;
