// The system-printer route end to end: a label of a text and a box printed through the
// CUPS PDF queue that tests/app_print/start-cups.sh sets up; the PDF is rasterised with
// pdftoppm and the box and the text are looked for where the label puts them. The queue and
// its folder are the machine's, shared with other tests and other runs: each job carries a
// title of its own, and a test takes and removes only the page of that title.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <unistd.h>

#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "WxTestEnvironment.h"
#include "app/printroad/gui/DriverPrint.h"
#include "app/printroad/gui/PrintCommand.h"
#include "app/printroad/gui/PrintSetup.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "peers/QrReader.h"
#include "peers/ZbarReader.h"
#include "platform/TextCodec.h"
#include "platform/gui/WxDC.h"
#include "tests/support/EanDigitsOnPage.h"
#include "tests/support/EanUpcLabel.h"
#include "tests/support/JobFixture.h"
#include "tests/support/wx/ModalScript.h"
#include "tests/support/wx/Pump.h"
#include "tests/support/wx/RasterOf.h"
#include "tests/support/wx/Screenshot.h"

namespace {

namespace fs = std::filesystem;

std::string EnvOr(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Whether the file is a whole PDF: the writer ends it with its %%EOF line.
bool WholePdf(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::string tail(64, '\0');
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 64)
        return false;
    in.seekg(size - 64);
    in.read(tail.data(), 64);
    return in && tail.find("%%EOF") != std::string::npos;
}

// The id CUPS gave the job of that title on the queue, 0 while it has none.
int JobIdOf(const std::string &queue, const std::string &title) {
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].title && title == jobs[i].title)
            id = jobs[i].id;
    cupsFreeJobs(count, jobs);
    return id;
}

