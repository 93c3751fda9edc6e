// The layers of the tree, read from its include lines: each folder's code includes only its
// own layer and those below it, and only the window layers reach the toolkit. The build's
// per-layer include roots stop most upward includes; these rules are finer (a folder's gui/
// part, the printer libraries on the platform's own pieces) and name the line that breaks
// them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string folder;
    std::vector<std::string> mayInclude; // folders, each without its subfolders
    bool toolkit = false;                // may include wx/, gtk/, gdk/ headers
};

std::vector<std::string> Plus(std::vector<std::string> base, std::initializer_list<const char *> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Layer> &Layers() {
    static const std::vector<Layer> layers = [] {
        const std::vector<std::string> objects = {
            "platform", "platform/tabrinobc", "platform/tabrinoqr", "text", "core", "printerlink/ribbonet",
            "objects"};
        const auto controls = Plus(objects, {"app/controls"});
        const auto printroad = Plus(controls, {"app/printroad"});
        const auto dialogs = Plus(printroad, {"app/dialogs"});
        const auto windows = {"platform/gui", "datasource", "datasource/gui", "app/controls/gui"};
        const auto shell =
            Plus(Plus(dialogs, windows), {"app/printroad/gui", "app/dialogs/gui", "app/shell"});
        return std::vector<Layer>{
            {"platform", {"platform"}},
            {"platform/tabrinobc", {"platform", "platform/tabrinobc"}},
            {"platform/tabrinoqr", {"platform", "platform/tabrinoqr"}},
            {"platform/gui", {"platform", "platform/gui"}, true},
            {"text", {"platform", "text"}},
            {"core", {"platform", "text", "core"}},
            {"printerlink/zorvek", {"platform", "printerlink/zorvek"}},
            {"printerlink/ribbonet", {"platform", "printerlink/zorvek", "printerlink/ribbonet"}},
            {"objects", objects},
            {"datasource", {"platform", "text", "datasource"}},
            {"datasource/gui", {"platform", "platform/gui", "text", "datasource", "datasource/gui"}, true},
            {"app/controls", controls},
            {"app/controls/gui", Plus(controls, {"platform/gui", "app/controls/gui"}), true},
            {"app/printroad", printroad},
            {"app/printroad/gui",
             Plus(printroad, {"platform/gui", "datasource", "app/controls/gui", "app/printroad/gui"}), true},
            {"app/dialogs", dialogs},
            {"app/dialogs/gui", Plus(dialogs, {"platform/gui", "app/controls/gui", "app/dialogs/gui"}), true},
            {"app/shell", shell, true},
            {"app", {"app/shell"}, true},
        };
    }();
    return layers;
}

// The folders whose code the rules cover.
const char *const kSourceFolders[] = {"platform", "text",       "core", "printerlink",
                                      "objects",  "datasource", "app"};

struct Finding {
    std::string where; // file:line
    std::string what;
};

std::ostream &operator<<(std::ostream &out, const Finding &f) {
    return out << f.where << ": " << f.what;
}

bool IsSource(const fs::path &p) {
    const auto ext = p.extension();
    return ext == ".h" || ext == ".cpp" || ext == ".c";
}

bool IsToolkit(const std::string &header) {
    return header.starts_with("wx/") || header.starts_with("gtk/") || header.starts_with("gdk/");
}

// Every include of the tree under root that breaks its folder's layer. Folders seen are added
// to seen (a layer whose folder holds no code is a stale rule).
std::vector<Finding> CheckIncludes(const fs::path &root, std::set<std::string> *seen = nullptr) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Finding> findings;
    for (const char *top : kSourceFolders) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            const std::string folder = entry.path().parent_path().lexically_relative(root).generic_string();
            if (seen)
                seen->insert(folder);
            const auto &layers = Layers();
            const auto layer = std::find_if(layers.begin(), layers.end(),
                                            [&](const Layer &l) { return l.folder == folder; });
            if (layer == layers.end()) {
                findings.push_back({file, "the folder " + folder + " belongs to no layer"});
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string header = m[2];
                const std::string where = file + ":" + std::to_string(number);
                if (m[1] == "<") {
                    if (IsToolkit(header) && !layer->toolkit)
                        findings.push_back({where, "toolkit header <" + header + "> below the windows"});
                    continue;
                }
                const auto slash = header.rfind('/');
                // A bare name is found beside the including file.
                if (slash == std::string::npos)
                    continue;
                const std::string target = header.substr(0, slash);
                if (std::find(layer->mayInclude.begin(), layer->mayInclude.end(), target) ==
                    layer->mayInclude.end())
                    findings.push_back(
                        {where, folder + " includes \"" + header + "\" of a layer it may not reach"});
            }
        }
    }
    return findings;
}

