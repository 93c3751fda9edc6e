#include "app/shell/Profile.h"

#include <algorithm>
#include <string_view>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/RegularFile.h"
#include "platform/gui/ShownText.h"

namespace app {

namespace {
// Four recent files and a menu style; anything far larger is not our profile.
constexpr size_t kMaxProfileBytes = 1 << 20;
const char *const kRecentSection = "Recent File List";

// The lines the toolkit's reader takes as this program wrote them. It ends a value at a NUL
// (and drops the rest of the file with it) and a line at a lone carriage return, so that such
// a line would read as a shorter entry than it holds; and one line that is not UTF-8 fails
// the whole file. Neither is a line this program wrote: each is left out before the toolkit
// reads, and a group whose name is such a line goes with the entries under it, which would
// otherwise join the group before. The rest reads as it stands.
std::string ReadableLines(const std::string &bytes) {
    std::string kept;
    kept.reserve(bytes.size());
    bool inDroppedGroup = false;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line(bytes.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const bool readable =
            line.empty() || (line.find_first_of(std::string_view("\0\r", 2)) == std::string_view::npos &&
                             wxConvUTF8.ToWChar(nullptr, 0, line.data(), line.size()) != wxCONV_FAILED);
        const size_t text = line.find_first_not_of(" \t");
        if (text != std::string_view::npos && line[text] == '[')
            inDroppedGroup = !readable;
        if (readable && !inDroppedGroup)
            kept.append(bytes, start, end + 1 - start);
        start = end + 1;
    }
    return kept;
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
    bytes = ReadableLines(bytes);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    // What the reader still leaves out (a line without "=", a key given twice) it would
    // complain of in English, in a box at start: such a line costs itself alone, as those
    // above do.
    wxLogNull quiet;
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

bool IsListableRecentFile(const wxString &path) {
    return !path.empty() && platform::ShowsAsWritten(path);
}

std::vector<wxString> ReadRecentFiles(const wxFileConfig &profile) {
    std::vector<wxString> files;
    for (size_t i = 1; i <= kRecentFiles; ++i) {
        wxString path;
        if (profile.Read(RecentKey(i), &path) && IsListableRecentFile(path))
            files.push_back(path);
    }
    return files;
}

void WriteRecentFiles(wxFileConfig &profile, const std::vector<wxString> &files) {
    profile.DeleteGroup(wxString("/") + kRecentSection);
    size_t number = 0;
    for (const wxString &path : files)
        if (IsListableRecentFile(path) && number < kRecentFiles)
            profile.Write(RecentKey(++number), path);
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
