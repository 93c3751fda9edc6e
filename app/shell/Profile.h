// The program's profile (recent files, menu style), the Windows build's registry values, kept
// in a file of the program folder. It is read as any settings file is, only when it is a
// regular file and without waiting on it, and written whole as platform::ReplaceFile does. A
// profile that is there but cannot be read is never written over.
#pragma once

#include <memory>
#include <string>

class wxFileConfig;

namespace app {

// The profile the file holds; an empty one when there is no profile there, or when the file
// could not be read: *unreadable (when given) then says why, and is empty otherwise.
std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path, std::string *unreadable = nullptr);
// False when the file could not be written, or is there and cannot be read; the old one then
// stays as it was.
bool SaveProfileFile(wxFileConfig &profile, const std::string &path);

} // namespace app
