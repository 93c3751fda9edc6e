// The private temporary folder: one per process, made on first use with mkdtemp under
// $XDG_RUNTIME_DIR (else $TMPDIR, else /tmp), mode 0700, and removed with its files when
// the process exits (and, once asked, when a signal ends it). The label objects write their printer bitmaps
// here under fixed names.
#pragma once

#include <string>

namespace platform {

inline constexpr const char *kTempBarcodeBmp = "tempbar.bmp";
inline constexpr const char *kTempQrPng = "qrtempbar.png";
inline constexpr const char *kTempImageBmp = "imagetemp.bmp";
inline constexpr const char *kTempTextBmp = "texttemp.bmp";

// The folder's path without a trailing slash, created on the first call. Empty when no
// folder could be made anywhere (*error then says why).
std::string TempFolder(std::string *error = nullptr);

// A path inside the folder; empty when the folder could not be made.
std::string TempFile(const std::string &name, std::string *error = nullptr);

// Removes the folder and its files now; the next TempFolder call makes a fresh one.
// Runs by itself at exit. In a forked child the parent's folder is only forgotten, never
// removed.
void RemoveTempFolder();

// From now on SIGTERM, SIGINT and SIGHUP remove the folder before they end the process as
// they would have (a signal the process ignores stays ignored). The removal takes only
// async-signal-safe calls, so the signal ends the program promptly whatever it is doing: a
// modal dialog, a print job waiting on a printer. Nothing is asked and nothing saved.
void RemoveTempFolderOnSignals();

// Removes a file, or a folder with everything in it, with system calls only, so that a
// signal handler may call it. True when nothing is left at the path.
bool RemoveTreeNow(const char *path);

} // namespace platform
