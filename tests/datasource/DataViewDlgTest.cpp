#include "datasource/DataViewDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "datasource/DataLink.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/HeadlessDialogWindow.h"
#include "tests/support/MdbVariant.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempDir.h"

// Control places read as x, y, width x height.
static void PrintTo(const CRect &r, std::ostream *os) {
    *os << r.left << ", " << r.top << ", " << r.Width() << " x " << r.Height();
}

namespace {

// The wait box as a record of what the browser asked of it. The user's Cancel can be
// scripted to come at a given Yield.
class FakeWaitBox : public datasource::IWaitBox {
public:
    explicit FakeWaitBox(std::function<void()> ended) : m_ended(std::move(ended)) {}
    void SetMessageText(const CString &text) override { message = text.str(); }
    void EnablePercentText(BOOL on) override { percent = on; }
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetPos(int p) override { positions.push_back(p); }
    void ShowProgress(bool show) override { progress = show; }
    void ShowCancel(bool show) override { cancel = show; }
    void ShowOk(bool show) override { ok = show; }
    void Yield() override {
        if (++yields == cancelAtYield)
            UserCloses();
        if (onYield)
            onYield(yields);
    }
    void End() override { endedByProgram = true; }
    void UserCloses() {
        endedByUser = true;
        m_ended();
    }

    std::wstring message;
    BOOL percent = FALSE;
    std::pair<int, int> range{0, 100};
    std::vector<int> positions;
    bool progress = true, cancel = true, ok = true;
    int yields = 0;
    int cancelAtYield = -1;
    std::function<void(int yields)> onYield; // what else happens while the toolkit runs
    bool endedByProgram = false, endedByUser = false;

private:
    std::function<void()> m_ended;
};

// The browser in a window without a display; the test reads and sets its controls and
// keeps the wait boxes it asked for.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        datasource::SetActiveViewCheck([this] { return activeView; });
        datasource::SetRecordChangedSink([this] { ++viewTold; });
        datasource::SetWaitBoxMaker([this](CWnd *, std::function<void()> onEnded) {
            boxes.push_back(std::make_unique<FakeWaitBox>(std::move(onEnded)));
            if (cancelAtYield > 0)
                boxes.back()->cancelAtYield = cancelAtYield;
            return boxes.back().get();
        });
        support::InstallHeadlessDialogWindows();
        ASSERT_TRUE(dlg.CreateWindow(nullptr));
        ASSERT_EQ(g_pDataViewDlg, &dlg);
    }
    void TearDown() override {
        datasource::SetActiveViewCheck(nullptr);
        datasource::SetRecordChangedSink(nullptr);
        datasource::SetWaitBoxMaker(nullptr);
    }
    // Loads through the Connect button, as the user does.
    void Connect(const std::string &path) {
        prompt.answers.push_back(CString(path).str());
        dlg.OnCommand(IDC_DV_CONNECT);
    }

    // The field rows' edits and labels, and the field choice's entries.
    std::vector<std::wstring> Rows(int (*id)(int)) const {
        std::vector<std::wstring> texts;
        for (int row = 0; dlg.Controls().Find(id(row)); ++row)
            texts.push_back(dlg.Controls().Text(id(row)).str());
        return texts;
    }
    std::vector<std::wstring> Edits() const { return Rows(&CDataViewDlg::FieldEditId); }
    std::vector<std::wstring> Labels() const { return Rows(&CDataViewDlg::FieldLabelId); }
    std::vector<std::wstring> Choices() const {
        std::vector<std::wstring> texts;
        if (const platform::ControlState *c = dlg.Controls().Find(IDC_DV_FIELD_LIST))
            for (const CString &item : c->items)
                texts.push_back(item.str());
        return texts;
    }
    std::wstring Counter() const { return dlg.Controls().Text(IDC_DV_COUNTER).str(); }
    std::wstring Path() const { return dlg.Controls().Text(IDC_DV_PATH).str(); }
    void Search(const std::wstring &text) { dlg.Controls().SetText(IDC_DV_SEARCH, text.c_str()); }
    void ChooseField(int index) { dlg.Controls().SetSelection(IDC_DV_FIELD_LIST, index); }
    std::wstring First() const { return Edits().empty() ? L"-" : Edits()[0]; }

    RecordingPrompt prompt;
    TempDir dir;
    std::vector<std::unique_ptr<FakeWaitBox>> boxes;
    int cancelAtYield = -1;
    CDataViewDlg dlg;
    bool activeView = true;
    int viewTold = 0;
};

