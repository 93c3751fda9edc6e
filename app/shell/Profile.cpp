#include "app/shell/Profile.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "platform/RegularFile.h"

namespace app {

namespace {
// Four recent files and a menu style; anything far larger is not our profile.
constexpr size_t kMaxProfileBytes = 1 << 20;
} // namespace

std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path, std::string *unreadable) {
    std::string bytes, why;
    const platform::FileRead read = platform::ReadFileIfPresent(path, bytes, kMaxProfileBytes, &why);
    if (read != platform::FileRead::Read)
        bytes.clear();
    if (unreadable)
        *unreadable = read == platform::FileRead::Unreadable ? why : std::string();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

bool SaveProfileFile(wxFileConfig &profile, const std::string &path) {
    // Looked at again: what could not be read holds what this profile does not.
    std::string old;
    if (platform::ReadFileIfPresent(path, old, kMaxProfileBytes) == platform::FileRead::Unreadable)
        return false;
    wxMemoryOutputStream out;
    if (!profile.Save(out, wxConvUTF8))
        return false;
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return platform::ReplaceFile(path, bytes);
}

} // namespace app
