// Every field an object stores in its line survives every road a copy of the object takes:
// Clone, an undo snapshot, cut and paste, duplicate, and a save and reopen of the label. Each
// type's fixture sets every one of those fields away from its default, so a field that one
// road forgets shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "ObjectTestSupport.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "tests/support/PictureFixtures.h"
#include "text/FieldTokenizer.h"

namespace {

// Sets the fields of a new object; the header's own (edges, name, group) are set by the test.
using Configure = std::function<void(CDiagramEntity &, const std::filesystem::path &dir)>;

// One object type under test: a name for the test names, a factory for a fresh object, the setter
// of its fields, and the line fields that may keep their defaults.
struct TypeCase {
    const char *name;
    std::function<CDiagramEntity *()> make;
    Configure configure;
    // Fields of the line (0-6 the header) that stay as a new object has them: the barcode's
    // bitmap path is always the same name.
    std::vector<int> unchanged;
};

// gtest prints a parameter through PrintTo, so a failure names the type instead of showing the raw
// bytes of the struct.
void PrintTo(const TypeCase &c, std::ostream *os) {
    *os << c.name;
}

// A reference dynamic_cast throws std::bad_cast when the object is not a T, so a fixture given the
// wrong type fails at once.
template <typename T> T &As(CDiagramEntity &e) {
    return dynamic_cast<T &>(e);
}

const TypeCase kTypes[] = {
    {"Text",
     [] { return new CDiagramText; },
     [](CDiagramEntity &e, const std::filesystem::path &) {
         auto &t = As<CDiagramText>(e);
         // The data mixes a comma, a colon, a field code, a bar, a hash, CRLF and a semicolon, so
         // each escape has to survive every copy.
         t.SetData(L"Lot: 7, ^D0|#x\r\nnext; line");
         t.SetLineWidth(3);
         t.SetLineColor(RGB(1, 2, 3));
         t.SetFillColor(RGB(4, 5, 6));
         t.SetNoOutline(0);
         t.SetNoFill(0);
         t.SetFontHeight(21);
         t.SetFontName(L"Nanum, Gothic");
         t.SetItalic(1);
         t.SetUnderline(1);
         t.SetStrikeOut(1);
         t.SetCharSet(129);
         t.SetBold(1);
         t.SetTextColor(RGB(10, 20, 30));
         t.SetRotation(3);
         t.SetAlignment(2);
         t.SetWrapByChar(1);
         t.SetWrapByWord(1);
         t.SetPrinterFont(0);
         t.SetPrinterFontSize(3);
         t.SetHorzScale(2);
         t.SetVertScale(1);
         t.SetReverse(1);
     },
     {}},
    {"Barcode",
     [] { return new CDiagramBarcode; },
     [](CDiagramEntity &e, const std::filesystem::path &) {
         auto &b = As<CDiagramBarcode>(e);
         b.SetSymbology(BARCODE_CODE128B);
         b.SetData(L"AB,12:34");
         b.SetLocked(TRUE);
         b.SetLineColor(RGB(1, 2, 3));
         b.SetNoOutline(FALSE);
         b.SetLineWidth(2);
         b.SetFontHeight(20);
         b.SetFontName(L"Nanum Gothic");
         b.SetItalic(1);
         b.SetUnderline(1);
         b.SetStrikeOut(1);
         b.SetCharSet(129);
         b.SetBold(1);
         b.SetTextColor(RGB(7, 8, 9));
         b.SetRatio(3.0);
         b.SetShowText(0);
         b.SetActualSize(FALSE);
         b.SetPrinterFont(0);
         // ASSERT_TRUE inside the lambda returns only from the lambda, but its failure is still
         // recorded against the running test.
         ASSERT_TRUE(b.BuildBitmap(b.GetBitmapFile()));
         b.SetRotation(1);
     },
     {23}},
    {"QRCode",
     [] { return new CDiagramQRCode; },
     [](CDiagramEntity &e, const std::filesystem::path &) {
         auto &q = As<CDiagramQRCode>(e);
         q.SetRect(20, 30, 80, 90); // square, as the page shows a QR code and an open reads it
         q.SetData(L"QR, 12:34");
         q.SetFixedRatio(FALSE);
         q.SetLocked(TRUE);
         q.SetLineColor(RGB(1, 2, 3));
         q.SetNoOutline(FALSE);
         q.SetLineWidth(2);
         q.SetEncodeOption1(0);
         q.SetMode(1);
         q.SetVersion(4);
         q.SetEncodeOption2(3);
         q.SetRotation(2);
         q.SetEncodeOption3(1);
         q.SetErrorLevel(3);
         q.SetEncoding(2);
         q.BuildBitmap(q.GetImageFile());
     },
     {}},
    {"Picture",
     [] { return new CDiagramPicture; },
     [](CDiagramEntity &e, const std::filesystem::path &dir) {
         auto &p = As<CDiagramPicture>(e);
         // The file name holds a comma and a space, so the picture path has to be escaped in the
         // line.
         const std::string file = (dir / "photo, 1.png").string();
         ASSERT_TRUE(
             fixtures::WritePng(file, 6, 4, [](int x, int) { return fixtures::Pixel{RGB(x * 40, 0, 0)}; }));
         p.SetImageFile(CString(file));
         p.SetFixedRatio(TRUE);
         p.SetLocked(TRUE);
         p.SetLineColor(RGB(1, 2, 3));
         p.SetNoOutline(TRUE);
         p.SetLineWidth(2);
         p.SetRotation(1);
         p.SetActualSize(TRUE);
     },
     {}},
    {"Line",
     [] { return new CDiagramLine; },
     [](CDiagramEntity &e, const std::filesystem::path &) {
         // Line and Rect have no setters of their own here; the title, width, colour and lock go
         // through the base object.
         e.SetTitle(L"edge: 1");
         e.SetLineWidth(4);
         e.SetLineColor(RGB(1, 2, 3));
         e.SetLocked(TRUE);
     },
     {}},
    {"Rect",
     [] { return new CDiagramRect; },
     [](CDiagramEntity &e, const std::filesystem::path &) {
         e.SetTitle(L"box: 1");
         e.SetLineWidth(4);
         e.SetLineColor(RGB(1, 2, 3));
         e.SetFillColor(RGB(4, 5, 6));
         e.SetNoOutline(TRUE);
         e.SetNoFill(TRUE);
         e.SetLocked(TRUE);
     },
     {}},
};

// The object's line; without its group, which copies made by Clone, undo and paste do not
// keep (a pasted group gets a new id).
CString LineWithoutGroup(CDiagramEntity &e) {
    // The group is zeroed only while the line is written and is then put back, so the object is
    // left as it was.
    const int group = e.GetGroup();
    e.SetGroup(0);
    const CString line = e.ToLine();
    e.SetGroup(group);
    return line;
}

std::vector<CString> Fields(const CString &line) {
    // Splits the whole line at commas; data commas are written escaped, so they do not split a
    // field.
    const CFieldTokenizer tok(line, L",");
    std::vector<CString> fields(static_cast<size_t>(tok.GetCount()));
    for (int i = 0; i < tok.GetCount(); ++i)
        tok.GetField(i, fields[static_cast<size_t>(i)]);
    return fields;
}

class StoredFields : public ObjectTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    // A new object of the type with every stored field away from its default.
    std::unique_ptr<CDiagramEntity> Configured() {
        std::unique_ptr<CDiagramEntity> obj(GetParam().make());
        // The header fields are set before configure, which may replace them, as the QR case does
        // with a square rectangle.
        obj->SetRect(20, 30, 220, 90);
        obj->SetName(L"name, 1");
        obj->SetGroup(5);
        GetParam().configure(*obj, dir);
        return obj;
    }
};

