/*
 * Tests the free functions that link labels to the data browser dialog. They reach the browser
 * only through the global g_pDataViewDlg, and only while its window exists; opening from a tag
 * also needs the active-view check to answer true. FakeBrowser stands in for the dialog: it
 * returns answers the test sets and records each loader and close call, so a test can check which
 * calls a function made. SetUp installs the view check and headless windows, creates the browser
 * window, and leaves the global null until Install. TearDown resets both, so no test sees another
 * test's browser.
 */
#include "datasource/DataLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessDialogWindow.h"

namespace {

// A browser whose answers the test sets and whose loader and close calls it records.
class FakeBrowser : public CDataViewDlg {
public:
    // The kind decides which loader or closer the free functions call.
    int kind = datasource::kSourceMdb;
    CString path;
    int current = 0;
    int count = 0;
    BOOL open = FALSE;
    BOOL loadResult = TRUE;
    // Holds each loader and close call in order, with the path included for loaders.
    std::vector<std::wstring> calls;

    int GetSourceKind() const override { return kind; }
    CString GetSourcePath() const override { return path; }
    BOOL LoadExcel(const CString &p) override {
        calls.push_back(L"LoadExcel " + p.str());
        return loadResult;
    }
    BOOL LoadMdb(const CString &p) override {
        calls.push_back(L"LoadMdb " + p.str());
        return loadResult;
    }
    void CloseExcel() override { calls.push_back(L"CloseExcel"); }
    void CloseMdb() override { calls.push_back(L"CloseMdb"); }
    // Echoes the field name, so a test can see the name was passed through unchanged.
    CString GetFieldValue(const CString &name) override { return L"value of " + name; }
    int GetRecordCount() override { return count; }
    BOOL IsSourceOpen() override { return open; }
    int GetCurrentRecord() override { return current; }
};

class DataLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads activeView through this, so a test can change the answer between calls.
        datasource::SetActiveViewCheck([this] { return activeView; });
        support::InstallHeadlessDialogWindows();
        // The window must exist, because a browser without one is treated as absent.
        ASSERT_TRUE(browser.CreateWindow(nullptr));
        g_pDataViewDlg = nullptr; // live only where a test installs it
    }
    void TearDown() override {
        g_pDataViewDlg = nullptr;
        datasource::SetActiveViewCheck(nullptr);
    }
    void Install() { g_pDataViewDlg = &browser; }

    FakeBrowser browser;
    bool activeView = true;
};

} // namespace

// Without a live browser (none at all, or one whose window is gone) every function answers
// as if no source were open.
TEST_F(DataLink, NoBrowserAnswers) {
    // The window is gone but the fake still answers as open with 7 records, so any non-empty
    // answer below would show the dead browser was used.
    browser.DestroyWindow();
    browser.open = TRUE;
    browser.count = 7;
    browser.current = 4;
    browser.path = L"C:\\data\\list.mdb";
    for (CDataViewDlg *b : {static_cast<CDataViewDlg *>(nullptr), static_cast<CDataViewDlg *>(&browser)}) {
        SCOPED_TRACE(b ? "browser without window" : "no browser");
        g_pDataViewDlg = b;
        // With no source, the kind reads Unknown and the path is empty. The magnetic tag keeps its
        // four empty fields.
        EXPECT_EQ(GetDataSourceTag(), L"database:Unknown,;");
        EXPECT_FALSE(OpenDataSourceFromTag(L"database:mdb,a.mdb;"));
        CloseDataSource();
        EXPECT_EQ(GetFieldValueByName(L"name"), L"");
        EXPECT_EQ(GetDataRecordCount(), 0);
        EXPECT_FALSE(IsDataSourceOpen());
        EXPECT_EQ(GetCurrentRecordNumber(), 0);
        EXPECT_EQ(GetMagneticTag(), L"magnetic:,,,;");
    }
    // No loader or closer ran in either case.
    EXPECT_TRUE(browser.calls.empty());
}

TEST(DataLinkPlaceholders, TextsComeBackAsWritten) {
    // Each text comes back unchanged, whether or not its percent signs pair up around a name.
    for (const wchar_t *t : {L"", L"%", L"%%", L"%%%", L"100%", L"%name%", L"50%% off", L"%%x", L"%open",
                             L"%a%b%", L"%%x%", L"가%이름%나", L"no placeholder"}) {
        EXPECT_EQ(ProcessFieldPlaceholders(t), t);
    }
}

TEST_F(DataLink, RecordNumberByKind) {
    Install();
    struct Case {
        int kind;
        int current;
        int number;
    } cases[] = {
        {datasource::kSourceMdb, 0, 1},
        {datasource::kSourceMdb, 4, 5},
        {datasource::kSourceMdb, -3, 1},
        {datasource::kSourceExcel, 2, 1},
        {datasource::kSourceExcel, 9, 8},
        {datasource::kSourceExcel, 0, 1},
        {100, 5, 1},
    };
    // MDB gives current + 1, Excel gives current - 1, and both are floored at 1, as is any unknown
    // kind. So MDB -3 gives 1 and Excel 2 gives 1.
    for (const Case &c : cases) {
        browser.kind = c.kind;
        browser.current = c.current;
        EXPECT_EQ(GetCurrentRecordNumber(), c.number) << "kind " << c.kind << " current " << c.current;
    }
}

