#include "app/shell/Profile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "platform/RegularFile.h"

namespace app {

namespace {
// Four recent files and a menu style; anything far larger is not our profile.
constexpr size_t kMaxProfileBytes = 1 << 20;
} // namespace

std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path) {
    std::string bytes;
    if (!platform::ReadRegularFile(path, bytes, kMaxProfileBytes))
        bytes.clear();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

bool SaveProfileFile(wxFileConfig &profile, const std::string &path) {
    wxMemoryOutputStream out;
    if (!profile.Save(out, wxConvUTF8))
        return false;
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return platform::ReplaceFile(path, bytes);
}

} // namespace app
