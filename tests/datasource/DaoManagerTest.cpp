/*
 * Checks the MDB database reader, read through libmdb, against a sample file and against copies of
 * it that a variant helper alters. It covers tables, fields, values in stored order, the three
 * searches, NULL, date and binary text, code page 949 text, and refusals of files that are no
 * database. Each test gets a fresh temporary folder, a recording prompt whose messages it reads,
 * and a closed manager. Failures are checked both by the return value and by exactly one error
 * message that names the reason and the path. A free test checks the text given for every variant
 * type.
 */
#include "datasource/DaoManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/TextCodec.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/MdbVariant.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempDir.h"

namespace {

// This is the sample's only user table. Names are matched exactly, so every lookup spells it with
// this case.
const wchar_t *const kTable = L"FPdev";

class DaoManagerTest : public ::testing::Test {
protected:
    // Turns a narrow path into the manager's string type. The sample and temp-folder helpers hand
    // out paths as std::string.
    CString Path(const std::string &p) { return CString(p); }
    RecordingPrompt prompt;
    // Members are destroyed in reverse order, so db goes before dir and prompt.
    TempDir dir;
    CDaoManager db;
};

} // namespace

// The sample database: its one user table, fields, count and every value in stored order.
TEST_F(DaoManagerTest, ReadsTheSampleInStoredOrder) {
    ASSERT_TRUE(db.Open(Path(mdbtest::SamplePath())));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetFirstUserTableName(), kTable);
    EXPECT_GT(db.GetTableDefCount(), 1); // the system tables count too
    ASSERT_EQ(db.GetFieldCount(kTable), 3);
    EXPECT_EQ(db.GetFieldName(kTable, 0), L"id");
    EXPECT_EQ(db.GetFieldName(kTable, 1), L"UserName");
    EXPECT_EQ(db.GetFieldName(kTable, 2), L"InstEmail");
    EXPECT_EQ(db.GetQueryRecordCount(kTable), 8);

    // These are in stored order, not id order: the sample holds id 6 after 8, so row 5 reads 7 and
    // row 7 reads 6.
    const wchar_t *ids[] = {L"1", L"2", L"3", L"4", L"5", L"7", L"8", L"6"};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(db.GetValue(kTable, r, 0), ids[r]) << r;
    EXPECT_EQ(db.GetValue(kTable, 7, 1), L"Jonas Maebe");
    // The joined text ends every field with a bar, so three fields give three bars, including a
    // trailing one.
    EXPECT_EQ(db.GetRecordText(kTable, 0, 3), L"1|Michael Van Canneyt|Michael@tfdec1.fys.kuleuven.ac.be|");
    EXPECT_EQ(db.GetRecordValues(kTable, 4, 3),
              (std::vector<CString>{L"5", L"Pierre Muller", L"muller@europe.u-strasbg.fr"}));

    // Past the records, past the fields, or a table that is not there: empty, no message.
    EXPECT_EQ(db.GetValue(kTable, 8, 0), L"");
    // A negative row is out of range just like one past the end.
    EXPECT_EQ(db.GetValue(kTable, -1, 0), L"");
    EXPECT_EQ(db.GetValue(kTable, 0, 3), L"");
    // Asking for four fields on a three-field table gives the same text as three: a field that is
    // not there adds nothing, not even a bar.
    EXPECT_EQ(db.GetRecordText(kTable, 0, 4), L"1|Michael Van Canneyt|Michael@tfdec1.fys.kuleuven.ac.be|");
    EXPECT_EQ(db.GetFieldCount(L"fpdev"), 0); // names are exact
    // The whole string is taken as one table name that no table has, so the count is 0.
    EXPECT_EQ(db.GetQueryRecordCount(L"FPdev; drop table FPdev"), 0);
    EXPECT_TRUE(prompt.messages.empty());

    // After Close, every query answers empty rather than failing.
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GetQueryRecordCount(kTable), 0);
    EXPECT_EQ(db.GetFirstUserTableName(), L"");
}

