// The main frame's skin commands, reached by their ids only (no menu, bar or key carries
// them), with the check marks that follow the current skin; and the zoom box, as wide as the
// program makes it, showing the whole text of every zoom.
#include <optional>

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/combobox.h>

#include "app/shell/Resource.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// The check mark the frame gives the command's item, or none when it leaves the item alone.
std::optional<bool> CheckMark(CMainFrame *frame, UINT command) {
    wxUpdateUIEvent update(WxId(command));
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    if (!update.GetSetChecked())
        return std::nullopt;
    return update.GetChecked();
}

} // namespace

TEST_F(AppTest, SkinCommandsCheckTheCurrentSkin) {
    ASSERT_TRUE(Start());
    const struct {
        const char *how;
        std::function<void()> select;
        bool classic, officeXp, office2003;
    } steps[] = {
        {"at the start", [] {}, true, false, false},
        {"command 32783", [&] { Frame()->ExecuteCommand(ID_SKIN_OFFICEXP); }, false, true, false},
        {"command 32784", [&] { Frame()->ExecuteCommand(ID_SKIN_OFFICE2003); }, false, false, true},
        {"command 32782", [&] { Frame()->ExecuteCommand(ID_SKIN_CLASSIC); }, true, false, false},
        {"a name in another case", [&] { App().SelectSkin("office xp"); }, false, true, false},
        {"a name no skin has", [&] { App().SelectSkin("Office 2007"); }, false, false, false},
    };
    for (const auto &s : steps) {
        s.select();
        EXPECT_EQ(CheckMark(Frame(), ID_SKIN_CLASSIC), s.classic) << s.how;
        EXPECT_EQ(CheckMark(Frame(), ID_SKIN_OFFICEXP), s.officeXp) << s.how;
        EXPECT_EQ(CheckMark(Frame(), ID_SKIN_OFFICE2003), s.office2003) << s.how;
    }
}

// The zoom box shows each zoom's text whole in its font, also in the Korean face (what the
// box's font becomes where Korean is the language), and is no wider than that asks: 80
// pixels where those fit.
TEST_F(AppTest, ZoomBoxShowsEveryZoomWhole) {
    ASSERT_TRUE(Start());
    wxComboBox *zoom = Frame()->GetZoomBox();
    auto *entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(zoom->GetHandle())));
    ASSERT_NE(entry, nullptr);
    for (const char *face : {"", "NanumGothic"}) {
        if (*face) {
            zoom->SetFont(wxFontInfo(10).FaceName(face));
            Frame()->FitZoomBox();
        }
        int widest = 0;
        GdkRectangle area{};
        for (unsigned i = 0; i < zoom->GetCount(); ++i) {
            zoom->SetSelection(static_cast<int>(i));
            PumpUntilDrawn();
            gtk_entry_get_text_area(entry, &area);
            int width = 0;
            pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, nullptr);
            EXPECT_EQ(wxString::FromUTF8(gtk_entry_get_text(entry)), zoom->GetString(i));
            EXPECT_LE(width, area.width) << face << zoom->GetString(i);
            widest = std::max(widest, width);
        }
        EXPECT_GE(zoom->GetSize().x, 80) << face;
        if (zoom->GetSize().x > 80) {
            EXPECT_LE(area.width - widest, 10) << face; // the toolkit keeps a few pixels spare
        }
        // The cool bar keeps every button in sight beside the box.
        wxAuiToolBar *cool = Frame()->GetCoolBar();
        EXPECT_TRUE(cool->GetToolFitsByIndex(static_cast<int>(cool->GetToolCount()) - 1)) << face;
        SaveScreenshot(std::string("zoom-box") + face);
    }
}