// Whether the file is the page of the job of that title (id, once known): cups-pdf names a
// page after its job's title, with the job's id after it ("<title>-job_<id>.pdf"), before it
// ("job_<id>-<title>.pdf") or not at all, as its Label setting says, and an untitled one
// "job_<id>.pdf". The title is only letters, digits and dashes, which it keeps as they are.
bool PageOfJob(const fs::path &file, const std::string &title, int id) {
    if (file.extension() != ".pdf")
        return false;
    const std::string stem = file.stem().string();
    // The name alone, or with a part before or after it that label() takes, joined by a dash.
    auto named = [&stem](const std::string &name, const std::function<bool(const std::string &)> &label) {
        if (stem == name)
            return true;
        const size_t n = name.size() + 1;
        if (stem.size() <= n)
            return false;
        if (stem.compare(0, n, name + "-") == 0 && label(stem.substr(n)))
            return true;
        return stem.compare(stem.size() - n, n, "-" + name) == 0 && label(stem.substr(0, stem.size() - n));
    };
    auto jobLabel = [](const std::string &part) {
        return part.size() > 4 && part.rfind("job_", 0) == 0 &&
               std::all_of(part.begin() + 4, part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (named(title, jobLabel))
        return true;
    return id > 0 && named("job_" + std::to_string(id), [](const std::string &) { return true; });
}

// The page of the job of that title once the queue has written all of it; empty when none
// came. Only that page: another test's or another run's pages in the same folder are theirs.
fs::path WaitForPageOfJob(const fs::path &folder, const std::string &queue, const std::string &title) {
    fs::path found;
    int id = 0;
    support::PumpUntil(
        [&] {
            if (id == 0)
                id = JobIdOf(queue, title);
            std::error_code ec;
            for (const auto &entry : fs::directory_iterator(folder, ec))
                if (PageOfJob(entry.path(), title, id) && WholePdf(entry.path())) {
                    found = entry.path();
                    return true;
                }
            return false;
        },
        std::chrono::seconds(60));
    return found;
}

class DriverPdfTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        queue = EnvOr("TABRINO_PDF_QUEUE", "TabrinoPDF");
        outdir = EnvOr("TABRINO_PDF_DIR", "/var/spool/tabrino-pdf");
        const auto printers = app::ListSystemPrinters();
        const bool present = std::any_of(printers.names.begin(), printers.names.end(),
                                         [&](const CString &n) { return n == CString(queue); });
        if (!present || !fs::is_directory(outdir))
            GTEST_SKIP() << "no CUPS queue " << queue << " printing into " << outdir
                         << " (tests/app_print/start-cups.sh sets one up)";
        frame = new wxFrame(nullptr, wxID_ANY, "Tabrino");
    }
    void TearDown() override {
        if (frame)
            frame->Destroy();
        // A test that failed before it took its page leaves none behind that has come by now.
        std::error_code ec;
        for (const std::string &title : m_titles)
            for (const auto &entry : fs::directory_iterator(outdir, ec))
                if (PageOfJob(entry.path(), title, 0))
                    fs::remove(entry.path(), ec);
        JobTest::TearDown();
    }

    // A job title no other test and no other run uses (the process and a count), for a job of
    // this test's own on the shared queue.
    std::string OwnTitle() {
        static int count = 0;
        m_titles.push_back("tabrino-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        return m_titles.back();
    }

    // The page of the job of that title, once written; removed with the test's own files.
    fs::path PageOf(const std::string &title) { return WaitForPageOfJob(outdir, queue, title); }

    // Prints the editor's label through the queue as one job and rasterises the page at
    // its own resolution, so a line one printer dot wide stays black: the PNG in png, the
    // page's dots per inch in pageDpi.
    void PrintPage(const std::string &name, std::string &png, int &pageDpi) {
        const std::string title = OwnTitle();
        pageDpi = 0;
        auto draw = [&](wxDC &page) {
            pageDpi = page.GetPPI().x;
            platform::WxDC dc(page, true);
            app::PrintLabelOnPage(editor, dc, app::kRouteDriver, pageDpi);
        };
        app::DriverJob job;
        job.printer = CString(queue);
        job.copies = 1;
        job.records = {1, 1};
        job.title = CString(title);
        app::DriverPrintJob run(progress, draw, frame);
        ASSERT_EQ(run.Run(job), app::JobOutcome::Printed) << progress.everything;
        ASSERT_GT(pageDpi, 0);
        // The queue shows the job under the label's title.
        EXPECT_GT(JobIdOf(queue, title), 0) << "no job on " << queue << " is named " << title;

        const fs::path pdf = PageOf(title);
        ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << outdir;
        const fs::path stem = m_home / name;
        const std::string command = "pdftoppm -r " + std::to_string(pageDpi) + " -gray -png -singlefile '" +
                                    pdf.string() + "' '" + stem.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::error_code ec;
        fs::remove(pdf, ec);
        png = stem.string() + ".png";
        // A copy for a person to look at, when a folder for screenshots is given.
        if (const char *shots = std::getenv("TABRINO_SCREENSHOTS"); shots && *shots)
            fs::copy_file(png, fs::path(shots) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
    }

    // PrintPage, then the page as an image, and how many of its dots an object pixel is.
    void PrintPageImage(const std::string &name, wxImage &image, double &scale) {
        std::string png;
        int pageDpi = 0;
        ASSERT_NO_FATAL_FAILURE(PrintPage(name, png, pageDpi));
        ASSERT_TRUE(image.LoadFile(png));
        scale = static_cast<double>(pageDpi) / 96.0;
    }

    std::string queue;
    fs::path outdir;
    wxFrame *frame = nullptr;

private:
    std::vector<std::string> m_titles;
};

TEST_F(DriverPdfTest, LabelPrintsWhereItIsDrawn) {
    // Just the box and the text: the line is left out so the box stands alone.
    sides[0].RemoveAt(1);

    std::string png;
    int pageDpi = 0;
    ASSERT_NO_FATAL_FAILURE(PrintPage("page", png, pageDpi));
    EXPECT_EQ(progress.report, "Start Job - (1 / 1) - 100.0%\r\n\r\n");
    wxImage image;
    ASSERT_TRUE(image.LoadFile(png));

    auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() && image.GetRed(x, y) < 128;
    };
    auto darkNear = [&](int x, int y) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (dark(x + dx, y + dy))
                    return true;
        return false;
    };
    // Page dots: the printer branch draws the object's rectangle scaled from the screen's
    // 96 dots per inch to the printer's and moved by 26 dots.
    const double scale = static_cast<double>(pageDpi) / 96.0;
    auto toPage = [&](double objectPixels) { return objectPixels * scale + 26; };

    // The box (30, 150, 260, 300): its four edges, and white inside it.
    const int left = static_cast<int>(toPage(30)), right = static_cast<int>(toPage(260));
    const int top = static_cast<int>(toPage(150)), bottom = static_cast<int>(toPage(300));
    for (int x = left + 20; x < right - 20; x += 40) {
        EXPECT_TRUE(darkNear(x, top)) << "top edge at x " << x;
        EXPECT_TRUE(darkNear(x, bottom)) << "bottom edge at x " << x;
    }
    for (int y = top + 20; y < bottom - 20; y += 40) {
        EXPECT_TRUE(darkNear(left, y)) << "left edge at y " << y;
        EXPECT_TRUE(darkNear(right, y)) << "right edge at y " << y;
    }
    int insideBox = 0;
    for (int y = top + 10; y < bottom - 10; ++y)
        for (int x = left + 10; x < right - 10; ++x)
            insideBox += dark(x, y);
    EXPECT_EQ(insideBox, 0);

    // The text (50, 25, 250, 85): ink inside its box, and none between it and the box.
    int text = 0;
    for (int y = static_cast<int>(toPage(25)); y < static_cast<int>(toPage(85)); ++y)
        for (int x = static_cast<int>(toPage(50)); x < static_cast<int>(toPage(250)); ++x)
            text += dark(x, y);
    EXPECT_GT(text, 500);
    int between = 0;
    for (int y = static_cast<int>(toPage(90)); y < top - 10; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            between += dark(x, y);
    EXPECT_EQ(between, 0);
}

} // namespace

