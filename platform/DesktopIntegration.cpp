/*
 * Registers the .lid file type for the current user on a freedesktop desktop. DesktopEntryText and
 * MimeTypeText build the two files' text, with QuoteExecArgument escaping the program path for the
 * Exec line. RegisterLidAssociation writes them, plus an optional icon, under the data home that
 * DataHome finds. Each write goes through WriteIfChanged, which leaves a file alone when it
 * already holds the same bytes and otherwise renames a finished temporary file over it.
 */
#include "platform/DesktopIntegration.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/RegularFile.h"

namespace platform {

namespace fs = std::filesystem;

std::string DataHome() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp: HOME=/home/u gives /home/u/.local/share, and no
    // HOME gives /tmp/.local/share.
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

std::string QuoteExecArgument(const std::string &argument) {
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    // Inside the Exec key every '%' that is not a field code is doubled.
    std::string plain;
    for (char c : argument) {
        plain += c;
        if (c == '%')
            plain += '%';
    }
    // A non-empty argument without reserved characters goes out bare, so 50% becomes 50%%; an
    // empty argument still gets quotes, as "".
    if (plain.find_first_of(kReserved) == std::string::npos && !plain.empty())
        return plain;
    std::string quoted = "\"";
    for (char c : plain) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The value is a string of the desktop entry format as well: its backslashes double.
    std::string out;
    // Example: a$b becomes "a\$b" after quoting and "a\\$b" after this pass.
    for (char c : quoted) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string DesktopEntryText(const std::string &executable) {
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=Tabrino\n"
      << "GenericName=Label Form Editor\n"
      << "Comment=Tabrino File\n"
      << "Exec=" << QuoteExecArgument(executable) << " %f\n"
      << "Icon=tabrino\n"
      << "Terminal=false\n"
      << "MimeType=" << kLidMimeType << ";\n"
      << "Categories=Office;Graphics;\n";
    return s.str();
}

std::string MimeTypeText() {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      << "  <mime-type type=\"" << kLidMimeType << "\">\n"
      << "    <comment>Tabrino File</comment>\n"
      << "    <generic-icon name=\"tabrino\"/>\n"
      << "    <glob pattern=\"*.lid\"/>\n"
      << "  </mime-type>\n"
      << "</mime-info>\n";
    return s.str();
}

bool WriteIfChanged(const std::string &path, const std::string &content, bool *changed) {
    if (changed)
        *changed = false;
    // Anything but a regular file at the path is never waited on: it is replaced.
    if (std::string current;
        platform::ReadRegularFile(path, current, content.size() + 1) && current == content)
        return true;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Through a temporary file, so that a reader never sees half a file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        // The temporary name carries the process id, so two running copies never write the same
        // temporary file; the block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << content;
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // rename replaces the target in one step, so a reader sees either the old content or the new;
    // on any failure the temporary file is removed.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    if (changed)
        *changed = true;
    return true;
}

AssociationResult RegisterLidAssociation(const std::string &executable, const std::string &dataHome,
                                         const std::string &iconPng) {
    AssociationResult result;
    result.desktopPath = dataHome + "/applications/" + kDesktopFileName;
    result.mimePath = dataHome + "/mime/packages/" + kMimeFileName;
    struct File {
        std::string path;
        std::string content;
    };
    std::vector<File> files = {{result.desktopPath, DesktopEntryText(executable)},
                               {result.mimePath, MimeTypeText()}};
    if (!iconPng.empty())
        files.push_back({dataHome + "/icons/hicolor/48x48/apps/tabrino.png", iconPng});
    // Files are written in order: desktop entry, mime type, then icon. The first failure stops the
    // loop and leaves later files as they were, and the error names that path with errno's text.
    for (const File &f : files) {
        bool changed = false;
        if (!WriteIfChanged(f.path, f.content, &changed)) {
            result.ok = false;
            result.error = f.path + ": " + std::strerror(errno);
            break;
        }
        result.changed = result.changed || changed;
    }
    return result;
}

} // namespace platform
