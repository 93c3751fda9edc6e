// The program folder: where the settings files (Tabrinoinfo.ini, Inkroll.ini) and the
// printer library's Inkroll/ log folder live.
#pragma once

#include <string>

namespace platform {

// $TABRINO_HOME when set and not empty, else ${XDG_CONFIG_HOME:-~/.config}/tabrino.
// The folder (and its parents) is created when missing, unless create is false (to read
// a setting without leaving a trace). No trailing slash.
std::string ProgramFolder(bool create = true);

// A file or folder name inside the program folder.
std::string ProgramFile(const std::string &name);

} // namespace platform