// Three QR codes through the system printer: every symbol on the rasterised page reads.
TEST_F(DriverPdfTest, EveryQRCodeOnThePrintedPageReads) {
    sides[0].Clear();
    const wchar_t *contents[] = {L"FIRST 1", L"SECOND 22", L"세번째 333"};
    for (int i = 0; i < 3; ++i) {
        auto *qr = new CDiagramQRCode;
        qr->SetRect(30 + 90 * i, 40, 110 + 90 * i, 120);
        qr->SetData(contents[i]);
        sides[0].Add(qr);
    }
    std::string png;
    int pageDpi = 0;
    ASSERT_NO_FATAL_FAILURE(PrintPage("qrpage", png, pageDpi));
    auto found = peers::DecodeQrFile(png, 1, 20);
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const wchar_t *c : contents)
        expected.push_back(platform::WideToCp949(c));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
}

// Six barcodes through the system printer: every symbol on the rasterised page reads.
TEST_F(DriverPdfTest, EveryBarcodeOnThePrintedPageReads) {
    sides[0].Clear();
    const struct {
        int symbology;
        const wchar_t *data;
        const char *decoded;
    } codes[] = {
        // clang-format off
        {BARCODE_UPCA, L"03600029145", "036000291452"},
        {BARCODE_EAN13, L"400638133393", "4006381333931"},
        {BARCODE_CODE39, L"LOT-39", "LOT-39"},
        {BARCODE_CODE128B, L"Label 128", "Label 128"},
        {BARCODE_I2OF5, L"123456", "123456"},
        {BARCODE_CODABAR, L"40156", "A40156A"},
        // clang-format on
    };
    for (int i = 0; i < 6; ++i) {
        auto *bc = new CDiagramBarcode;
        bc->SetSymbology(codes[i].symbology);
        bc->SetData(codes[i].data);
        bc->BuildBitmap(bc->GetBitmapFile());
        bc->SetRotation(0);
        bc->SetRect(20, 15 + 60 * i, 20 + bc->GetImage()->Width() / 2, 45 + 60 * i);
        sides[0].Add(bc);
    }
    std::string png;
    int pageDpi = 0;
    ASSERT_NO_FATAL_FAILURE(PrintPage("barcodepage", png, pageDpi));
    std::vector<std::string> found;
    for (const peers::Decoded &d : peers::DecodeFile(png))
        found.push_back(d.data);
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const auto &c : codes)
        expected.push_back(c.decoded);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
}