struct Step {
    const char *command;
    int arg;
};

void RunStep(CDataViewDlg &dlg, const Step &s) {
    const std::string c = s.command;
    if (c == "first")
        dlg.OnFirst();
    if (c == "prev")
        dlg.OnPrev();
    if (c == "next")
        dlg.OnNext();
    if (c == "last")
        dlg.OnLast();
    if (c == "goto") {
        // The application message, sent to the browser's window.
        EXPECT_EQ(dlg.GetDialogWnd()->SendMessage(WM_GOTO_DATA_RECORD, static_cast<WPARAM>(s.arg)), 0);
    }
}

} // namespace

// Every record can be reached, for 0, 1 and 8 records of either kind; the counter shows the
// record's number of the count, and the print road's numbers agree.
TEST_F(Browser, NavigationReachesEveryRecord) {
    const std::vector<std::wstring> dbIds = {L"1", L"2", L"3", L"4", L"5", L"7", L"8", L"6"};
    const std::vector<std::wstring> names = {L"김민준", L"이서연", L"박지호", L"최수아",
                                             L"정우진", L"강하은", L"조예준", L"윤지우"};
    mdbtest::Variant one(dir.Path(), "one.mdb");
    one.KeepRecords(1);
    mdbtest::Variant none(dir.Path(), "none.mdb");
    none.KeepRecords(0);
    struct Source {
        std::string path;
        int records;
        std::vector<std::wstring> first; // field 0 of each record
        int linkCount;                   // what GetDataRecordCount answers: one more than the records
    } sources[] = {
        {mdbtest::SamplePath(), 8, dbIds, 9},
        {one.Path(), 1, {L"1"}, 2},
        {none.Path(), 0, {}, 1},
        {Fixture("records.xls"), 8, names, 9},
        {Fixture("UPPER.XLS"), 1, {L"X1"}, 2},
        {Fixture("headers_only.xls"), 0, {}, 1},
    };
    // Each step with the 1-based record it lands on for 8, 1 and 0 records.
    struct Expect {
        Step step;
        int at8, at1;
    } steps[] = {
        // clang-format off
        {{"first", 0}, 1, 1},
        {{"next", 0}, 2, 1},
        {{"next", 0}, 3, 1},
        {{"last", 0}, 8, 1},
        {{"next", 0}, 8, 1},
        {{"prev", 0}, 7, 1},
        {{"goto", 3}, 3, 1},
        {{"goto", 100}, 8, 1},
        {{"goto", 0}, 1, 1},
        {{"prev", 0}, 1, 1},
        {{"goto", 8}, 8, 1},
        {{"first", 0}, 1, 1},
        // clang-format on
    };
    for (const Source &s : sources) {
        SCOPED_TRACE(s.path);
        Connect(s.path);
        ASSERT_TRUE(dlg.IsSourceOpen());
        EXPECT_EQ(GetDataRecordCount(), s.linkCount);
        for (const Expect &e : steps) {
            SCOPED_TRACE(testing::Message() << e.step.command << " " << e.step.arg);
            const int told = viewTold;
            RunStep(dlg, e.step);
            EXPECT_EQ(viewTold, told + 1);
            const int at = s.records == 8 ? e.at8 : s.records == 1 ? e.at1 : 0;
            EXPECT_EQ(Counter(), FormatString(L"DataBase : %d/%d", at, s.records).str());
            if (at > 0) {
                EXPECT_EQ(First(), s.first[static_cast<size_t>(at - 1)]);
                EXPECT_EQ(GetCurrentRecordNumber(), at);
            } else {
                EXPECT_EQ(First(), L"");
            }
        }
    }
    EXPECT_TRUE(prompt.messages.empty());
}

