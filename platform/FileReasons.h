// Why a file could not be opened, read or written, in the words of the program's interface:
// what a message puts after "path: ". Every file door of the program (labels, settings, the
// profile, pictures) words its reasons here, so a message never mixes languages.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The reasons that are ours rather than the system's.
enum class FileProblem {
    NotRegular,      // a folder, a FIFO, a device or a socket under the file's name
    OutOfMemory,     // the memory for its bytes could not be had
    ShrankWhileRead, // cut short while it was read
    LinkNotFollowed, // another user's link in a shared folder (platform/FileWriting.h)
    // Another file under the name, or a link, since the save looked at it.
    ReplacedWhileSaved,
};

// The reason for a system error number (errno). The common ones are worded in full; any other
// is a general sentence with the system's own text after it. A file too large (EFBIG) where the
// process has a file size limit (ulimit -f) names that limit.
std::string FileReason(int systemError);
std::string FileReason(FileProblem problem);
// A file larger than the program reads of its kind, naming that bound.
std::string TooLargeReason(uint64_t limit);
// A size as a message gives it: "64 MB", "512 KB", "100바이트".
std::string SizeInWords(uint64_t bytes);

} // namespace platform
