#include "datasource/ExcelWork.h"
#include "datasource/BiffErrorCells.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/AddressLimit.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/HostileWorkbooks.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempDir.h"

namespace {

class ExcelWorkTest : public ::testing::Test {
protected:
    CString Read(int sheet, int row, int column) {
        CString out = L"stale";
        const CString r = book.ReadExcelFile(out, sheet, row, column);
        EXPECT_EQ(r, out);
        return r;
    }
    RecordingPrompt prompt;
    CExcelWork book;
};

} // namespace

// Counts and texts of the Korean, mixed-type workbook: the header row and eight records.
TEST_F(ExcelWorkTest, CountsAndTexts) {
    const CString path(Fixture("records.xls"));
    ASSERT_TRUE(book.OpenWorkBook(path));
    EXPECT_EQ(book.GetFilePath(), path);
    EXPECT_EQ(book.GetRowCount(), 9);
    EXPECT_EQ(book.GetColumnCount(), 6);
    struct Cell {
        int row, column;
        const wchar_t *text;
    } cells[] = {
        // clang-format off
        {1, 0, L"이름"},
        {1, 5, L"메모"},
        {2, 0, L"김민준"},
        {2, 2, L"3"},
        {2, 3, L"1.5"},
        {2, 4, L"2024-03-14"},
        {2, 5, L"앞뒤 공백"},
        {3, 3, L"2.25"},
        {3, 5, L"pipe|in|text"},
        {4, 2, L"0"},
        {4, 3, L"-4"},
        {5, 3, L"1E+20"},
        {5, 5, L""},
        {6, 2, L"-7"},
        {6, 3, L"0.1"},
        {6, 4, L"2024-02-29"},
        {9, 0, L"윤지우"},
        {9, 3, L"12.75"},
        {10, 0, L""},
        {2, 6, L""},
        {65536, 0, L""},
        {2, 255, L""},
        // clang-format on
    };
    for (const Cell &c : cells)
        EXPECT_EQ(Read(1, c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_EQ(Read(2, 1, 0), L"second sheet");
    EXPECT_TRUE(prompt.messages.empty());

    // Cells that do not exist at all: the read fails with its message and an empty text.
    for (auto [sheet, row, column] :
         {std::tuple{3, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 65537, 0}, {1, 1, -1}, {1, 1, 256}}) {
        prompt.messages.clear();
        EXPECT_EQ(Read(sheet, row, column), L"");
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, L"Could not get Excel Data.");
        EXPECT_EQ(prompt.messages[0].caption, L"Error - ReadExcelFile( )");
        EXPECT_EQ(prompt.messages[0].style, MB_ICONERROR);
    }
    // Counting is of sheet 1 whatever sheet was read last.
    EXPECT_EQ(book.GetRowCount(), 9);

    book.CloseWorkBook();
    EXPECT_EQ(book.GetFilePath(), L"");
    prompt.messages.clear();
    EXPECT_EQ(Read(1, 1, 0), L"");
    EXPECT_EQ(book.GetRowCount(), 0);
    EXPECT_TRUE(prompt.messages.empty());
}

// Shapes of sheets: past column BZ, headers only, an empty A1, an upper-case extension.
TEST_F(ExcelWorkTest, SheetShapes) {
    struct Case {
        const char *file;
        int rows, columns;
        int row, column;
        const wchar_t *text;
    } cases[] = {
        {"wide80.xls", 2, 80, 2, 79, L"v79"},
        {"wide80.xls", 2, 80, 1, 78, L"H78"},
        {"headers_only.xls", 1, 3, 1, 2, L"Field2"},
        {"empty_a1.xls", 0, 0, 2, 0, L"A2"},
        {"UPPER.XLS", 2, 1, 2, 0, L"X1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(book.OpenWorkBook(CString(Fixture(c.file))));
        EXPECT_EQ(book.GetRowCount(), c.rows);
        EXPECT_EQ(book.GetColumnCount(), c.columns);
        EXPECT_EQ(Read(1, c.row, c.column), c.text);
    }
    EXPECT_TRUE(prompt.messages.empty());
}

// An error cell (#DIV/0!) reads as empty text, without a message for the cell. The cell is
// made at test time: the NUMBER record of C2 becomes a BOOLERR record with the error flag,
// followed by a CALCCOUNT record that keeps the stream's length. A TRUE in D2 made the same
// way is no error.
TEST_F(ExcelWorkTest, ErrorCellReadsEmpty) {
    TempDir dir;
    std::ifstream in(Fixture("records.xls"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto boolerr = [&bytes](char column, char value, char error) {
        const std::string number = std::string("\x03\x02\x0E\x00\x01\x00", 6) + column + '\0';
        const size_t at = bytes.find(number);
        ASSERT_NE(at, std::string::npos);
        const std::string xf = bytes.substr(at + 8, 2);
        const std::string record =
            std::string("\x05\x02\x08\x00\x01\x00", 6) + column + '\0' + xf + value + error;
        bytes.replace(at, 18, record + std::string("\x0C\x00\x02\x00\x64\x00", 6));
    };
    boolerr(2, 0x07, 1);
    boolerr(3, 0x01, 0);
    ASSERT_TRUE(book.OpenWorkBook(CString(dir.File("error.xls", bytes))));
    EXPECT_EQ(Read(1, 2, 2), L"");
    EXPECT_EQ(Read(1, 2, 3), L"1");
    EXPECT_EQ(Read(1, 2, 0), L"김민준");
    EXPECT_EQ(Read(1, 3, 2), L"10");
    EXPECT_EQ(book.GetRowCount(), 9);
    EXPECT_TRUE(prompt.messages.empty());
}

// What cannot be opened: another extension quietly, an unreadable file with its message.
// Either way the workbook open before is closed.
TEST_F(ExcelWorkTest, OpenFailures) {
    TempDir dir;
    struct Case {
        std::string path;
        bool message;
    } cases[] = {
        {Fixture("damaged.xls"), true},
        {dir.File("text.xls", "name,count\nA,1\n"), true},
        {dir.File("empty.xls", ""), true},
        {dir.Path() + "/missing.xls", true},
        {dir.File("book.xlsx", "PK\x03\x04"), false},
        {Fixture("sample_jet3.mdb"), false},
        {dir.File("noext", ""), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(book.OpenWorkBook(CString(Fixture("records.xls"))));
        prompt.messages.clear();
        EXPECT_FALSE(book.OpenWorkBook(CString(c.path)));
        EXPECT_EQ(book.GetFilePath(), L"");
        EXPECT_EQ(book.GetRowCount(), 0);
        ASSERT_EQ(prompt.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompt.messages[0].text, L"Can not open Excel File.");
            EXPECT_EQ(prompt.messages[0].caption, L"Error - OpenWorkBook( )");
        }
    }
}

// A FIFO named like a workbook is no file to open: refused at once, never waited on.
TEST_F(ExcelWorkTest, AFifoNamedLikeAWorkbookIsRefusedWithoutWaiting) {
    TempDir dir;
    support::FifoTrap fifo(dir.Path() + "/pipe.xls");
    EXPECT_FALSE(fifo.Run([&] { return book.OpenWorkBook(CString(fifo.Path())); }));
    EXPECT_EQ(book.GetFilePath(), L"");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, L"Can not open Excel File.");
    EXPECT_FALSE(datasource::ReadErrorCells(fifo.Path()));
}

namespace {

// What opening the workbook comes to, in a line: "refused" when the error-cell reader finds
// it damaged and the open refuses it with its message.
std::string HowItOpens(const std::string &path) {
    RecordingPrompt prompt;
    CExcelWork book;
    std::string how = datasource::ReadErrorCells(path) ? "error cells read; " : "";
    if (book.OpenWorkBook(CString(path)))
        how += "opened";
    else if (prompt.messages.size() == 1 && prompt.messages[0].text == L"Can not open Excel File." &&
             prompt.messages[0].caption == L"Error - OpenWorkBook( )")
        how += "refused";
    else
        how += "refused with other messages";
    return how;
}

// In a child with 64 MB of address space to spare (a sanitizer build needs more than that),
// and a minute of processor time that ends a read that would never end: one line for each
// path, as it opens, on the pipe.
[[noreturn]] void OpenUnderALimit(const std::vector<std::string> &paths, int out) {
#if !defined(__SANITIZE_ADDRESS__)
    if (!support::LimitAddressSpaceToMore(64 << 20))
        std::_Exit(3);
#endif
    const rlimit processor{60, 60};
    if (::setrlimit(RLIMIT_CPU, &processor) != 0)
        std::_Exit(3);
    for (const std::string &path : paths) {
        std::string line;
        try {
            line = HowItOpens(path);
        } catch (const std::bad_alloc &) {
            line = "out of memory";
        } catch (...) {
            line = "an exception";
        }
        line += "\n";
        if (::write(out, line.data(), line.size()) != ssize_t(line.size()))
            std::_Exit(2);
    }
    std::_Exit(0);
}

} // namespace

// A compound file whose counts or chains claim more than it holds (a chain in a loop, counts
// of millions in a file of kilobytes, a sector or a record past its end) is a damaged
// workbook: the error-cell reader finds it so, and the open refuses it with its message, as
// any file that is no workbook, in a few megabytes. Read in a child, so that a read that would
// take gigabytes or never end fails the test rather than the machine.
TEST(HostileWorkbooks, AreRefusedAsDamagedInAFewMegabytes) {
    TempDir dir;
    std::vector<std::string> what, paths;
    for (const support::HostileWorkbook &w : support::HostileWorkbooks()) {
        what.push_back(w.what);
        paths.push_back(dir.File("hostile" + std::to_string(paths.size() + 1) + ".xls", w.bytes));
    }
    // The workbook they are made from opens, and so does one whose table takes more sectors
    // than the header names.
    EXPECT_EQ(HowItOpens(Fixture("records.xls")), "error cells read; opened");
    const std::string large = dir.File("large.xls", support::WorkbookWithFurtherTableSectors());
    EXPECT_EQ(HowItOpens(large), "error cells read; opened");
    {
        RecordingPrompt prompt;
        CExcelWork book;
        ASSERT_TRUE(book.OpenWorkBook(CString(large)));
        CString text;
        EXPECT_EQ(book.ReadExcelFile(text, 1, 9, 0), L"윤지우");
        EXPECT_EQ(book.GetRowCount(), 9);
    }

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        OpenUnderALimit(paths, pipe[1]);
    }
    ::close(pipe[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;)
        said.append(buf, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::istringstream lines(said);
    for (const std::string &w : what) {
        std::string line;
        if (!std::getline(lines, line))
            line = WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status))
                                       : "ended with " + std::to_string(WEXITSTATUS(status));
        EXPECT_EQ(line, "refused") << w;
    }
}