// The three searches over a real column with duplicates (ids 1, 2, 1, 4, 5, 1, 8, 6).
TEST_F(DaoManagerTest, SearchesFindTheRightDuplicate) {
    // This is a copy of the sample with rows 2 and 5 set to id 1, so id 1 matches three times.
    mdbtest::Variant v(dir.Path());
    v.SetId(2, 1);
    v.SetId(5, 1);
    ASSERT_TRUE(db.Open(Path(v.Path())));
    struct Case {
        const wchar_t *text;
        int n;
        int index, number;
    } cases[] = {
        // clang-format off
        {L"1", 0, 0, 9}, // FindRecordNumber counts n from 1: n = 0 never stops
        {L"1", 1, 2, 1},
        {L"1", 2, 5, 3},
        {L"1", 3, 8, 6},
        {L"1", 4, 8, 9},
        {L"6", 0, 7, 9},
        {L"6", 1, 8, 8},
        {L"9", 0, 8, 9},
        {L"", 0, 8, 9},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.text).ToUtf8() << " n=" << c.n);
        // FindRecordIndex counts n from 0 and gives a 0-based row, or the record count 8 when
        // there is no such match. For "1" with n = 2 it passes the matches at rows 0 and 2 and
        // stops at row 5.
        EXPECT_EQ(db.FindRecordIndex(c.text, kTable, 0, c.n), c.index);
        // FindRecordNumber gives a 1-based number, or the count plus one, 9, when nothing matches.
        // With n = 2 it stops at the second match, row 2, which is number 3.
        EXPECT_EQ(db.FindRecordNumber(c.text, kTable, 0, c.n), c.number);
    }
    // FindRecord gives the 1-based number of the first match. Id 1 at row 0 gives 1, id 8 at row 6
    // gives 7, and no match gives 9.
    EXPECT_EQ(db.FindRecord(L"1", kTable, 0), 1);
    EXPECT_EQ(db.FindRecord(L"8", kTable, 0), 7);
    EXPECT_EQ(db.FindRecord(L"9", kTable, 0), 9);
    EXPECT_EQ(db.FindRecord(L"Jonas Maebe", kTable, 1), 8);
    EXPECT_EQ(db.FindRecord(L"jonas maebe", kTable, 1), 9); // exact, case-sensitive
    EXPECT_TRUE(prompt.messages.empty());

    // A search on a table that is not there reports it and gives the counter reached.
    EXPECT_EQ(db.FindRecordIndex(L"1", L"Missing", 0, 0), 0);
    // The failed search shows one message, with the error icon.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].style, MB_ICONERROR);
}

// NULL is told from empty text by the null bitmap; dates and binary fields by their type.
TEST_F(DaoManagerTest, RecordTextWithNullDateAndBinary) {
    // Row 0 gets a date in column 0, NULL in column 1 and a binary column 2, so one joined text
    // checks all three renderings. Row 1 gets blanks in column 1.
    mdbtest::Variant v(dir.Path());
    v.SetColumnType(0, MDB_DATETIME, 8);
    v.SetFixedBytes(0, {0x00, 0x00, 0x00, 0x00, 0xA0, 0x26, 0xE6, 0x40}); // 45365.0: 14 March 2024
    v.SetNull(0, 1);
    v.SetColumnType(2, MDB_BINARY, 255);
    v.SetText(1, 1, std::string(16, ' ')); // blanks stay: only NULL reads "NULL"
    ASSERT_TRUE(db.Open(Path(v.Path())));
    // The date prints as two-digit month, day and year separated by spaces. The binary column
    // prints its variant type, not its bytes.
    EXPECT_EQ(db.GetRecordText(kTable, 0, 3), L"03 14 24|NULL|Array of VT_UI1|");
    EXPECT_EQ(db.GetValue(kTable, 1, 1), CString(std::wstring(16, L' ')));
    // The search compares the rendered text, so the word NULL finds row 0, which is number 1.
    EXPECT_EQ(db.FindRecord(L"NULL", kTable, 1), 1);
}

// A value holding "|" stays whole in the list form; the joined text keeps its old shape.
TEST_F(DaoManagerTest, ValueWithBarStaysWholeInTheList) {
    mdbtest::Variant v(dir.Path());
    // Row 0's name field holds two bars, so the joined text has five bars while the list still has
    // three values.
    v.SetText(0, 1, "Michael|Van|Canneyt");
    ASSERT_TRUE(db.Open(Path(v.Path())));
    EXPECT_EQ(db.GetRecordValues(kTable, 0, 3)[1], L"Michael|Van|Canneyt");
    EXPECT_EQ(db.GetRecordText(kTable, 0, 3), L"1|Michael|Van|Canneyt|Michael@tfdec1.fys.kuleuven.ac.be|");
}

