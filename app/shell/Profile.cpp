#include "app/shell/Profile.h"

#include <algorithm>
#include <string_view>

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "platform/RegularFile.h"

namespace app {

namespace {
// Four recent files and a menu style; anything far larger is not our profile.
constexpr size_t kMaxProfileBytes = 1 << 20;
const char *const kRecentSection = "Recent File List";

// The toolkit's reader ends a value at a NUL (and drops the rest of the file with it) and
// a line at a lone carriage return, so that such a line would read as a shorter entry than
// it holds. It is no line this program wrote: it is left out before the toolkit reads.
std::string WithoutCutLines(const std::string &bytes) {
    std::string kept;
    kept.reserve(bytes.size());
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line(bytes.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_of(std::string_view("\0\r", 2)) == std::string_view::npos)
            kept.append(bytes, start, end + 1 - start);
        start = end + 1;
    }
    return kept;
}

bool IsControl(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    return v < 0x20 || (v >= 0x7f && v <= 0x9f);
}

wxString RecentKey(size_t number) {
    return wxString::Format("/%s/File%zu", kRecentSection, number);
}
} // namespace

std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path, std::string *unreadable) {
    std::string bytes, why;
    const platform::FileRead read = platform::ReadFileIfPresent(path, bytes, kMaxProfileBytes, &why);
    if (read != platform::FileRead::Read)
        bytes.clear();
    if (unreadable)
        *unreadable = read == platform::FileRead::Unreadable ? why : std::string();
    bytes = WithoutCutLines(bytes);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

std::vector<wxString> ReadRecentFiles(const wxFileConfig &profile) {
    std::vector<wxString> files;
    for (size_t i = 1; i <= kRecentFiles; ++i) {
        wxString path;
        if (profile.Read(RecentKey(i), &path) && !path.empty() &&
            std::none_of(path.begin(), path.end(), IsControl))
            files.push_back(path);
    }
    return files;
}

void WriteRecentFiles(wxFileConfig &profile, const std::vector<wxString> &files) {
    profile.DeleteGroup(wxString("/") + kRecentSection);
    for (size_t i = 0; i < files.size(); ++i)
        profile.Write(RecentKey(i + 1), files[i]);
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
