// How the program puts a file on disk (labels, settings, the profile): the old file stays whole
// until the new one is complete, and the file the user had keeps what makes it theirs.
//
// The usual way is a temporary file beside the target, written, flushed and renamed over it,
// then the folder flushed too, so that a crash or a power loss leaves either the old file or
// the new one. The new file takes the old one's mode and extended attributes (its ACL among
// them) before the rename. A rename would give the file a new owner (another user saves it),
// split its hard links, drop an attribute the new file cannot take, or cannot be done in a
// folder the user may not write: then the file is written in place instead, after a full copy
// of the old bytes aside, which puts them back when the write fails and stays behind for the
// user if the process dies in between. A file larger than the process may write (its file size
// limit, ulimit -f) is not written at all, and a write the limit stops fails as one a full
// disk stops, the program running on.
//
// A symbolic link is followed by the save itself, so the save also keeps the kernel's
// protected-links rule: a link in a sticky folder everyone may write (as /tmp), a folder's on
// the way as much as the file's own, is followed only when it is the user's or the folder owner's.
// The path is walked once, each folder on it held open as it is reached, and the file is
// created, written and renamed in the folder that walk checked: a folder on the way swapped for
// a link meanwhile leads nowhere else. Opening a label for reading takes the same walk.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

// What stands where a file is about to be written (links followed).
enum class SaveTarget {
    Missing,  // nothing yet: the write creates it
    Writable, // a regular file the user may write
    // A regular file that its mode makes read-only for the user: of the user's own, or of
    // anyone for a user who may write every file (root). Replaced only once the user agrees.
    ReadOnly,
    OthersReadOnly, // a regular file of another user that this user may not write
    NotRegular,     // a folder, a FIFO, a device, a link not followed...: never written over
};
SaveTarget ExamineSaveTarget(const std::string &path);

struct WriteOptions {
    // Replace a read-only file of the user's own (once the user has agreed); it stays read-only.
    bool replaceReadOnly = false;
};

struct WriteFailure {
    std::string why; // what went wrong, for the user
    // Where the old bytes are when a write in place failed and they could not be put back.
    std::string keptCopy;
    // The link that was not followed when another user made it in a shared folder.
    std::string linkNotFollowed;
};

// The link on the way to the file that a save would not follow (see above); empty when there
// is none.
std::string LinkNotFollowed(const std::string &path);

// Writes the bytes to the file at path. A symbolic link is followed and kept; the file keeps
// its owner, group, mode, hard links, ACL and the extended attributes the process can read.
// Nothing but a regular file is ever replaced, and a read-only one (SaveTarget::ReadOnly) only
// with options.replaceReadOnly. Stale temporary files that earlier saves of this file left
// behind are removed first: only names of that pattern whose process no longer runs, and only
// regular files of the user. False when the file could not be written (also when it is larger
// than the file size limit lets the process write); the old file is then as it was.
bool WriteFileSafely(const std::string &path, const std::string &bytes, const WriteOptions &options = {},
                     WriteFailure *failure = nullptr);

// Opens for reading the file that a save of the path writes: the same walk of its links (one a
// save would not follow is not followed here either, and *error names it), then the file opened
// in the folder the walk found, without waiting on it and only when it is a regular file. A
// closed handle with errno set when it cannot be; *error (when given) gets "path: why".
FileHandle OpenSavedFile(const std::string &path, std::string *error = nullptr);

// The name of a temporary file for the target: hidden, in the target's folder, with the
// process id and a random part, ".label.LID.<pid>-<16 hex digits>".
std::string TemporaryNameFor(const std::string &target);

// The copies aside of the file (links followed) that the user's saves in place left when
// their process died before the save was done: "name.<pid>-<16 hex digits>.orig", regular
// files of the user's own, beside the file and in the program folder (there only those that
// name no other file as theirs). A copy of a save that still runs is not one of them, nor is
// a file of that name that another user put there, nor counted. Each folder is looked through as
// far as its first 100,000 entries, and no further than the user's first 10,000 copies.
struct InterruptedSaveCopies {
    std::vector<std::string> named; // the first ones in path order, with their full paths
    size_t more = 0;                // how many more were found
};
InterruptedSaveCopies CopiesLeftByInterruptedSaves(const std::string &path, size_t named);

} // namespace platform
