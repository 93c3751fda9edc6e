// The program's profile (recent files, menu style), the Windows build's registry values, kept
// in a file of the program folder. It is read as any settings file is, only when it is a
// regular file and without waiting on it, and written whole through a rename.
#pragma once

#include <memory>
#include <string>

class wxFileConfig;

namespace app {

// The profile the file holds; an empty one when there is no readable profile there.
std::unique_ptr<wxFileConfig> LoadProfileFile(const std::string &path);
// False when the file could not be written; the old one then stays as it was.
bool SaveProfileFile(wxFileConfig &profile, const std::string &path);

} // namespace app