// Jet3 text in code page 949 reads as Korean, whatever the environment asks libmdb for.
TEST_F(DaoManagerTest, KoreanCodePage949) {
    mdbtest::Variant v(dir.Path());
    // The text is stored as code page 949 bytes and the file is marked as code page 949. Only a
    // reader that follows the file's code page gets the Hangul back.
    const std::string korean = platform::WideToCp949(L"홍길동");
    v.SetCodePage(949);
    v.SetText(0, 1, korean + " Van Canneyt.");
    // Both variables ask for Western charsets during Open only. They are removed before any
    // assertion can end the test, so they cannot reach later tests.
    setenv("MDB_JET3_CHARSET", "CP1252", 1);
    setenv("MDBICONV", "ISO-8859-1", 1);
    const BOOL opened = db.Open(Path(v.Path()));
    unsetenv("MDB_JET3_CHARSET");
    unsetenv("MDBICONV");
    ASSERT_TRUE(opened);
    EXPECT_EQ(db.GetValue(kTable, 0, 1), L"홍길동 Van Canneyt.");
    // The search compares against the decoded text, so the Hangul query finds row 0.
    EXPECT_EQ(db.FindRecordIndex(L"홍길동 Van Canneyt.", kTable, 1, 0), 0);
    // Row 1 is plain ASCII and reads the same under any of these charsets.
    EXPECT_EQ(db.GetValue(kTable, 1, 1), L"Florian Klaempfl");
}

// Files that are no database: the reason in an error box, and no database kept (not even
// the one open before).
TEST_F(DaoManagerTest, FailuresShowTheReasonAndKeepNoDatabase) {
    // These are the sample's bytes, which the cases below cut at several lengths to make truncated
    // files.
    std::ifstream in(mdbtest::SamplePath(), std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        const char *name;
        std::string content;
        const wchar_t *start;
    } cases[] = {
        {"text.mdb", "This is a text file, not a database.\n", L"Unrecognized database format"},
        {"empty.mdb", "", L"Unrecognized database format"},
        {"cut100.mdb", sample.substr(0, 100), L"Unrecognized database format"},
        {"cut1page.mdb", sample.substr(0, 2048), L"Unrecognized database format"},
        {"cutcatalog.mdb", sample.substr(0, 2048 * 19 + 100), L"Unrecognized database format"},
        {"cutdata.mdb", sample.substr(0, 2048 * 39), L"Unrecognized database format"},
        {"cutrow.mdb", sample.substr(0, 2048 * 39 + 1700), L"Unrecognized database format"},
        {nullptr, "", L"Could not find file"},
    };
    // Each case first opens the sample, so a failed Open must also drop the database that was open
    // before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "missing");
        // A null name stands for a path in the temp folder that does not exist.
        const std::string path = c.name ? dir.File(c.name, c.content) : dir.Path() + "/missing.mdb";
        ASSERT_TRUE(db.Open(Path(mdbtest::SamplePath())));
        prompt.messages.clear();
        EXPECT_FALSE(db.Open(Path(path)));
        EXPECT_FALSE(db.IsOpen());
        ASSERT_EQ(prompt.messages.size(), 1u);
        // The message starts with the reason and also holds the path that was tried.
        EXPECT_EQ(prompt.messages[0].text.rfind(c.start, 0), 0u) << CString(prompt.messages[0].text).ToUtf8();
        EXPECT_NE(prompt.messages[0].text.find(CString(path).str()), std::wstring::npos);
        EXPECT_EQ(prompt.messages[0].style, MB_ICONERROR);
        EXPECT_EQ(db.GetFirstUserTableName(), L"");
    }
    // A folder is refused as well.
    EXPECT_FALSE(db.Open(Path(dir.Path()))); // a folder
}

// A FIFO named like a database is no file to open: refused at once, never waited on.
TEST_F(DaoManagerTest, AFifoNamedLikeADatabaseIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading would block until a writer opened it, so a reader that opened it
    // would hang. The trap runs the call under watch.
    support::FifoTrap fifo(dir.Path() + "/pipe.mdb");
    EXPECT_FALSE(fifo.Run([&] { return db.Open(Path(fifo.Path())); }));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text.rfind(L"Could not find file", 0), 0u);
}

// No writer exists: Create and Execute report failure and leave the open database as it was.
TEST_F(DaoManagerTest, CreateAndExecuteChangeNothing) {
    ASSERT_TRUE(db.Open(Path(mdbtest::SamplePath())));
    const std::string created = dir.Path() + "/new.mdb";
    // Create only reports; no file may appear on disk.
    db.Create(Path(created));
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(created));
    // Execute refuses the statement, and the sample still counts 8 records afterwards.
    EXPECT_FALSE(db.Execute(L"delete from FPdev"));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetQueryRecordCount(kTable), 8);
}

