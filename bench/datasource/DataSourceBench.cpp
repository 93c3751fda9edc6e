// The data sources at size: counting and searching a full .xls sheet (65,536 rows), opening
// and walking the sample database through the browser, and refusing damaged workbooks whose
// counts and chains claim gigabytes.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datasource/DataLink.h"
#include "datasource/DataSourcePrompt.h"
#include "datasource/DataViewDlg.h"
#include "datasource/ExcelWork.h"
#include "tests/support/HostileWorkbooks.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kSource = TABRINO_SOURCE_DIR;

class SilentPrompt : public CDataSourcePrompt {
public:
    void ShowMessage(const CString &, const CString &, UINT) override {}
    BOOL AskOpenPath(const CString &, const CString &, CString &) override { return FALSE; }
};

// The 65,536-row workbook, unpacked once into a private folder that goes when the program ends.
const std::string &BigWorkbook() {
    static const TempDir folder("tabrino-bench");
    static const std::string path = [] {
        if (folder.Path().empty())
            std::abort();
        const std::string out = folder.Path() + "/rows65536.xls";
        gzFile in = gzopen((kSource + "/bench/datasource/rows65536.xls.gz").c_str(), "rb");
        if (!in)
            std::abort();
        std::ofstream file(out, std::ios::binary);
        char buf[65536];
        for (int n; (n = gzread(in, buf, sizeof buf)) > 0;)
            file.write(buf, n);
        gzclose(in);
        return out;
    }();
    return path;
}

struct Quiet {
    Quiet() {
        datasource::SetPrompt(&prompt);
        datasource::SetActiveViewCheck([] { return true; });
        datasource::SetRecordChangedSink([] {});
    }
    ~Quiet() {
        datasource::SetPrompt(nullptr);
        datasource::SetActiveViewCheck(nullptr);
        datasource::SetRecordChangedSink(nullptr);
    }
    SilentPrompt prompt;
};

void BM_WorkbookOpen(benchmark::State &state) {
    Quiet quiet;
    CExcelWork book;
    const CString path(BigWorkbook());
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.OpenWorkBook(path));
        book.CloseWorkBook();
    }
}
BENCHMARK(BM_WorkbookOpen)->Unit(benchmark::kMillisecond);

// A damaged workbook refused, from the open to its message: each kind of tests/support's
// hostile workbooks (a chain in a loop, counts of millions in a few kilobytes).
void BM_HostileWorkbookRefused(benchmark::State &state, const support::HostileWorkbook &workbook) {
    static const TempDir folder("tabrino-bench");
    const std::string path = folder.File("hostile.xls", workbook.bytes);
    Quiet quiet;
    CExcelWork book;
    for (auto _ : state) {
        if (book.OpenWorkBook(CString(path))) {
            state.SkipWithError("a damaged workbook opened");
            break;
        }
    }
    state.SetLabel(workbook.what);
}
const int kHostileRegistered = [] {
    static const std::vector<support::HostileWorkbook> workbooks = support::HostileWorkbooks();
    for (size_t i = 0; i < workbooks.size(); ++i)
        benchmark::RegisterBenchmark(("BM_HostileWorkbookRefused/" + std::to_string(i)).c_str(),
                                     BM_HostileWorkbookRefused, workbooks[i])
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

void BM_WorkbookRowCount(benchmark::State &state) {
    Quiet quiet;
    CExcelWork book;
    if (!book.OpenWorkBook(CString(BigWorkbook())))
        state.SkipWithError("workbook does not open");
    for (auto _ : state) {
        const int rows = book.GetRowCount();
        if (rows != 65536)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_WorkbookRowCount)->Unit(benchmark::kMillisecond);

// From the first record to the last row: every row of the column read and compared once.
void BM_WorkbookFullColumnSearch(benchmark::State &state) {
    Quiet quiet;
    // The browser without a window (and so without a wait box), searching field 0.
    CDataViewDlg browser;
    if (!browser.LoadExcel(CString(BigWorkbook())))
        state.SkipWithError("workbook does not load");
    browser.Controls().SetText(IDC_DV_SEARCH, L"last");
    for (auto _ : state) {
        browser.OnFirst();
        browser.OnFind();
        if (browser.GetCurrentRecord() != 65536)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_WorkbookFullColumnSearch)->Unit(benchmark::kMillisecond);

// Opening the sample database in the browser and stepping through all its records.
void BM_DatabaseOpenAndWalk(benchmark::State &state) {
    Quiet quiet;
    CDataViewDlg browser;
    const CString path(kSource + "/tests/datasource/fixtures/sample_jet3.mdb");
    for (auto _ : state) {
        if (!browser.LoadMdb(path))
            state.SkipWithError("database does not load");
        for (int i = 1; i < 8; ++i)
            browser.OnNext();
        if (browser.Controls().Text(CDataViewDlg::FieldEditId(0)) != L"6")
            state.SkipWithError("walk");
        browser.CloseMdb();
    }
}
BENCHMARK(BM_DatabaseOpenAndWalk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
