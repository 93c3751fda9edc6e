// The QR code object: what it asks of the QR library, its object line, the symbol it
// shows (read back with zbar) and the printer's QR command.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <memory>

#include "ObjectTestSupport.h"
#include "RecordingQREncoder.h"
#include "objects/DiagramQRCode.h"
#include "peers/QrReader.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"
#include "tests/support/RecordingDC.h"

using platform::DrawKind;

namespace {

// Fixture for the QR tests. Its encoder member installs itself as the QR library for as long as
// the test lives, and records each Encode call before passing it on to the real library, so a test
// can count encodings and check their arguments.
class QRCode : public ObjectTest {
protected:
    // The symbol as the object shows it, read back; modules of the default size 3 need no
    // enlarging, the quiet zone of one module gets a wider white frame.
    static std::vector<std::string> Decode(const CDiagramQRCode &qr) {
        // An object without an image decodes to an empty list, so a missing symbol shows in an
        // expectation as an empty vector.
        const auto image = qr.GetImage();
        if (!image)
            return {};
        return peers::DecodeQrSymbols(*image, 2, 16);
    }
    static void Paint(CDiagramQRCode &qr, platform::RecordingDC &dc) {
        qr.DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
    }
    // The placeholder is recognised only by exactly one DrawText call with the placeholder word
    // and no StretchImage call, so a symbol drawn beside the word does not count.
    static bool ShowsPlaceholder(const platform::RecordingDC &dc) {
        const auto texts = dc.CallsOf(DrawKind::DrawText);
        return texts.size() == 1 && texts[0].text == CString(L"이미지") &&
               dc.CallsOf(DrawKind::StretchImage).empty();
    }
    RecordingQREncoder encoder;
};

TEST_F(QRCode, ANewObjectAsksForItsSymbolOnceWithTheTwelveArgumentsWhenItIsFirstNeeded) {
    // The folder is removed first so that the existence check below cannot be satisfied by a PNG
    // left behind by an earlier test.
    platform::RemoveTempFolder();
    CDiagramQRCode qr;
    // Made, it has encoded nothing and touched no file.
    EXPECT_TRUE(encoder.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(platform::TempFile(platform::kTempQrPng)));
    // Decoding calls GetImage, the first moment the symbol is needed, and that alone triggers the
    // single encode checked next.
    EXPECT_EQ((std::vector<std::string>{"QR CODE"}), Decode(qr));
    ASSERT_EQ(1u, encoder.calls.size());
    EXPECT_EQ("QR CODE", encoder.calls[0].content);
    EXPECT_EQ(platform::TempFile(platform::kTempQrPng), encoder.calls[0].path);
    // The ten recorded values are the arguments after content and path, which together make the
    // library's twelve.
    EXPECT_EQ((std::vector<int>{81, 81, 1, 2, 2, 3, 1, 0, 0, 3}), encoder.calls[0].args);
    EXPECT_EQ(CString(L"QR CODE"), qr.GetTitle());
    EXPECT_TRUE(qr.GetNoOutline());
    EXPECT_TRUE(qr.GetFixedRatio());

    // Unchanged, it is never encoded again: not at a paint, not for a copy.
    platform::RecordingDC dc;
    Paint(qr, dc);
    Paint(qr, dc);
    // The clone holds the very same image object as the original, so a copy costs no new encoding.
    std::unique_ptr<CDiagramEntity> clone(qr.Clone());
    EXPECT_EQ(qr.GetImage().get(), dynamic_cast<CDiagramQRCode *>(clone.get())->GetImage().get());
    EXPECT_EQ(1u, encoder.calls.size());
}

TEST_F(QRCode, ContentWithSeparatorsAndLineBreaksSurvivesTheLineAndTheSymbol) {
    // The content holds each separator the line escapes, a CRLF break and Hangul, so both the
    // escaping and the CP949 conversion are exercised.
    const CString content(L"a,b:c;d|e#f\r\n한글");
    CDiagramQRCode qr;
    qr.SetRect(CRect(96, 96, 192, 192));
    qr.SetData(content);
    qr.SetErrorLevel(1);
    qr.SetVersion(4);
    qr.SetRotation(3);
    // Each separator becomes a backslash word: ',' is \comma, ':' \colon, ';' \semicolon, '|'
    // \bar, '#' \hash and CRLF \newline, so "d|e" is written d\bare and "#f" is written \hashf.
    const std::wstring tail =
        L",0,a\\commab\\colonc\\semicolond\\bare\\hashf\\newline한글,1,0,0,1,0.010417,1,2,4,2,3,0,1,3;";
    // Only the last tail.size() characters are compared, which leaves out the coordinate header in
    // front.
    auto tailOf = [&](const CString &line) { return line.str().substr(line.str().size() - tail.size()); };
    const CString line = qr.ToLine();
    EXPECT_EQ(tail, tailOf(line));

    // Loaded, the data keeps its escape words, and saving writes the same tail again.
    std::unique_ptr<CDiagramEntity> read(CDiagramQRCode::CreateFromLine(line));
    ASSERT_TRUE(read);
    auto *loaded = dynamic_cast<CDiagramQRCode *>(read.get());
    EXPECT_EQ(tail, tailOf(loaded->ToLine()));
    platform::RecordingDC dc;
    Paint(*loaded, dc);
    // The symbol carries the unescaped content as CP949 bytes, with separators and the line break
    // restored, so it is compared with the converted original.
    EXPECT_EQ((std::vector<std::string>{platform::WideToCp949(content.str())}), Decode(*loaded));
    // A line of another object type is refused with nullptr.
    EXPECT_EQ(nullptr, CDiagramQRCode::CreateFromLine(L"picture:1,1,2,2,,,0,x;"));
}

TEST_F(QRCode, FieldCodesShowAsTheSymbolDisplayExpansion) {
    CDiagramQRCode qr;
    // ^D0 shows as today's date in yy/mm/dd and ^C0107+02 as 07, so the symbol reads "D", then the
    // date, then " N07".
    qr.SetData(L"D^D0 N^C0107+02");
    platform::RecordingDC dc;
    Paint(qr, dc);
    const std::time_t t = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%y/%m/%d", std::localtime(&t));
    EXPECT_EQ((std::vector<std::string>{std::string("D") + date + " N07"}), Decode(qr));
}

TEST_F(QRCode, AFailedBuildShowsThePlaceholderNeverAnotherSymbol) {
    // a gets a good symbol first, so that each failure of b can be checked not to disturb it.
    CDiagramQRCode a, b;
    a.SetData(L"AAA");
    platform::RecordingDC dcA;
    Paint(a, dcA);
    ASSERT_EQ((std::vector<std::string>{"AAA"}), Decode(a));

    // Letters in numeric mode, an empty content, a content past version 40.
    const struct {
        const wchar_t *content;
        int mode;
    } failures[] = {
        // clang-format off
        {L"12AB", 0},
        {L"", 2},
        {nullptr, 0},
        // clang-format on
    };
    for (const auto &f : failures) {
        b.SetMode(f.mode);
        // A null entry selects a run of 8000 sevens, the content past version 40.
        b.SetData(f.content ? CString(f.content) : CString(std::wstring(8000, L'7')));
        platform::RecordingDC dcB;
        Paint(b, dcB);
        EXPECT_TRUE(ShowsPlaceholder(dcB)) << dcB.Dump();
        EXPECT_FALSE(b.IsBitmapReady());
        // A failed build leaves no ready bitmap and no PNG at the temp path, which a and b share.
        EXPECT_FALSE(std::filesystem::exists(platform::TempFile(platform::kTempQrPng)));
        // A's symbol is its own and still reads.
        platform::RecordingDC again;
        // a is repainted after each failure, and its symbol still decodes although the shared temp
        // file is gone, so a keeps an image of its own.
        Paint(a, again);
        EXPECT_EQ((std::vector<std::string>{"AAA"}), Decode(a));
    }

    // Fixed, it shows its symbol at the next paint.
    b.SetMode(0);
    b.SetData(L"123");
    platform::RecordingDC fixed;
    Paint(b, fixed);
    EXPECT_FALSE(ShowsPlaceholder(fixed));
    EXPECT_EQ((std::vector<std::string>{"123"}), Decode(b));
}

TEST_F(QRCode, ANewTemporaryFolderIsMadeWhenTheOldOneWasRemoved) {
    CDiagramQRCode qr;
    // The folder is removed after construction but before the first build, so the build itself
    // must make the folder again.
    platform::RemoveTempFolder();
    qr.SetData(L"AFTER");
    platform::RecordingDC dc;
    Paint(qr, dc);
    EXPECT_EQ((std::vector<std::string>{"AFTER"}), Decode(qr));
    EXPECT_EQ(platform::TempFile(platform::kTempQrPng), qr.GetImageFile().ToUtf8());
}

TEST_F(QRCode, PlacedObjectsKeepTheirCornerAndBecomeSquare) {
    CDiagramQRCode dragged;
    dragged.SetRect(CRect(30, 40, 130, 100));
    platform::RecordingDC dc;
    Paint(dragged, dc);
    // A 100 by 60 drag keeps its corner (30, 40) and becomes 60 square: right 30 + 60 = 90, bottom
    // 40 + 60 = 100.
    EXPECT_EQ(CRect(30, 40, 90, 100), dragged.GetRect());
    // Without a symbol too: the placeholder stands in a square, as an open reads the frame.
    CDiagramQRCode empty;
    empty.SetData(L"");
    empty.SetRect(CRect(30, 40, 130, 100));
    // Empty data gives no bitmap, yet the rectangle is squared the same way.
    Paint(empty, dc);
    EXPECT_FALSE(empty.IsBitmapReady());
    EXPECT_EQ(CRect(30, 40, 90, 100), empty.GetRect());

    CDiagramQRCode clicked;
    // A click gives a zero-size rectangle, which then takes the symbol's own pixel size.
    clicked.SetRect(CRect(30, 40, 30, 40));
    Paint(clicked, dc);
    const int side = clicked.GetImage()->Width();
    // Version 3 has 21 + 4*2 = 29 modules; a one-module margin on each side makes 31, and module
    // size 3 makes 93 pixels.
    EXPECT_EQ((21 + 4 * 2 + 2) * 3, side); // version 3, margin 1, module size 3
    EXPECT_EQ(CRect(30, 40, 30 + side, 40 + side), clicked.GetRect());
}

TEST_F(QRCode, HostileSettingsFromAFileAreMappedNotObeyed) {
    // Every numeric setting after the data is INT_MAX or INT_MIN, yet the object still decodes X1
    // and prints with the same 0,3,L,1 fields that a default object sends.
    std::unique_ptr<CDiagramEntity> read(CDiagramQRCode::CreateFromLine(
        L"qrcode:1,1,2,2,,,0,X1,1,0,0,1,0.01,2147483647,-2147483648,2147483647,2147483647,2147483647,"
        L"-2147483648,2147483647,2147483647;"));
    ASSERT_TRUE(read);
    auto *qr = dynamic_cast<CDiagramQRCode *>(read.get());
    platform::RecordingDC screen;
    Paint(*qr, screen);
    EXPECT_EQ((std::vector<std::string>{"X1"}), Decode(*qr));
    JobReportCapture job;
    platform::RecordingDC page = PrintingDC();
    qr->DrawZoomed(&page, OUTPUT_SERIAL, 2.0);
    // At zoom 2 the edges 1 and 2 give y 192, x one less at 191, and 192 as the seventh value.
    EXPECT_EQ((std::vector<std::string>{"R191,192,0,3,L,1,192,\"X1\""}), printer.Commands());
}

TEST_F(QRCode, PrinterCommandAtEachZoom) {
    struct Case {
        double zoom;
        const char *command;
    };
    // Drawn at left 100, top 50, right 200, bottom 150 of the zoomed label.
    const Case cases[] = {{2.0, "R99,50,0,3,L,2,100,\"AB\""},
                          {1.5, "R129,75,0,3,L,2,135,\"AB\""},
                          {2.5, "R80,34,0,3,L,2,79,\"AB\""},
                          {1.0, "R199,100,0,3,L,2,200,\"AB\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        CDiagramQRCode qr;
        // The edges are divided by the zoom so that, once zoomed, every case draws at (100, 50,
        // 200, 150).
        qr.SetRect(100 / c.zoom, 50 / c.zoom, 200 / c.zoom, 150 / c.zoom);
        qr.SetData(L"AB");
        // The printer calls are cleared so that each zoom is checked against its own command
        // alone.
        printer.calls.clear();
        platform::RecordingDC dc = PrintingDC();
        qr.DrawZoomed(&dc, OUTPUT_USB, c.zoom);
        EXPECT_EQ((std::vector<std::string>{c.command}), printer.Commands());
        const auto images = dc.CallsOf(DrawKind::StretchImage);
        ASSERT_EQ(1u, images.size());
        // At a zoom of its own the label is built as at 200 percent: twice the zoom-1 place.
        EXPECT_EQ(c.zoom == 1.0 ? CRect(226, 126, 426, 326) : CRect(126, 76, 226, 176), images[0].rect);
    }
}

TEST_F(QRCode, PrinterFieldsOutsideTheListsFallToTheirDefaults) {
    struct Case {
        int rotation, version, level, mode;
        const char *head;
    };
    // Rotation 7, version 9, level 7 and mode 5 give 0, 3, L and 1, the default object's values.
    // Level 2 gives Q, level 3 gives H, and versions 0 and 5 give 1 and 6.
    const Case cases[] = {{2, 0, 2, 0, "R99,50,2,1,Q,0,100,"},
                          {7, 9, 7, 1, "R99,50,0,3,L,1,100,"},
                          {3, 5, 3, 5, "R99,50,3,6,H,1,100,"}};
    for (const Case &c : cases) {
        CDiagramQRCode qr;
        // Zoom 2 puts this box at (100, 50, 200, 150), so every head starts R99,50 and its seventh
        // value is 100.
        qr.SetRect(50, 25, 100, 75);
        qr.SetData(L"12");
        qr.SetRotation(c.rotation);
        qr.SetVersion(c.version);
        qr.SetErrorLevel(c.level);
        qr.SetMode(c.mode);
        printer.calls.clear();
        platform::RecordingDC dc = PrintingDC();
        qr.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        EXPECT_EQ((std::vector<std::string>{std::string(c.head) + "\"12\""}), printer.Commands());
    }
}

TEST_F(QRCode, FieldCodeDefinitionsGoBeforeTheCommand) {
    CDiagramQRCode qr;
    qr.SetRect(50, 25, 100, 75);
    qr.SetData(L"Batch ^C0100+01");
    platform::RecordingDC dc = PrintingDC();
    qr.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    // The counter ^C0100+01 is first defined as C01 with "00". The QR text then stops at the field
    // and refers to it outside the quotes as C01+1.
    EXPECT_EQ((std::vector<std::string>{"C01,\"00\"", "R99,50,0,3,L,2,100,\"Batch \"C01+1"}),
              printer.Commands());
}

TEST_F(QRCode, ContentThatGivesNoSymbolIsReportedAndNothingIsSent) {
    JobReportCapture job;
    CDiagramQRCode qr;
    qr.SetRect(50, 25, 100, 75);
    qr.SetMode(0);
    // Letters in numeric mode give no symbol: the job report gets one line and one error, and no
    // command is sent.
    qr.SetData(L"not digits");
    platform::RecordingDC dc = PrintingDC();
    qr.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_EQ(1u, job.lines.size());
    EXPECT_EQ(1, job.job.errors);
}

} // namespace
