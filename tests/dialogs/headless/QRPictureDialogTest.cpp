// The QR code and picture dialogs without a display: the selections they open with, what
// OK stores, the preview of each object's own symbol and the scripted file choice.
#include <filesystem>
#include <functional>
#include <memory>

#include "DialogTestSupport.h"
#include "app/dialogs/PropertyPictureDlg.h"
#include "app/dialogs/PropertyQRCodeDlg.h"
#include "core/DataLinkHooks.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "peers/QrReader.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/RecordingDC.h"

namespace {

class QRPictureDialogs : public DialogTest {
protected:
    // The file answer is cleared before anything else so a choice scripted in one test cannot
    // answer a file dialog in the next; the error_code overload of remove_all keeps teardown from
    // throwing in tests that never created the folder.
    void TearDown() override {
        support::HeadlessDialogWindow::SetFileAnswer(nullptr);
        DialogTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A null raster decodes to an empty list, so comparing it with a one-symbol list fails as an
    // ordinary expectation instead of dereferencing null.
    static std::vector<std::string> Decode(const platform::SharedRaster &image) {
        return image ? peers::DecodeQrSymbols(*image, 2, 16) : std::vector<std::string>{};
    }
    // Draws the object once on screen output at zoom 1.0 into a recording DC; the tests call it
    // before reading GetImage so the object has drawn at least once.
    static void Paint(CDiagramEntity *obj) {
        platform::RecordingDC dc;
        obj->DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
    }
    // Returns the text of the selected list item, or "(none)" when the control is missing or its
    // value is outside the items: a value of -1, or 5 with three items, both give "(none)", so a
    // failing expectation prints a readable string instead of reading past the list.
    static CString SelectedItem(const platform::DialogControls &c, int id) {
        const platform::ControlState *s = c.Find(id);
        if (!s || s->value < 0 || static_cast<size_t>(s->value) >= s->items.size())
            return L"(none)";
        return s->items[static_cast<size_t>(s->value)];
    }
    // Built when the fixture is constructed, while the current test is running, so the folder name
    // joins the process id and the test's name and differs between programs and between tests.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tabrino-dialogs-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(QRPictureDialogs, ANewQRCodeOpensWithItsSettingsAndItsData) {
    auto *qr = Place(new CDiagramQRCode, 20, 20, 80, 80);
    // The literal holds a backslash and the word colon; the data box shows it as a colon, and OK
    // writes back that decoded form.
    qr->SetData(L"a\\colonb");
    auto &dlg = Show(qr);
    const platform::DialogControls &c = dlg.Controls();
    EXPECT_EQ(CString(L"QR_MODE_8"), SelectedItem(c, IDC_QR_MODE));
    EXPECT_EQ(CString(L"3"), SelectedItem(c, IDC_QR_VERSION));
    EXPECT_EQ(CString(L"QR_ECLEVEL_L"), SelectedItem(c, IDC_QR_LEVEL));
    EXPECT_EQ(CString(L"0"), SelectedItem(c, IDC_QR_ROTATION));
    EXPECT_EQ(CString(L"3"), SelectedItem(c, IDC_QR_OPTION2));
    EXPECT_EQ(CString(L"QR_MODE_8"), SelectedItem(c, IDC_QR_ENCODING));
    EXPECT_EQ(CString(L"a:b"), c.Text(IDC_QR_DATA));
    EXPECT_TRUE(qr->GetNoOutline());

    // OK without edits keeps the data (now plain) and the outline flag.
    dlg.OnOK();
    EXPECT_EQ(CString(L"a:b"), qr->GetData());
    EXPECT_TRUE(qr->GetNoOutline());
}

TEST_F(QRPictureDialogs, OkWithANewLevelMakesANewSymbol) {
    auto *qr = Place(new CDiagramQRCode, 20, 20, 80, 80);
    qr->SetData(L"LEVEL");
    Paint(qr);
    const platform::SharedRaster before = qr->GetImage();
    auto &dlg = Show(qr);
    // Item 3 of the level list is stored as error level 3 after OK.
    dlg.Controls().SetSelection(IDC_QR_LEVEL, 3);
    dlg.Controls().SetText(IDC_QR_DATA, L"LEVEL H");
    dlg.OnOK();
    EXPECT_EQ(3, qr->GetErrorLevel());
    Paint(qr);
    // A different raster object, not the old one with redrawn pixels, shows the symbol was built
    // again.
    EXPECT_NE(before.get(), qr->GetImage().get());
    // Decoding the new image proves the symbol carries the edited data and not the data it was
    // painted with first.
    EXPECT_EQ((std::vector<std::string>{"LEVEL H"}), Decode(qr->GetImage()));
}

TEST_F(QRPictureDialogs, EachQRCodePreviewShowsItsOwnSymbol) {
    auto *first = Place(new CDiagramQRCode, 20, 20, 80, 80);
    auto *second = Place(new CDiagramQRCode, 120, 20, 180, 80);
    first->SetData(L"FIRST");
    second->SetData(L"SECOND");
    Paint(first);
    Paint(second); // the shared temporary file now holds the second symbol
    // Each dialog must decode to its own object's text even though the second paint was the last
    // one written.
    for (auto [obj, text] : {std::pair{first, "FIRST"}, std::pair{second, "SECOND"}}) {
        auto &dlg = dynamic_cast<CPropertyQRCodeDlg &>(Show(obj));
        EXPECT_EQ((std::vector<std::string>{text}), Decode(dlg.Preview().GetImage()));
        // The preview control holds the very raster the QR code owns, so the preview comes from
        // the object's image rather than from the shared file.
        EXPECT_EQ(obj->GetImage().get(), dlg.Controls()[IDC_QR_PREVIEW].image.get());
    }
}

// Enter in the hidden image path edit previews that file, after the data link has had the
// path; the dialog stays open and the object is untouched until OK.
// Enter in the hidden file path of the QR code and of the picture dialog previews the
// file the path names once its data fields are filled; the object keeps its own file and
// the dialog stays open.
TEST_F(QRPictureDialogs, EnterInTheImagePathPreviewsThatFile) {
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "symbol.png").string();
    ASSERT_TRUE(fixtures::WritePng(file, 20, 10, [](int, int) { return fixtures::Pixel{}; }));
    // The first hook expands %FILE% to the fixture file's path; the path box is given only the
    // placeholder, so a preview appears only if the text passes through the data link first.
    core::SetDataLinkHooks({[file](const CString &text) {
                                CString out = text;
                                out.Replace(L"%FILE%", CString(file.c_str()));
                                return out;
                            },
                            nullptr});
    auto *qr = Place(new CDiagramQRCode, 20, 20, 80, 80);
    qr->SetData(L"QR");
    auto *picture = Place(new CDiagramPicture, 120, 20, 180, 80);
    // For each dialog: its hidden path box, its preview control, a control where Enter belongs to
    // the default button, and a getter for the file the object itself holds.
    const struct {
        CDiagramEntity *object;
        int path, preview, elsewhere;
        std::function<CString()> objectFile;
    } cases[] = {
        {qr, IDC_QR_IMAGE_PATH, IDC_QR_PREVIEW, IDC_QR_DATA, [qr] { return qr->GetImagePath(); }},
        {picture, IDC_PIC_PATH, IDC_PIC_PREVIEW, IDC_PIC_LEFT, [picture] { return picture->GetImageFile(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path == IDC_QR_IMAGE_PATH ? "QR code" : "picture");
        app::PropertyDialog &dlg = Show(c.object);
        const CString fileBefore = c.objectFile();
        dlg.Controls()[c.path].text = L"%FILE%";
        EXPECT_FALSE(dlg.OnEnterKey(c.elsewhere)); // elsewhere Enter is the default button's
        EXPECT_TRUE(dlg.OnEnterKey(c.path));
        // The preview must match the 20 by 10 file written above.
        const platform::SharedRaster shown = dlg.Controls()[c.preview].image;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Width(), 20);
        EXPECT_EQ(shown->Height(), 10);
        EXPECT_TRUE(dlg.IsVisible());
        EXPECT_EQ(c.objectFile(), fileBefore);
    }
    // Clearing the hooks lets later tests run without the %FILE% substitution.
    core::SetDataLinkHooks({});
}

TEST_F(QRPictureDialogs, AChosenPictureIsPreviewedAndResetsTheRotation) {
    std::filesystem::create_directories(dir);
    const std::string oldFile = (dir / "old.png").string();
    const std::string newFile = (dir / "new.jpg").string();
    ASSERT_TRUE(fixtures::WritePng(oldFile, 20, 10, [](int, int) { return fixtures::Pixel{}; }));
    ASSERT_TRUE(fixtures::WriteJpeg(newFile, 30, 12, [](int, int) { return fixtures::Pixel{}; }));

    auto *picture = Place(new CDiagramPicture, 20, 20, 120, 80);
    picture->SetImageFile(CString(oldFile.c_str()));
    picture->SetRotation(2);
    auto &dlg = dynamic_cast<CPropertyPictureDlg &>(Show(picture));
    // Opening shows no preview, and the radios stand at the object's rotation.
    EXPECT_FALSE(dlg.Preview().GetImage());
    // Rotation 2 stands at the third radio, the 180 one.
    EXPECT_EQ(2, dlg.Controls().RadioIndex(
                     {IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_90, IDC_PIC_ROTATE_180, IDC_PIC_ROTATE_270}));

    // Cancelling the file dialog changes nothing.
    dlg.OnChooseImage();
    EXPECT_FALSE(dlg.Preview().GetImage());
    const CString chosen(newFile.c_str());
    // Only a pointer is kept; chosen lives until the test ends and TearDown clears the answer.
    support::HeadlessDialogWindow::SetFileAnswer(&chosen);
    dlg.OnCommand(IDC_PIC_CHOOSE); // the image button
    ASSERT_TRUE(dlg.Preview().GetImage());
    // Width 30 is the JPEG's; the old PNG was 20 wide, so this is the chosen file.
    EXPECT_EQ(30, dlg.Preview().GetImage()->Width());
    EXPECT_EQ(dlg.Preview().GetImage().get(), dlg.Controls()[IDC_PIC_PREVIEW].image.get());
    // Choosing a file puts the radios back at the first one, 0.
    EXPECT_EQ(0, dlg.Controls().RadioIndex(
                     {IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_90, IDC_PIC_ROTATE_180, IDC_PIC_ROTATE_270}));
    // The filter offers only what loads.
    const CString filter = support::HeadlessDialogWindow::LastFileFilter();
    for (const wchar_t *kind : {L"*.png", L"*.jpg", L"*.jpeg", L"*.bmp"})
        EXPECT_NE(std::wstring::npos, filter.str().find(kind)) << CString(kind).ToUtf8();
    for (const wchar_t *kind : {L"*.gif", L"*.ico", L"*.wmf", L"*.emf", L"*.cur"})
        EXPECT_EQ(std::wstring::npos, filter.str().find(kind)) << CString(kind).ToUtf8();

    dlg.OnOK();
    // OK stores the chosen path, the reset rotation and a loaded bitmap of the new width.
    EXPECT_EQ(chosen, picture->GetImageFile());
    EXPECT_EQ(0, picture->GetRotation());
    EXPECT_TRUE(picture->GetNoOutline());
    ASSERT_TRUE(picture->IsBitmapReady());
    EXPECT_EQ(30, picture->GetImage()->Width());
}

TEST_F(QRPictureDialogs, AFileThatDoesNotLoadKeepsThePreviewAndIsStillStored) {
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.png").string();
    ASSERT_TRUE(fixtures::WritePng(good, 8, 8, [](int, int) { return fixtures::Pixel{}; }));
    auto *picture = Place(new CDiagramPicture, 20, 20, 120, 80);
    auto &dlg = dynamic_cast<CPropertyPictureDlg &>(Show(picture));
    // broken.png is never written, so loading it fails.
    const CString first(good.c_str()), broken((dir / "broken.png").string().c_str());
    support::HeadlessDialogWindow::SetFileAnswer(&first);
    dlg.OnCommand(IDC_PIC_CHOOSE);
    const platform::SharedRaster shown = dlg.Preview().GetImage();
    ASSERT_TRUE(shown);
    support::HeadlessDialogWindow::SetFileAnswer(&broken);
    dlg.OnCommand(IDC_PIC_CHOOSE);
    // The failed load leaves the earlier raster in place, the same object and not a copy.
    EXPECT_EQ(shown.get(), dlg.Preview().GetImage().get());
    dlg.OnOK();
    // The path is stored even though it does not load, and the object then has no bitmap ready.
    EXPECT_EQ(broken, picture->GetImageFile());
    EXPECT_FALSE(picture->IsBitmapReady());
}

} // namespace
