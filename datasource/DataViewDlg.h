// CDataViewDlg: the record browser (template 157, a child of its bar). It opens one data
// source, an .mdb database (CDaoManager) or an .xls workbook (CExcelWork), shows one record
// at a time in its field rows, steps through the records, searches a chosen field and tells
// the active view when the current record changes. Its controls are dialog state, so all of
// this runs without a display; the data-link functions read it through g_pDataViewDlg.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "datasource/DaoManager.h"
#include "datasource/ExcelWork.h"
#include "datasource/WaitBox.h"
#include "platform/Dialog.h"
#include "platform/MfcString.h"
#include "platform/Types.h"
#include "platform/Wnd.h"

// Sent to the browser's window to show a record: wParam counts the records from 1 (see
// CDataViewDlg::OnGoToRecord).
constexpr UINT WM_GOTO_DATA_RECORD = 0x8002;

namespace datasource {
// The browser's source kinds; any other value means no source kind.
constexpr int kSourceExcel = 0;
constexpr int kSourceMdb = 1;
constexpr int kSourceOther = 100;
} // namespace datasource

// Control ids of dialog 157.
enum : int {
    IDD_DATA_VIEW = 157,
    IDC_DV_CONNECT = 1095,
    IDC_DV_FIRST = 1117,
    IDC_DV_PREV = 1118,
    IDC_DV_NEXT = 1119,
    IDC_DV_LAST = 1120,
    IDC_DV_FIND = 1121,
    IDC_DV_FIELD_LIST = 1132,
    IDC_DV_SEARCH = 1133,
    IDC_DV_DISCONNECT = 1137,
    IDC_DV_PATH = 1156,
    IDC_DV_COUNTER = 1167,
    IDC_DV_LED = 1170,
    IDC_DV_SEPARATOR = 1172,
};

class CDataViewDlg : public CDialog {
public:
    CDataViewDlg();
    // The window goes first, so that the source is closed while the browser is whole.
    ~CDataViewDlg() override;

    // Makes this the live browser (g_pDataViewDlg).
    void OnInitDialog() override;
    // The window is going: the source is closed.
    void OnDestroy() override;
    void OnSize(int cx, int cy) override;
    void OnCommand(int id) override;
    // Enter in the search text runs Find.
    bool OnEnterKey(int id) override;
    // Escape does nothing: the browser is part of its bar, with nothing to close.
    void OnCancel() override {}
    // WM_GOTO_DATA_RECORD runs OnGoToRecord, WM_TIMER OnTimer.
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Timer kWaitBoxTimer (which nothing in the program sets) stops itself and ends the wait
    // box as the user's OK or Cancel does: a search under way stops at its next record.
    void OnTimer(UINT_PTR id);
    static constexpr UINT_PTR kWaitBoxTimer = 3100;
    // The browser's background: light blue while the application's skin is "Office 2003" (in
    // any case), the toolkit's own otherwise. Asked at every paint, so a skin change shows at
    // the next one.
    std::optional<COLORREF> OnCtlColor(UINT ctlColor) override;
    // Where the browser learns the application's current skin name.
    static void SetSkinQuery(std::function<CString()> query);

    // What the data-link functions ask.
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

    // The field rows, one per field: an edit and its label, made at run time.
    int GetFieldRowCount() const { return static_cast<int>(m_fieldRows.size()); }
    static constexpr int FieldEditId(int row) { return kFieldRowIds + 2 * row; }
    static constexpr int FieldLabelId(int row) { return kFieldRowIds + 2 * row + 1; }

    CDaoManager &Database() { return m_database; }
    CExcelWork &Workbook() { return m_workbook; }

private:
    // Above every id of the template.
    static constexpr int kFieldRowIds = 20000;

    // One field row: the field's edit and its label, controls made at run time, and the
    // field's name (whole, however long a workbook's header is).
    struct _stControl {
        int editId;
        int labelId;
        CString name;
    };

    void PlaceControls();
    void PlaceFieldRow(int row);
    void ShowRecord(int n);
    void ShowCounter();
    void NotifyRecordChanged();
    void MoveTo(int current);
    void CloseSource();
    void CreateFieldControls(const CString &name, int index);
    void DeleteFieldControls();
    datasource::IWaitBox *StartWaitBox();
    void EndWaitBox();

    CDaoManager m_database;
    CExcelWork m_workbook;
    int m_fieldCount = 0; // workbook: columns; database: fields
    int m_rowCount = 0;   // workbook: sheet rows, the header row included; database: records
    int m_current = 0;    // workbook: sheet row; database: 0-based record index
    int m_waitEnded = 0;
    int m_kind = datasource::kSourceExcel;
    CString m_table;
    CString m_databasePath;
    CString m_keyField;
    std::vector<std::unique_ptr<_stControl>> m_fieldRows;
    BOOL m_loaded = FALSE;
    datasource::IWaitBox *m_waitBox = nullptr;
    int m_cx = 0; // the client area the controls are placed in
    int m_cy = 0;
};

// The one live record browser, or null.
extern CDataViewDlg *g_pDataViewDlg;
