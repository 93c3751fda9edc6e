// The program's profile (recent files, menu style), the Windows build's registry values, kept
// in a file of the program folder. It is read as any settings file is, only when it is a
// regular file and without waiting on it, and written whole as platform::ReplaceFile does. A
// profile that is there but cannot be read is never written over.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class wxFileConfig;

namespace app {

// The profile the file holds; an empty one when there is no profile there, or when the file
// could not be read: *unreadable (when given) then says why, and is empty otherwise. A line
// of the file that cannot be read (bytes that are not UTF-8, a NUL, a lone carriage return,
// no "=") costs that line alone, without a word: the rest of the profile reads, and the next
// save writes it back without that line.
std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path, std::string *unreadable = nullptr);
// How many recent files the File menu lists.
constexpr size_t kRecentFiles = 4;

// Whether a name may stand in the recent files: one that shows in the menu line as it is
// written (platform::ShowsAsWritten). A name holding a NUL, another control character, a
// format character (a direction override, a zero-width space) or a line separator names no
// file as the menu would show it.
bool IsListableRecentFile(const wxString &path);
// The recent files the profile lists, newest first. An entry that is no listable name is
// left out, so it is neither shown nor opened, and goes at the next save of the profile.
std::vector<wxString> ReadRecentFiles(const wxFileConfig &profile);
// The profile's list of recent files becomes this one, its listable names only.
void WriteRecentFiles(wxFileConfig &profile, const std::vector<wxString> &files);

// False when the file could not be written, or is there and cannot be read; the old one then
// stays as it was.
bool SaveProfileFile(wxFileConfig &profile, const std::string &path);

} // namespace app