// EAN-13, EAN-8, UPC-A and UPC-E through the system printer, upright and turned: on the
// rasterised page every symbol reads, each digit group stands under the stretch of bars it
// names, within about a module of its middle, and no bar runs into its digits.
TEST_F(DriverPdfTest, EanAndUpcDigitsStandUnderTheirBarsOnThePrintedPage) {
    sides[0].Clear();
    const auto &symbols = support::kEanUpcLabel;
    std::vector<CRect> areas;
    for (const support::EanUpcSymbol &s : symbols) {
        CDiagramBarcode *bc = support::MakeEanUpcBarcode(s);
        sides[0].Add(bc);
        ASSERT_TRUE(bc->IsBitmapReady());
        areas.push_back(support::DigitsArea(*bc));
    }
    wxImage page;
    double scale = 0;
    ASSERT_NO_FATAL_FAILURE(PrintPageImage("eanpage", page, scale));
    // Page dots: the printer branch draws the object's rectangle scaled from the screen's 96
    // dots per inch to the printer's and moved by 26 dots.
    auto toPage = [&](LONG objectPixels) { return static_cast<LONG>(objectPixels * scale) + 26; };
    for (size_t i = 0; i < std::size(symbols); ++i) {
        SCOPED_TRACE(testing::Message() << "symbology " << symbols[i].symbology << " turned "
                                        << symbols[i].rotation << ", page at " << scale * 96 << " dpi");
        const CRect &a = areas[i];
        const platform::Raster picture =
            support::RasterOf(page, CRect(toPage(a.left), toPage(a.top), toPage(a.right), toPage(a.bottom)));
        support::ExpectDigitsUnderTheirBars(picture, symbols[i].symbology, symbols[i].rotation);
        const auto decoded = peers::DecodeRaster(picture);
        ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
        EXPECT_EQ(decoded[0].data, symbols[i].decoded);
    }
}

// Texts in a Windows font through the system printer, in the Korean face an operator picks
// (NanumGothic, bold) and in DejaVu Sans: an underlined or struck-out one has a run of dark ink
// as long as the text, low under its glyphs or through their middle; a plain one has none.
TEST_F(DriverPdfTest, UnderlineAndStrikeOutReachThePrintedPage) {
    sides[0].Clear();
    enum Effect { Plain, Underline, StrikeOut };
    struct Row {
        const wchar_t *face;
        int bold;
        const wchar_t *text;
        Effect effect;
    };
    const Row rows[] = {
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", Plain},
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", Underline},
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", StrikeOut},
        {L"DejaVu Sans", 0, L"Tabrino 1234", Plain},
        {L"DejaVu Sans", 0, L"Tabrino 1234", Underline},
        {L"DejaVu Sans", 0, L"Tabrino 1234", StrikeOut},
        // Hangul from the face that stands in for DejaVu Sans reaches lower than its underline.
        {L"DejaVu Sans", 0, L"라벨 Tabrino 1234 상품", Underline},
    };
    const int pitch = 45; // object pixels from one text's top to the next
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto *text = new CDiagramText;
        const double top = 20 + pitch * static_cast<double>(i);
        text->SetRect(30, top, 250, top + 20);
        text->SetPrinterFont(0);
        text->SetFontName(rows[i].face);
        text->SetBold(rows[i].bold);
        text->SetFontHeight(16);
        text->SetUnderline(rows[i].effect == Underline);
        text->SetStrikeOut(rows[i].effect == StrikeOut);
        text->SetData(rows[i].text);
        sides[0].Add(text);
    }
    wxImage image;
    double scale = 0;
    ASSERT_NO_FATAL_FAILURE(PrintPageImage("effectspage", image, scale));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << CString(rows[i].face).ToUtf8() << " " << rows[i].effect);
        // The band of the page this text prints in (moved 26 dots by the printer branch).
        const int from = static_cast<int>((20 + pitch * static_cast<double>(i)) * scale) + 26 - 4;
        const int to = std::min(image.GetHeight(), from + static_cast<int>(pitch * scale) - 8);
        CRect ink(image.GetWidth(), to, 0, from);
        int longest = 0, longestRow = 0;
        for (int y = from; y < to; ++y) {
            int run = 0;
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (image.GetRed(x, y) >= 128) {
                    run = 0;
                    continue;
                }
                ink = CRect(std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                            std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1));
                if (++run > longest) {
                    longest = run;
                    longestRow = y;
                }
            }
        }
        ASSERT_GT(ink.Width(), 100);
        const double across = static_cast<double>(longest) / ink.Width();
        const double at = static_cast<double>(longestRow - ink.top) / ink.Height();
        if (rows[i].effect == Plain) {
            EXPECT_LT(across, 0.3);
        } else {
            EXPECT_GT(across, 0.9);
            if (rows[i].effect == Underline)
                EXPECT_GT(at, 0.75);
            else
                EXPECT_TRUE(at > 0.3 && at < 0.75) << at;
            // The line is as dark as the glyphs' stems, and (an underline) touches none of
            // their ink: the row above its rows holds no dark pixel.
            auto darkest = [&](int fromRow, int toRow) {
                int value = 255;
                for (int y = fromRow; y < toRow; ++y)
                    for (int x = ink.left; x < ink.right; ++x)
                        value = std::min<int>(value, image.GetRed(x, y));
                return value;
            };
            int first = longestRow, last = longestRow;
            auto full = [&](int y) {
                int run = 0, most = 0;
                for (int x = ink.left; x < ink.right; ++x) {
                    run = image.GetRed(x, y) < 128 ? run + 1 : 0;
                    most = std::max(most, run);
                }
                return most * 10 >= ink.Width() * 9;
            };
            while (first > ink.top && full(first - 1))
                --first;
            while (last + 1 < ink.bottom && full(last + 1))
                ++last;
            EXPECT_LE(darkest(first, last + 1), darkest(ink.top, ink.bottom) + 40);
            if (rows[i].effect == Underline) {
                EXPECT_GT(darkest(first - 1, first), 127) << "glyph ink touches the underline";
            }
        }
    }
}