// A database search shows the record it found, in the shown order: the sample's stored order
// (ids 1 2 3 4 5 7 8 6) is not its key order, where a detour through the key shows another.
TEST_F(Browser, DatabaseSearchShowsTheRecordFound) {
    Connect(mdbtest::SamplePath());
    ChooseField(1);
    Search(L"Jonas Maebe");
    const int told = viewTold;
    dlg.OnFind();
    EXPECT_EQ(viewTold, told + 1);
    EXPECT_EQ(Edits(), (std::vector<std::wstring>{L"6", L"Jonas Maebe", L"jmaebe@mail.dma.be"}));
    EXPECT_EQ(Counter(), L"DataBase : 8/8");
    EXPECT_EQ(GetFieldValueByName(L"username"), L"Jonas Maebe");

    ChooseField(0);
    Search(L"7");
    dlg.OnFind();
    EXPECT_EQ(Edits()[1], L"Peter Vreman");
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(boxes.empty()); // no wait box for a database

    Search(L"9");
    dlg.OnFind();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, L"데이터를 찾을 수 없습니다.");
    EXPECT_EQ(Edits()[1], L"Peter Vreman");
    EXPECT_EQ(viewTold, told + 2);
}

// A workbook search starts after the current row, compares without case, wraps past the
// last row to the first record and reaches the current row last.
TEST_F(Browser, WorkbookSearchWrapsAndReports) {
    Connect(Fixture("records.xls"));
    ASSERT_EQ(boxes.size(), 1u); // the loading box, ended by the program
    EXPECT_TRUE(boxes[0]->endedByProgram);
    EXPECT_EQ(boxes[0]->message, L"Loading Excel file.\r\nPlease Wait...");
    ChooseField(1); // 반: A B A C A B C B
    Search(L"a");
    const int rows[] = {4, 6, 2, 4};
    for (int row : rows) {
        dlg.OnFind();
        EXPECT_EQ(GetCurrentRecordNumber(), row - 1);
        FakeWaitBox &box = *boxes.back();
        EXPECT_EQ(box.message, L"Search complete.");
        EXPECT_TRUE(box.ok);
        EXPECT_FALSE(box.cancel);
        EXPECT_EQ(box.range, std::make_pair(0, 1));
        EXPECT_FALSE(box.endedByProgram); // up until the user presses OK
        box.UserCloses();
    }
    // From the last row: the search wraps to row 2.
    dlg.OnLast();
    ChooseField(0);
    Search(L"김민준");
    dlg.OnFind();
    EXPECT_EQ(GetCurrentRecordNumber(), 1);
    boxes.back()->UserCloses();

    // Nothing found: every record looked at once, the current one last, and the box says so.
    dlg.OnGoToRecord(5);
    const int told = viewTold;
    Search(L"없는 이름");
    dlg.OnFind();
    FakeWaitBox &box = *boxes.back();
    EXPECT_EQ(box.message, L"Can't find data.");
    EXPECT_EQ(box.positions, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(GetCurrentRecordNumber(), 5);
    EXPECT_EQ(viewTold, told);
    EXPECT_TRUE(prompt.messages.empty());
}

// Cancel ends the search where it is: no record changes and the box is not touched again.
TEST_F(Browser, WorkbookSearchStopsOnCancel) {
    Connect(Fixture("records.xls"));
    ChooseField(0);
    Search(L"윤지우"); // the last record
    cancelAtYield = 3;
    const int told = viewTold;
    dlg.OnFind();
    FakeWaitBox &box = *boxes.back();
    EXPECT_TRUE(box.endedByUser);
    EXPECT_EQ(box.yields, 3);
    EXPECT_EQ(box.message, L"Data Searching.\r\nPlease Wait...");
    EXPECT_EQ(GetCurrentRecordNumber(), 1);
    EXPECT_EQ(viewTold, told);
}

// Timer 3100 ends the wait box as the user's Cancel does, though from the program's side
// (the box is ended, not closed by the user), and stops itself; another timer changes nothing.
TEST_F(Browser, WaitBoxTimerEndsTheSearchAndStopsItself) {
    struct Case {
        UINT_PTR timer;
        bool stops;
    };
    // clang-format off
    const Case cases[] = {
        {CDataViewDlg::kWaitBoxTimer, true},
        {CDataViewDlg::kWaitBoxTimer + 1, false},
    };
    // clang-format on
    Connect(Fixture("records.xls"));
    ChooseField(0);
    Search(L"윤지우"); // the last record
    CWnd &window = *dlg.GetDialogWnd();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timer);
        dlg.OnFirst();
        const int told = viewTold;
        ASSERT_EQ(window.SetTimer(c.timer, 100), c.timer);
        const size_t before = boxes.size();
        datasource::SetWaitBoxMaker([&](CWnd *, std::function<void()> onEnded) {
            boxes.push_back(std::make_unique<FakeWaitBox>(std::move(onEnded)));
            boxes.back()->onYield = [&](int yields) {
                if (yields == 3)
                    window.SendMessage(WM_TIMER, c.timer);
            };
            return boxes.back().get();
        });
        dlg.OnFind();
        ASSERT_EQ(boxes.size(), before + 1);
        FakeWaitBox &box = *boxes.back();
        EXPECT_FALSE(box.endedByUser);
        if (c.stops) {
            EXPECT_TRUE(box.endedByProgram);
            EXPECT_EQ(box.yields, 3);
            EXPECT_EQ(box.message, L"Data Searching.\r\nPlease Wait...");
            EXPECT_EQ(GetCurrentRecordNumber(), 1);
            EXPECT_EQ(viewTold, told);
            EXPECT_FALSE(window.KillTimer(c.timer)) << "the timer still runs";
        } else {
            EXPECT_FALSE(box.endedByProgram);
            EXPECT_EQ(box.message, L"Search complete.");
            EXPECT_EQ(GetCurrentRecordNumber(), 8);
            EXPECT_TRUE(window.KillTimer(c.timer));
            box.UserCloses();
        }
    }

    // With no box up the timer only stops itself.
    window.SetTimer(CDataViewDlg::kWaitBoxTimer, 100);
    EXPECT_EQ(window.SendMessage(WM_TIMER, CDataViewDlg::kWaitBoxTimer), 0);
    EXPECT_FALSE(window.KillTimer(CDataViewDlg::kWaitBoxTimer));
    EXPECT_EQ(GetCurrentRecordNumber(), 8);
}