TEST_F(DataLink, SourceTagNamesTheKindByThePathsEnding) {
    Install();
    struct Case {
        const wchar_t *path;
        const wchar_t *tag;
    } cases[] = {
        {L"/home/u/list.XLS", L"database:excel,/home/u/list.XLS;"},
        {L"/home/u/list.mdb", L"database:mdb,/home/u/list.mdb;"},
        {L"/home/u/list.csv", L"database:Unknown,/home/u/list.csv;"},
        {L"a,b;c.mdb", L"database:mdb,a\\commab\\semicolonc.mdb;"},
        {L"", L"database:Unknown,;"},
    };
    // The kind word comes from the path's ending, case-insensitively, even though the browser
    // stays MDB. Commas and semicolons in the path are escaped so the tag's own separators stay
    // unambiguous.
    for (const Case &c : cases) {
        browser.path = c.path;
        EXPECT_EQ(GetDataSourceTag(), c.tag);
    }
}

// The tag's own kind word is read, but the loader is the one of the browser's current kind.
TEST_F(DataLink, OpenFromTag) {
    Install();
    struct Case {
        const wchar_t *tag;
        int browserKind;
        bool view;
        BOOL result;
        const wchar_t *call; // nullptr: no loader runs
    } cases[] = {
        {L"database:mdb,/d/a.mdb;", datasource::kSourceMdb, true, TRUE, L"LoadMdb /d/a.mdb"},
        {L" database : excel,/d/a.xls; ", datasource::kSourceExcel, true, TRUE, L"LoadExcel /d/a.xls"},
        {L"database:excel,/d/a.xls;", datasource::kSourceMdb, true, TRUE, L"LoadMdb /d/a.xls"},
        {L"database:mdb,a\\commab.mdb;", datasource::kSourceMdb, true, TRUE, L"LoadMdb a,b.mdb"},
        // Without the closing semicolon the path loses its last character.
        {L"database:excel,a.xls", datasource::kSourceExcel, true, TRUE, L"LoadExcel a.xl"},
        {L"Database:mdb,a.mdb;", datasource::kSourceMdb, true, FALSE, nullptr},
        {L"database:mdb,a.mdb,b;", datasource::kSourceMdb, true, FALSE, nullptr},
        {L"database:mdb;", datasource::kSourceMdb, true, FALSE, nullptr},
        {L"database:/x:y.mdb;", datasource::kSourceMdb, true, FALSE, nullptr},
        {L"", datasource::kSourceMdb, true, FALSE, nullptr},
        {L"database:mdb,a.mdb;", 100, true, FALSE, nullptr},
        {L"database:mdb,a.mdb;", datasource::kSourceMdb, false, FALSE, nullptr},
    };
    // Spaces around the tag and its parts are accepted, but the prefix word is case-sensitive. A
    // tag needs exactly a kind and a path joined by one comma, and escaped commas are restored in
    // the path. An unknown browser kind or an inactive view loads nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(CString(c.tag).ToUtf8());
        browser.calls.clear();
        browser.kind = c.browserKind;
        activeView = c.view;
        EXPECT_EQ(OpenDataSourceFromTag(c.tag), c.result);
        if (c.call) {
            ASSERT_EQ(browser.calls.size(), 1u);
            EXPECT_EQ(browser.calls[0], c.call);
        } else {
            EXPECT_TRUE(browser.calls.empty());
        }
    }
    browser.calls.clear();
    browser.loadResult = FALSE;
    activeView = true;
    // A loader that fails makes the open fail after its one call.
    EXPECT_FALSE(OpenDataSourceFromTag(L"database:mdb,a.mdb;"));
    EXPECT_EQ(browser.calls.size(), 1u);
}

TEST_F(DataLink, LiveBrowserAnswersPassThrough) {
    Install();
    browser.count = 12;
    browser.open = TRUE;
    // Counts, open state and field values come straight from a live browser.
    EXPECT_EQ(GetDataRecordCount(), 12);
    EXPECT_TRUE(IsDataSourceOpen());
    EXPECT_EQ(GetFieldValueByName(L"Name"), L"value of Name");
    // The magnetic tag stays empty even with a live browser.
    EXPECT_EQ(GetMagneticTag(), L"magnetic:,,,;");

    for (int kind : {datasource::kSourceExcel, datasource::kSourceMdb, 100}) {
        browser.calls.clear();
        browser.kind = kind;
        // Close calls the closer for the browser's current kind, and nothing for an unknown kind.
        CloseDataSource();
        std::vector<std::wstring> expected;
        if (kind == datasource::kSourceExcel)
            expected = {L"CloseExcel"};
        if (kind == datasource::kSourceMdb)
            expected = {L"CloseMdb"};
        EXPECT_EQ(browser.calls, expected) << "kind " << kind;
    }
}