// A Cancel on the system-printer route, by when it came. The report says what reached the
// queue: the abort check runs once the page is drawn, and the spooler prints a drawn page, so
// a Cancel there or after the last document stops only the records after it.
TEST_F(DriverPdfTest, ACancelReportsWhatReachedTheQueue) {
    struct Case {
        const char *when;
        int records;
        std::deque<bool> keepGoing; // the abort check's answers, in the order it is asked
        int questions;
        app::JobOutcome outcome;
        int documents; // that reach the queue
        const char *lastLine;
    };
    // clang-format off
    const Case cases[] = {
        {"after the last document", 1, {true, false},       0, app::JobOutcome::Printed,   1, "라벨을 모두 프린터로 보냈습니다.\r\n"},
        {"between records",         2, {true, false},       1, app::JobOutcome::Cancelled, 1, "레코드 1 / 2 의 라벨을 보낸 뒤 나머지 인쇄를 취소했습니다.\r\n"},
        {"during the only page",    1, {false},             0, app::JobOutcome::Printed,   1, "라벨을 모두 프린터로 보냈습니다.\r\n"},
        {"during the first page",   2, {false},             0, app::JobOutcome::Cancelled, 1, "레코드 1 / 2 의 라벨을 보낸 뒤 나머지 인쇄를 취소했습니다.\r\n"},
    };
    // clang-format on
    auto draw = [&](wxDC &page) {
        platform::WxDC dc(page, true);
        app::PrintLabelOnPage(editor, dc, app::kRouteDriver, page.GetPPI().x);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        const std::string title = OwnTitle();
        progress = {};
        progress.keepGoing = c.keepGoing;
        progress.cancelAnswers = {true};
        app::DriverJob job;
        job.printer = CString(queue);
        job.records = {1, c.records};
        job.title = CString(title);
        app::DriverPrintJob run(progress, draw, frame);
        EXPECT_EQ(run.Run(job), c.outcome) << progress.everything;
        EXPECT_EQ(progress.questions, c.questions);
        const std::string report = progress.report;
        ASSERT_GE(report.size(), std::strlen(c.lastLine));
        EXPECT_EQ(report.substr(report.size() - std::strlen(c.lastLine)), c.lastLine) << report;

        std::error_code ec;
        if (c.documents > 0)
            fs::remove(PageOf(title), ec);
    }
}