// A source never gets stuck open: a cancelled dialog and a foreign file change nothing;
// loading closes the source open before, whatever its kind; a failed load leaves nothing.
TEST_F(Browser, LoadingAndClosing) {
    Connect(Fixture("records.xls"));
    ASSERT_TRUE(dlg.IsSourceOpen());
    dlg.OnGoToRecord(3);

    prompt.answers.push_back(L""); // cancelled
    dlg.OnConnect();
    Connect(dir.File("notes.txt", "x"));
    Connect(dir.File("book.xlsx", "PK"));
    EXPECT_EQ(dlg.GetSourceKind(), datasource::kSourceExcel);
    EXPECT_EQ(GetDataSourceTag(), L"database:excel," + CString(Fixture("records.xls")).str() + L";");
    EXPECT_EQ(GetCurrentRecordNumber(), 3);
    EXPECT_EQ(Labels().size(), 6u);
    EXPECT_EQ(prompt.dialogs[0], L"MDB Files (*.mdb)|*.mdb|Excel Files (*.xls)|*.xls| / *.mdb");

    // A database from a Windows machine (upper-case extension) replaces the workbook.
    const std::string upper = dir.Path() + "/SAMPLE.MDB";
    std::filesystem::copy_file(mdbtest::SamplePath(), upper);
    Connect(upper);
    EXPECT_EQ(dlg.GetSourceKind(), datasource::kSourceMdb);
    EXPECT_EQ(dlg.Workbook().GetFilePath(), L"");
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"id", L"UserName", L"InstEmail"}));
    EXPECT_EQ(Choices(), Labels());
    EXPECT_EQ(Path(), CString(upper).str());
    EXPECT_EQ(GetDataRecordCount(), 9);

    // And a workbook replaces the database.
    Connect(Fixture("UPPER.XLS"));
    EXPECT_FALSE(dlg.Database().IsOpen());
    EXPECT_EQ(dlg.GetSourceKind(), datasource::kSourceExcel);
    EXPECT_EQ(GetFieldValueByName(L"CODE"), L"X1");

    // A database with only system tables is refused.
    mdbtest::Variant hidden(dir.Path(), "hidden.mdb");
    hidden.HideUserTable();
    Connect(hidden.Path());
    EXPECT_FALSE(dlg.IsSourceOpen());
    EXPECT_FALSE(dlg.Database().IsOpen());
    EXPECT_EQ(dlg.Workbook().GetFilePath(), L"");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, L"Could not get MDB Data.");
    EXPECT_TRUE(Labels().empty());
    EXPECT_TRUE(Choices().empty());
    EXPECT_EQ(Path(), L"");
    EXPECT_EQ(Counter(), L"DataBase : 0/0");
    EXPECT_EQ(GetDataRecordCount(), 0);

    // A damaged workbook: its message, nothing loaded.
    Connect(Fixture("damaged.xls"));
    EXPECT_FALSE(dlg.IsSourceOpen());
    EXPECT_EQ(prompt.messages.back().text, L"Can not open Excel File.");

    // Disconnect and the document's close both close by kind; the field rows, the field
    // choice and the path go with the source.
    const auto expectNothingShown = [this](const char *how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(dlg.IsSourceOpen());
        EXPECT_TRUE(Edits().empty());
        EXPECT_TRUE(Labels().empty());
        EXPECT_TRUE(Choices().empty());
        EXPECT_EQ(Path(), L"");
        EXPECT_EQ(Counter(), L"DataBase : 0/0");
    };
    Connect(mdbtest::SamplePath());
    ASSERT_TRUE(dlg.IsSourceOpen());
    CloseDataSource();
    EXPECT_FALSE(dlg.Database().IsOpen());
    EXPECT_EQ(GetDataSourceTag(), L"database:Unknown,;");
    expectNothingShown("database closed with the document");
    Connect(Fixture("records.xls"));
    ASSERT_EQ(Choices().size(), 6u);
    dlg.OnCommand(IDC_DV_DISCONNECT);
    EXPECT_EQ(dlg.Workbook().GetFilePath(), L"");
    expectNothingShown("workbook disconnected");
}

