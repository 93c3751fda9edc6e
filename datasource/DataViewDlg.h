// CDataViewDlg: the record browser. It opens one data source, an .mdb database
// (CDaoManager) or an .xls workbook (CExcelWork), shows one record at a time in its field
// rows, steps through the records, searches a chosen field and tells the active view when
// the current record changes. Its windows are reached through an IDataViewPeer, so all of
// this runs without a display; the data-link functions read it through g_pDataViewDlg.
#pragma once

#include <vector>

#include "datasource/DaoManager.h"
#include "datasource/DataViewPeer.h"
#include "datasource/ExcelWork.h"
#include "platform/MfcString.h"
#include "platform/Types.h"

namespace datasource {
// The browser's source kinds; any other value means no source kind.
constexpr int kSourceExcel = 0;
constexpr int kSourceMdb = 1;
constexpr int kSourceOther = 100;
} // namespace datasource

class CDataViewDlg {
public:
    explicit CDataViewDlg(datasource::IDataViewPeer *peer = nullptr);
    virtual ~CDataViewDlg();
    CDataViewDlg(const CDataViewDlg &) = delete;
    CDataViewDlg &operator=(const CDataViewDlg &) = delete;

    // Makes this the live browser (g_pDataViewDlg).
    void OnInitDialog();
    // The window is going: the source is closed.
    void OnDestroy();

    // What the data-link functions ask.
    // The browser counts as present only while its window exists.
    virtual BOOL HasWindow() const;
    virtual int GetSourceKind() const { return m_kind; }
    // The open workbook's or database's path; empty for other kinds and when nothing is loaded.
    virtual CString GetSourcePath() const;
    // Each loader first closes whatever source is open.
    virtual BOOL LoadExcel(const CString &path);
    virtual BOOL LoadMdb(const CString &path);
    virtual void CloseExcel();
    virtual void CloseMdb();
    // The current record's text of the named field (case-insensitive); empty when none.
    virtual CString GetFieldValue(const CString &name);
    // Records plus one, for either kind (a workbook's rows with its header row).
    virtual int GetRecordCount();
    virtual BOOL IsSourceOpen() { return m_loaded; }
    // Workbook: the sheet row (row 1 holds the headers); database: the 0-based record index.
    virtual int GetCurrentRecord();

    // Commands of the browser's buttons.
    void OnConnect();
    void OnDisconnect();
    void OnFirst();
    void OnPrev();
    void OnNext();
    void OnLast();
    void OnFind();
    // Workbook: row wParam + 1; database: index wParam - 1 (so wParam counts records from 1).
    LRESULT OnGoToRecord(WPARAM wParam);

    // The record text of record n (database) or data row n (workbook: sheet row n + 2),
    // each value followed by "|"; the field rows show the values.
    CString GetRecordText(int n);

    CDaoManager &Database() { return m_database; }
    CExcelWork &Workbook() { return m_workbook; }

private:
    void ShowRecord(int n);
    void ShowCounter();
    void NotifyRecordChanged();
    void MoveTo(int current);
    void CloseSource();
    void ClearFields();
    void AddField(int index, const CString &name);
    datasource::IWaitBox *StartWaitBox();
    void EndWaitBox();

    datasource::IDataViewPeer *m_peer;
    CDaoManager m_database;
    CExcelWork m_workbook;
    int m_fieldCount = 0; // workbook: columns; database: fields
    int m_rowCount = 0;   // workbook: sheet rows, the header row included; database: records
    int m_current = 0;  // workbook: sheet row; database: 0-based record index
    int m_waitEnded = 0;
    int m_kind = datasource::kSourceExcel;
    CString m_table;
    CString m_databasePath;
    CString m_keyField;
    std::vector<CString> m_fieldNames;
    BOOL m_loaded = FALSE;
    datasource::IWaitBox *m_waitBox = nullptr;
};

// The one live record browser, or null.
extern CDataViewDlg *g_pDataViewDlg;