TEST(IncludeLayers, EveryIncludeOfTheTreeStaysInItsLayer) {
    std::set<std::string> seen;
    const auto findings = CheckIncludes(TABRINO_SOURCE_DIR, &seen);
    for (const auto &f : findings)
        ADD_FAILURE() << f;
    // A rule for a folder that no longer holds code would check nothing.
    for (const auto &layer : Layers())
        EXPECT_TRUE(seen.count(layer.folder)) << "no code in " << layer.folder;
}

class LayerRules : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tabrino-layers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string &file, const std::string &text) {
        fs::create_directories((m_root / file).parent_path());
        std::ofstream(m_root / file) << text;
    }

    fs::path m_root;
};

struct IncludeCase {
    const char *file;
    const char *line;
    bool allowed;
};

TEST_F(LayerRules, EachRuleTellsAnUpwardIncludeFromALegalOne) {
    const IncludeCase cases[] = {
        // The program and the data sources are out of reach below them.
        {"core/Handles.cpp", "#include \"app/shell/Resource.h\"", false},
        {"objects/DiagramText.cpp", "#include \"datasource/DataLink.h\"", false},
        {"text/Units.cpp", "  #  include \"app/controls/NumSpinCtrl.h\"", false},
        {"platform/Ini.cpp", "#include \"datasource/DaoManager.h\"", false},
        {"printerlink/ribbonet/Ports.cpp", "#include \"app/printroad/SettingsFile.h\"", false},
        // Below the objects, nothing looks up or sideways.
        {"core/TabrinoDoc.cpp", "#include \"objects/Utility.h\"", false},
        {"text/Units.cpp", "#include \"core/DiagramEntity.h\"", false},
        {"datasource/DataLink.cpp", "#include \"core/TabrinoDoc.h\"", false},
        // The printer libraries stand on the platform's own pieces only.
        {"printerlink/ribbonet/Ports.cpp", "#include \"platform/SerialPort.h\"", true},
        {"printerlink/ribbonet/Ports.cpp", "#include \"platform/gui/WxDC.h\"", false},
        {"printerlink/ribbonet/Ports.cpp", "#include \"platform/tabrinobc/TabrinoBC.h\"", false},
        {"printerlink/zorvek/Transport.cpp", "#include \"printerlink/ribbonet/Ribbonet.h\"", false},
        {"printerlink/ribbonet/Ports.cpp", "#include \"printerlink/zorvek/ZORVEK.h\"", true},
        // No toolkit below the windows.
        {"core/DiagramEditor.cpp", "#include <wx/window.h>", false},
        {"objects/TextBitmap.cpp", "#include <gtk/gtk.h>", false},
        {"app/printroad/PrintRoad.cpp", "#include <wx/dialog.h>", false},
        {"app/printroad/gui/PrintSetup.cpp", "#include <wx/dialog.h>", true},
        {"platform/gui/WxDC.cpp", "#include <gdk/gdk.h>", true},
        // Inside the program: the wx-free parts stay under their windows, the shell on top.
        {"app/controls/NumSpinCtrl.cpp", "#include \"app/controls/gui/DialogKeys.h\"", false},
        {"app/controls/gui/FontDialog.cpp", "#include \"app/dialogs/SODialog.h\"", false},
        {"app/printroad/PrintRoad.cpp", "#include \"app/dialogs/PropertyFormDlg.h\"", false},
        {"app/dialogs/PropertyFormDlg.cpp", "#include \"app/printroad/SettingsFile.h\"", true},
        {"app/dialogs/gui/SideBanner.cpp", "#include \"app/shell/TabrinoView.h\"", false},
        // A dialog is wx-free; only its window side reaches the banner's window.
        {"app/dialogs/SODialog.cpp", "#include \"app/controls/gui/KCSideBannerWnd.h\"", false},
        {"app/dialogs/gui/SideBanner.cpp", "#include \"app/controls/gui/KCSideBannerWnd.h\"", true},
        {"app/shell/TabrinoApp.cpp", "#include \"app/dialogs/SODialog.h\"", true},
        {"objects/DiagramBarcode.cpp", "#include \"platform/tabrinobc/BarWidths.h\"", true},
        // Lines that only look like includes, and bare names found beside the file.
        {"core/Handles.cpp", "// #include \"app/shell/Resource.h\"", true},
        {"core/Handles.cpp", "#include \"Handles.h\"", true},
        // Code in a folder no rule names has no place yet.
        {"app/extra/Thing.cpp", "#include \"platform/Types.h\"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        fs::remove_all(m_root);
        Write(c.file, std::string("// a source file\n") + c.line + "\n");
        const auto findings = CheckIncludes(m_root);
        if (c.allowed) {
            EXPECT_TRUE(findings.empty()) << findings.front();
        } else {
            ASSERT_EQ(findings.size(), 1u);
            // The finding names the file and the line, so the fix is one step away.
            EXPECT_EQ(findings.front().where.substr(0, findings.front().where.find(':')), c.file);
        }
    }
}

} // namespace