// Values holding "|" stay whole in the field rows; the link functions read the rows.
TEST_F(Browser, ValuesWithBarStayWhole) {
    mdbtest::Variant v(dir.Path());
    v.SetText(0, 1, "Michael|Van|Canneyt");
    Connect(v.Path());
    EXPECT_EQ(Edits()[1], L"Michael|Van|Canneyt");
    EXPECT_EQ(Edits()[2], L"Michael@tfdec1.fys.kuleuven.ac.be");
    EXPECT_EQ(GetFieldValueByName(L"InstEmail"), L"Michael@tfdec1.fys.kuleuven.ac.be");
    EXPECT_EQ(dlg.GetRecordText(0), L"1|Michael|Van|Canneyt|Michael@tfdec1.fys.kuleuven.ac.be|");
}

// Field names have no length limit: a 301-character header names its field whole.
TEST_F(Browser, LongFieldNamesStayWhole) {
    Connect(Fixture("long_header.xls"));
    const std::wstring name = std::wstring(300, L'H') + L"끝";
    ASSERT_EQ(Labels().size(), 2u);
    EXPECT_EQ(Labels()[0], name);
    EXPECT_EQ(Choices()[0], name);
    EXPECT_EQ(GetFieldValueByName(name.c_str()), L"value");
    EXPECT_EQ(GetFieldValueByName(L"short"), L"other");
    EXPECT_EQ(GetFieldValueByName(std::wstring(300, L'H').c_str()), L"");
}

// Without an active view a record change says so, by kind.
// The browser's own background is light blue while the skin is "Office 2003" (in any case);
// each paint asks, so it follows the skin with no call of its own. Its controls keep theirs.
TEST_F(Browser, BackgroundFollowsTheSkin) {
    CString skin = L"Classic";
    CDataViewDlg::SetSkinQuery([&skin] { return skin; });
    const std::pair<const wchar_t *, bool> cases[] = {
        // clang-format off
        {L"Classic", false},
        {L"office 2003", true},
        {L"Office XP", false},
        {L"OFFICE 2003", true},
        {L"Office 2007", false},
        {L"", false},
        // clang-format on
    };
    for (const auto &[name, blue] : cases) {
        skin = name;
        EXPECT_EQ(dlg.OnCtlColor(CTLCOLOR_DLG),
                  blue ? std::optional<COLORREF>(RGB(193, 210, 237)) : std::nullopt)
            << CString(name).ToUtf8();
    }
    EXPECT_EQ(dlg.OnCtlColor(CTLCOLOR_DLG + 2), std::nullopt); // a static control's colour
    CDataViewDlg::SetSkinQuery(nullptr);
    EXPECT_EQ(dlg.OnCtlColor(CTLCOLOR_DLG), std::nullopt);
}

