// The program itself, started as the README starts it: it comes up, draws its window and
// registers the association under the given data folder.
#include <sys/stat.h>

#include <cstdlib>

#include <wx/image.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"

TEST(ProgramProcess, StartsAndDrawsItsMainWindow) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0) << program;

    const TempDir folder("tabrino-process");
    const std::string &home = folder.Path();
    ASSERT_FALSE(home.empty());
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["TABRINO_HOME"] = wxString::FromUTF8(home + "/config");
    env.env["XDG_DATA_HOME"] = wxString::FromUTF8(home + "/data");
    // Its output is kept (and shown when the test fails).
    auto *process = new wxProcess(wxPROCESS_REDIRECT);
    const long pid = wxExecute(wxString::FromUTF8(program), wxEXEC_ASYNC, process, &env);
    ASSERT_GT(pid, 0);

    // The association is written once the main window is up.
    const std::string desktop = home + "/data/applications/tabrino.desktop";
    PumpUntil([&] { return ::stat(desktop.c_str(), &st) == 0; }, std::chrono::seconds(15));
    ASSERT_EQ(::stat(desktop.c_str(), &st), 0) << "the program did not come up";
    EXPECT_TRUE(wxProcess::Exists(static_cast<int>(pid))) << [&] {
        std::string text;
        if (wxInputStream *err = process->GetErrorStream()) {
            char buf[4096];
            while (err->CanRead() && !err->Read(buf, sizeof buf).Eof())
                text.append(buf, err->LastRead());
            text.append(buf, err->LastRead());
        }
        return text;
    }();

    // Somewhere on the screen: the grey surround of the page and the white of page and rulers,
    // once the program has drawn them.
    const std::string shot = home + "/screen.png";
    wxInitAllImageHandlers();
    long shotResult = -1;
    wxImage image;
    int grey = 0, white = 0;
    PumpUntil(
        [&] {
            wxArrayString output, errors;
            shotResult =
                wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC);
            image = shotResult == 0 ? wxImage(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG) : wxImage();
            grey = white = 0;
            for (int y = 0; image.IsOk() && y < image.GetHeight(); y += 4) {
                for (int x = 0; x < image.GetWidth(); x += 4) {
                    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                    if (r == 128 && g == 128 && b == 128)
                        ++grey;
                    if (r == 255 && g == 255 && b == 255)
                        ++white;
                }
            }
            return grey > 1000 && white > 1000;
        },
        std::chrono::seconds(15));
    process->Detach(); // it deletes itself when the program has ended
    wxKill(pid, wxSIGTERM);
    // Gone before its folders go.
    EXPECT_TRUE(PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(pid)); }));
    ASSERT_EQ(shotResult, 0);
    ASSERT_TRUE(image.IsOk());
    EXPECT_GT(grey, 1000);
    EXPECT_GT(white, 1000);
}