namespace {

// The first page's size in points as a viewer shows it (its rotation applied).
wxSize ShownPageSize(const std::string &pdf) {
    const std::string command = "pdfinfo '" + pdf + "'";
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return {};
    double w = 0, h = 0;
    int rotation = 0;
    char line[512];
    while (fgets(line, sizeof line, out)) {
        std::sscanf(line, "Page size: %lf x %lf", &w, &h);
        std::sscanf(line, "Page rot: %d", &rotation);
    }
    pclose(out);
    if (rotation % 180 != 0)
        std::swap(w, h);
    return wxSize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

wxString Choices(wxChoice *choice) {
    wxString all;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        all += "[" + choice->GetString(i) + "]";
    return all;
}

void Choose(wxChoice *choice, const wxString &item) {
    ASSERT_NE(choice->FindString(item), wxNOT_FOUND) << item << " among " << Choices(choice);
    choice->SetStringSelection(item);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    e.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(e);
}

} // namespace

// A label with a counter printed through a system printer: the printer driver makes the
// copies of one drawn page, so every label shows the counter's start value. The closing
// report of the print command says the counter counts only on the label printer's own
// routes; a label without a counter prints with the report as it was.
TEST_F(DriverPdfTest, ACounterIsSaidToCountOnlyOnTheLabelPrintersOwnRoutes) {
    WriteSettings("[PROGRAM]\nPRINTING_MODE=0\n");
    auto *view = new wxPanel(frame);
    const std::string note = CString(app::kCounterOnSystemPrinterReport).ToUtf8();
    const struct {
        const char *label;
        CDiagramEntity *(*add)();
        bool noted;
    } cases[] = {
        {"a text with a counter",
         []() -> CDiagramEntity * {
             auto *text = new CDiagramText;
             text->SetRect(50, 100, 250, 140);
             text->SetData(L"No. ^C0100001+1!");
             return text;
         },
         true},
        {"a barcode with a counter",
         []() -> CDiagramEntity * {
             auto *barcode = new CDiagramBarcode;
             barcode->SetRect(50, 160, 200, 200);
             barcode->SetSymbology(BARCODE_CODE128B);
             barcode->SetData(L"LOT^C0200001+01");
             return barcode;
         },
         true},
        {"a QR code with a counter",
         []() -> CDiagramEntity * {
             auto *qr = new CDiagramQRCode;
             qr->SetRect(150, 25, 200, 75);
             qr->SetData(L"Batch ^C0100+01");
             return qr;
         },
         true},
        {"a date, no counter",
         []() -> CDiagramEntity * {
             auto *text = new CDiagramText;
             text->SetRect(50, 100, 250, 140);
             text->SetData(L"^D0 C01+1");
             return text;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        while (sides[0].GetSize() > 3)
            sides[0].RemoveAt(sides[0].GetSize() - 1);
        sides[0].Add(c.add());
        WhenDialogIsUp dialog("인쇄", [&](wxDialog &d) {
            Choose(XRCCTRL(d, "1139", wxChoice), wxString(queue));
            XRCCTRL(d, "1154", wxSpinCtrl)->SetValue(5);
            Press(d, wxID_OK);
        });
        std::string report;
        WhenDialogIsUp closing("인쇄중...", [&](wxDialog &d) {
            report = XRCCTRL(d, "1162", wxTextCtrl)->GetValue().ToStdString(wxConvUTF8);
            if (c.noted)
                SaveScreenshot("counter-report");
            Press(d, wxID_OK);
        });
        const std::string title = OwnTitle();
        app::PrintCommandContext ctx;
        ctx.mainWindow = frame;
        ctx.view = view;
        ctx.editor = &editor;
        ctx.title = CString(title);
        app::RunPrintCommand(ctx);

        // The report's lines end in a line break of the text control's own.
        std::string shown = note;
        shown.replace(shown.find("\r\n"), 2, "\n");
        EXPECT_EQ(report.find(shown) != std::string::npos, c.noted) << report;
        EXPECT_NE(report.find("Start Job - (1(1) / 1(5))"), std::string::npos) << report;
        const fs::path pdf = PageOf(title);
        EXPECT_FALSE(pdf.empty()) << "no PDF arrived in " << outdir;
        std::error_code ec;
        fs::remove(pdf, ec);
    }
}

// "인쇄 설정": the printer, paper and orientation chosen there are where the print dialog
// starts and what the job's page is; the PDF from the queue has that page.
TEST_F(DriverPdfTest, PaperAndOrientationChosenInPrintSetupAreThePrintedPage) {
    WriteSettings("[PROGRAM]\nPRINTING_MODE=0\n");
    auto *view = new wxPanel(frame);
    // The sheet stays upright; a landscape page lies on it turned, so the label drawn at the
    // page's top left lands at the sheet's bottom left.
    const struct {
        const char *paper;
        bool landscape;
        wxSize points;
    } cases[] = {
        // clang-format off
        {"A5 sheet, 148 x 210 mm", true, {421, 595}},
        {"Letter, 8 1/2 x 11 in", false, {612, 792}},
        // clang-format on
    };
    for (const auto &c : cases) {
        WhenDialogIsUp setup("인쇄 설정", [&](wxDialog &d) {
            Choose(XRCCTRL(d, "1139", wxChoice), wxString(queue));
            Choose(XRCCTRL(d, "1137", wxChoice), c.paper);
            XRCCTRL(d, c.landscape ? "1057" : "1056", wxRadioButton)->SetValue(true);
            Press(d, wxID_OK);
        });
        ASSERT_EQ(app::RunPrintSetup(frame), IDOK) << c.paper;
        EXPECT_EQ(app::CurrentSystemPrinter(), CString(queue));

        wxString offered;
        WhenDialogIsUp dialog("인쇄", [&](wxDialog &d) {
            offered = XRCCTRL(d, "1139", wxChoice)->GetStringSelection();
            Press(d, wxID_OK);
        });
        WhenDialogIsUp report("인쇄중...", [](wxDialog &d) { Press(d, wxID_OK); });
        const std::string title = OwnTitle();
        app::PrintCommandContext ctx;
        ctx.mainWindow = frame;
        ctx.view = view;
        ctx.editor = &editor;
        ctx.title = CString(title);
        app::RunPrintCommand(ctx);
        EXPECT_EQ(offered, wxString(queue)) << c.paper;

        const fs::path pdf = PageOf(title);
        ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << outdir;
        EXPECT_EQ(ShownPageSize(pdf.string()), c.points) << c.paper;
        const fs::path stem = m_home / "setup-page";
        const std::string raster =
            "pdftoppm -r 36 -gray -png -singlefile '" + pdf.string() + "' '" + stem.string() + "'";
        ASSERT_EQ(std::system(raster.c_str()), 0) << raster;
        std::error_code ec;
        fs::remove(pdf, ec);
        wxImage page;
        ASSERT_TRUE(page.LoadFile(stem.string() + ".png"));
        int top = page.GetHeight(), bottom = -1;
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x)
                if (page.GetRed(x, y) < 128)
                    top = std::min(top, y), bottom = std::max(bottom, y);
        ASSERT_GE(bottom, 0) << "an empty page";
        if (c.landscape)
            EXPECT_GT(top, page.GetHeight() / 2) << c.paper;
        else
            EXPECT_LT(bottom, page.GetHeight() / 2) << c.paper;
    }

    // Opened again, the dialog shows what the printer prints with; Cancel keeps it.
    WhenDialogIsUp again("인쇄 설정", [&](wxDialog &d) {
        EXPECT_EQ(XRCCTRL(d, "1139", wxChoice)->GetStringSelection(), wxString(queue));
        EXPECT_EQ(XRCCTRL(d, "1137", wxChoice)->GetStringSelection(), "Letter, 8 1/2 x 11 in");
        EXPECT_TRUE(XRCCTRL(d, "1056", wxRadioButton)->GetValue());
        XRCCTRL(d, "1057", wxRadioButton)->SetValue(true);
        Press(d, wxID_CANCEL);
    });
    EXPECT_EQ(app::RunPrintSetup(frame), IDCANCEL);
    EXPECT_EQ(app::PrinterPageSetup(CString(queue)).GetOrientation(), wxPORTRAIT);
}