TEST_F(Browser, NoActiveViewIsReported) {
    activeView = false;
    Connect(mdbtest::SamplePath());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, L"Could not get MDB Data.");
    EXPECT_EQ(prompt.messages[0].caption, L"Error");
    EXPECT_EQ(viewTold, 0);
    EXPECT_FALSE(OpenDataSourceFromTag(GetDataSourceTag()));
    Connect(Fixture("records.xls"));
    EXPECT_EQ(prompt.messages.back().text, L"Could not get Excel Data.");

    // With a view, a tag written by the browser opens the same source again.
    activeView = true;
    const CString tag = GetDataSourceTag();
    dlg.OnDisconnect();
    EXPECT_TRUE(OpenDataSourceFromTag(tag));
    EXPECT_EQ(dlg.GetSourcePath(), CString(Fixture("records.xls")));
}

// The browser places its controls for the size its window tells it: the upper controls from
// the top, the lower ones on the bottom edge, the field rows 25 pixels apart; the search
// text, the field edits, the path box and the separator take the width that is left. Rows
// made later take the size the browser has, and follow the next size.
TEST_F(Browser, ControlsStandWhereTheSizeHookPutsThem) {
    const auto place = [this](int id) {
        const platform::ControlState *c = dlg.Controls().Find(id);
        return c && c->place ? *c->place : CRect(-1, -1, -1, -1);
    };
    const auto rect = [](int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); };
    dlg.OnSize(600, 400);
    Connect(mdbtest::SamplePath());
    struct Case {
        const char *what;
        int id;
        CRect at;
    } cases[] = {
        {"field choice", IDC_DV_FIELD_LIST, rect(0, 10, 100, 20)},
        {"search text", IDC_DV_SEARCH, rect(105, 10, 420, 20)},
        {"find", IDC_DV_FIND, rect(530, 10, 60, 20)},
        {"first", IDC_DV_FIRST, rect(0, 40, 60, 20)},
        {"last", IDC_DV_LAST, rect(195, 40, 60, 20)},
        {"label of row 0", CDataViewDlg::FieldLabelId(0), rect(0, 70, 100, 20)},
        {"edit of row 2", CDataViewDlg::FieldEditId(2), rect(110, 120, 490, 20)},
        {"path box", IDC_DV_PATH, rect(0, 273, 595, 20)},
        {"connect", IDC_DV_CONNECT, rect(0, 300, 130, 24)},
        {"disconnect", IDC_DV_DISCONNECT, rect(150, 300, 130, 24)},
        {"separator", IDC_DV_SEPARATOR, rect(0, 330, 595, 3)},
        {"LED", IDC_DV_LED, rect(175, 347, 48, 48)},
        {"counter", IDC_DV_COUNTER, rect(0, 375, 170, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place(c.id), c.at);
    }

    dlg.OnSize(800, 300);
    EXPECT_EQ(place(CDataViewDlg::FieldEditId(1)), rect(110, 95, 690, 20));
    EXPECT_EQ(place(IDC_DV_COUNTER), rect(0, 275, 170, 20));

    // A field name the window finds wider than the choice widens it, and the search text
    // moves over, keeping 100 pixels; the find button stays.
    const struct {
        int needed, cx;
        CRect choice, search;
    } widths[] = {
        {140, 600, rect(0, 10, 140, 20), rect(145, 10, 380, 20)},
        {60, 600, rect(0, 10, 100, 20), rect(105, 10, 420, 20)},
        {1000, 600, rect(0, 10, 420, 20), rect(425, 10, 100, 20)},
        {140, 250, rect(0, 10, 100, 20), rect(105, 10, 70, 20)},
    };
    for (const auto &w : widths) {
        SCOPED_TRACE(testing::Message() << w.needed << " px needed, " << w.cx << " px wide");
        dlg.Controls()[IDC_DV_FIELD_LIST].fitWidth = w.needed;
        dlg.OnSize(w.cx, 300);
        EXPECT_EQ(place(IDC_DV_FIELD_LIST), w.choice);
        EXPECT_EQ(place(IDC_DV_SEARCH), w.search);
        EXPECT_EQ(place(IDC_DV_FIND), rect(w.cx - 70, 10, 60, 20));
    }
}