// One table over every type row of the value texts.
TEST(VariantToString, EveryTypeRow) {
    // Builds a variant of a bare type, leaving its value for each case to set.
    auto make = [](VARTYPE vt) {
        COleVariant v;
        v.vt = vt;
        return v;
    };
    struct Case {
        COleVariant v;
        const wchar_t *text;
    };
    std::vector<Case> cases;
    cases.push_back({make(VT_EMPTY), L"NULL"});
    cases.push_back({make(VT_NULL), L"NULL"});
    COleVariant v = make(VT_I2);
    v.iVal = -32768;
    cases.push_back({v, L"-32768"});
    v = make(VT_I4);
    v.lVal = 2147483647;
    cases.push_back({v, L"2147483647"});
    v = make(VT_R4);
    v.fltVal = 1.5f;
    // Floats print in exponent form with six digits after the point.
    cases.push_back({v, L"1.500000e+00"});
    v = make(VT_R8);
    v.dblVal = -0.000123;
    cases.push_back({v, L"-1.230000e-04"});
    // Currency is a 64-bit count of ten-thousandths, printed without trailing zeros: 12345600
    // prints 1234.56 and 1 prints 0.0001.
    for (auto [cy, text] : std::vector<std::pair<int64_t, const wchar_t *>>{
             {12345600, L"1234.56"}, {10000, L"1"}, {-15000, L"-1.5"}, {1, L"0.0001"}, {0, L"0"}}) {
        v = make(VT_CY);
        v.cyVal = cy;
        cases.push_back({v, text});
    }
    // Only month, day and a two-digit year print, so the time in 45365.75 is lost. Day 2.0 and day
    // 36526.0 both print 01 01 00, because the century is not shown.
    for (auto [date, text] : std::vector<std::pair<double, const wchar_t *>>{{45365.75, L"03 14 24"},
                                                                             {0.0, L"12 30 99"},
                                                                             {36526.0, L"01 01 00"},
                                                                             {-1.5, L"12 29 99"},
                                                                             {2.0, L"01 01 00"}}) {
        v = make(VT_DATE);
        v.date = date;
        cases.push_back({v, text});
    }
    v = make(VT_BSTR);
    v.bstrVal = L"한글 text";
    cases.push_back({v, L"한글 text"});
    v = make(VT_BOOL);
    // -1 is the variant true value.
    v.boolVal = -1;
    cases.push_back({v, L"TRUE"});
    v.boolVal = 0;
    cases.push_back({v, L"FALSE"});
    v = make(VT_UI1);
    v.bVal = 0xAB;
    // Bytes print as 0x followed by two uppercase hex digits, padded, so 7 prints 0x07.
    cases.push_back({v, L"0xAB"});
    v.bVal = 7;
    cases.push_back({v, L"0x07"});
    // The VT_ARRAY and VT_BYREF flags prefix their words in that order. A base type with no name
    // prints nothing, so VT_ARRAY | VT_DECIMAL leaves just the prefix.
    for (auto [vt, text] : std::vector<std::pair<VARTYPE, const wchar_t *>>{
             {VT_DISPATCH, L"VT_DISPATCH"},
             {VT_ERROR, L"VT_ERROR"},
             {VT_UNKNOWN, L"VT_UNKNOWN"},
             {VT_I8, L"VT_I8"},
             {VT_HRESULT, L"VT_HRESULT"},
             {VT_LPWSTR, L"VT_LPWSTR"},
             {VT_FILETIME, L"VT_FILETIME"},
             {VT_CLSID, L"VT_CLSID"},
             {VT_ARRAY | VT_UI1, L"Array of VT_UI1"},
             {VT_BYREF | VT_I4, L"Pointer to VT_I4"},
             {VT_ARRAY | VT_BYREF | VT_BSTR, L"Array of Pointer to VT_BSTR"},
             {VT_ARRAY | VT_DECIMAL, L"Array of "},
             {VT_BYREF | VT_EMPTY, L"Pointer to VT_EMPTY"},
             {VT_DECIMAL, L""},
             {VT_RECORD, L""},
             {0x0FFF, L""}}) {
        cases.push_back({make(vt), text});
    }
    for (const Case &c : cases)
        EXPECT_EQ(CDaoManager::VariantToString(c.v), c.text) << "vt " << c.v.vt;
}
