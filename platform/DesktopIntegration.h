// The .LID file association on a freedesktop desktop: a desktop entry that opens .LID files
// with this program and a shared-mime-info type for them, written under $XDG_DATA_HOME for
// the user at every start, but only when their content changed.
#pragma once

#include <string>

namespace platform {

inline constexpr const char *kLidMimeType = "application/x-tabrino-lid";
inline constexpr const char *kDesktopFileName = "tabrino.desktop";
inline constexpr const char *kMimeFileName = "tabrino-lid.xml";

// $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
std::string DataHome();

// One argument of a desktop entry's Exec line: quoted when it holds a reserved character,
// with the escapes the desktop entry format asks for inside the quotes and at string level.
std::string QuoteExecArgument(const std::string &argument);

std::string DesktopEntryText(const std::string &executable);
std::string MimeTypeText();

// Writes path with content unless it already holds exactly that. Answers false when the
// file could not be written; *changed tells whether it was.
bool WriteIfChanged(const std::string &path, const std::string &content, bool *changed);

struct AssociationResult {
    bool ok = true;       // every file is in place
    bool changed = false; // at least one file was (re)written
    std::string desktopPath;
    std::string mimePath;
    std::string error;
};

// Writes <dataHome>/applications/tabrino.desktop and <dataHome>/mime/packages/tabrino-lid.xml
// (and the program icon when iconPng is not empty).
AssociationResult RegisterLidAssociation(const std::string &executable, const std::string &dataHome,
                                         const std::string &iconPng = {});

} // namespace platform
