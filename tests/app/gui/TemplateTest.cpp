// Every template the program ships, loaded as the program loads it: the toolkit accepts
// every sizer flag of every dialog, panel, menu bar and toolbar (a flag it rejects shows
// the user an error box). And the check that makes every window test fail on such a
// complaint.
#include <filesystem>

#include <gtest/gtest-spi.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "AppFixture.h"

namespace {

struct TopObject {
    std::string file;
    wxString cls;
    wxString name;
};

std::vector<TopObject> TopObjects()
{
    std::vector<TopObject> all;
    for (const auto &entry : std::filesystem::directory_iterator(TABRINO_SOURCE_DIR "/res")) {
        if (entry.path().extension() != ".xrc")
            continue;
        wxXmlDocument doc;
        if (!doc.Load(entry.path().string())) {
            ADD_FAILURE() << entry.path();
            continue;
        }
        for (wxXmlNode *n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
            if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == "object")
                all.push_back({entry.path().filename().string(), n->GetAttribute("class"), n->GetAttribute("name")});
    }
    return all;
}

} // namespace

TEST_F(AppTest, EveryTemplateLoadsWithoutAComplaint)
{
    ASSERT_TRUE(Start());
    const std::vector<TopObject> all = TopObjects();
    ASSERT_FALSE(all.empty());
    for (const TopObject &t : all) {
        SCOPED_TRACE(t.file + " " + t.name.ToStdString());
        auto *frame = new wxFrame(nullptr, wxID_ANY, "templates");
        // Each goes with the frame it was made in.
        if (t.cls == "wxMenuBar")
            frame->SetMenuBar(wxXmlResource::Get()->LoadMenuBar(frame, t.name));
        else
            EXPECT_NE(wxXmlResource::Get()->LoadObject(frame, t.name, t.cls), nullptr);
        frame->Destroy();
        Pump(10);
    }
}

// The check itself: each kind of complaint fails the test that raised it.
TEST_F(AppTest, ToolkitComplaintsFailTheTest)
{
    ASSERT_TRUE(Start());
    EXPECT_NONFATAL_FAILURE(
        {
            wxStringInputStream xml(
                "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"
                "<object class=\"wxDialog\" name=\"bad\"><object class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>"
                "<object class=\"sizeritem\"><flag>wxALIGN_CENTER_VERTICAL</flag>"
                "<object class=\"wxButton\"><label>x</label></object></object></object></object></resource>");
            auto *doc = new wxXmlDocument(xml);
            wxXmlResource::Get()->LoadDocument(doc, "bad.xrc");
            wxDialog dlg;
            wxXmlResource::Get()->LoadDialog(&dlg, nullptr, "bad");
            wxXmlResource::Get()->Unload("bad.xrc");
        },
        "has no effect inside a vertical box sizer");
    EXPECT_NONFATAL_FAILURE(wxLogWarning("a warning"), "toolkit warning: a warning");
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("a broken promise"), "a broken promise");
    EXPECT_NONFATAL_FAILURE(gtk_widget_show(nullptr), "GTK_IS_WIDGET");
}