TEST_P(StoredFields, TheFixtureMovesEveryFieldOffItsDefault) {
    std::unique_ptr<CDiagramEntity> fresh(GetParam().make());
    const std::vector<CString> defaults = Fields(fresh->ToLine());
    const std::vector<CString> set = Fields(Configured()->ToLine());
    // Equal counts are needed for a field-by-field comparison, since a separator left bare in a
    // value would shift every later field.
    ASSERT_EQ(set.size(), defaults.size());
    const std::vector<int> &unchanged = GetParam().unchanged;
    for (size_t i = 0; i < set.size(); ++i) {
        // Fields listed as unchanged must equal the default, and all others must differ, so a
        // setter that stores nothing shows.
        const bool same =
            std::find(unchanged.begin(), unchanged.end(), static_cast<int>(i)) != unchanged.end();
        if (same)
            EXPECT_EQ(set[i], defaults[i]) << "field " << i;
        else
            EXPECT_NE(set[i], defaults[i]) << "field " << i << " keeps its default " << defaults[i].ToUtf8();
    }
}

TEST_P(StoredFields, SurviveCloneUndoCutPasteDuplicateAndAReopenedFile) {
    std::unique_ptr<CDiagramEntity> obj = Configured();
    // expected has the group zeroed for the copies that lose it, while file keeps group 5 for the
    // saved and reopened line.
    const CString expected = LineWithoutGroup(*obj);
    const CString file = obj->ToLine();

    {
        SCOPED_TRACE("Clone");
        std::unique_ptr<CDiagramEntity> clone(obj->Clone());
        EXPECT_EQ(LineWithoutGroup(*clone), expected);
    }

    CTabrinoDoc doc;
    CDiagramEntityContainer &side = doc.GetSide(0);
    // The side is handed the object, and from here placed is the only handle to it.
    CDiagramEntity *placed = obj.release();
    side.Add(placed);
    {
        SCOPED_TRACE("undo");
        side.PushUndo();
        side.RemoveAll();
        side.Undo();
        ASSERT_EQ(side.GetSize(), 1);
        // After the undo the restored object is fetched from the side again, and placed follows
        // it.
        placed = side.GetAt(0);
        EXPECT_EQ(LineWithoutGroup(*placed), expected);
    }
    {
        SCOPED_TRACE("duplicate");
        side.DuplicateSelected(placed);
        ASSERT_EQ(side.GetSize(), 2);
        CDiagramEntity *duplicate = side.GetAt(1);
        // The duplicate is appended at index 1; moving it back by 10 on both axes puts its edges
        // where the original's are.
        duplicate->MoveBy(-10.0, -10.0);
        EXPECT_EQ(LineWithoutGroup(*duplicate), expected);
        // The duplicate is removed so that the cut leaves the side empty.
        side.RemoveObject(duplicate);
    }
    {
        SCOPED_TRACE("cut and paste");
        side.Cut(placed);
        ASSERT_EQ(side.GetSize(), 0);
        side.Paste();
        ASSERT_EQ(side.GetSize(), 1);
        placed = side.GetAt(0);
        // The pasted object is moved back by 10 on both axes, like the duplicate, before its line
        // is compared.
        placed->MoveBy(-10.0, -10.0);
        EXPECT_EQ(LineWithoutGroup(*placed), expected);
    }
    {
        SCOPED_TRACE("save and reopen");
        // Group 5 is set again because the paste did not keep it, so the reopened line can be
        // compared with the full original line.
        placed->SetGroup(5);
        const std::string path = (dir / "fields.LID").string();
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
        CTabrinoDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(CString(path)));
        ASSERT_EQ(reopened.GetSide(0).GetSize(), 1);
        EXPECT_EQ(reopened.GetSide(0).GetAt(0)->ToLine(), file);
    }
}

// Each instance is named by its TypeCase name, so a test reads as
// Types/StoredFields.SurviveCloneUndoCutPasteDuplicateAndAReopenedFile/Text.
INSTANTIATE_TEST_SUITE_P(Types, StoredFields, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase> &info) { return info.param.name; });

} // namespace
