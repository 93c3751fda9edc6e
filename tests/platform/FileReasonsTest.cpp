// The reasons a file could not be opened, read or written, as the user reads them: the
// interface is Korean, so no reason comes in the system's English words alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include "platform/FileReasons.h"

namespace {

bool HasLatinLetter(const std::string &text) {
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;
    return false;
}

// A reason that starts in Korean: the first character is a Hangul syllable (three UTF-8
// bytes from U+AC00 to U+D7A3).
bool StartsInKorean(const std::string &text) {
    if (text.size() < 3)
        return false;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned code = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return (b(0) & 0xF0) == 0xE0 && code >= 0xAC00 && code <= 0xD7A3;
}

} // namespace

// The errors a file door meets every day are told in Korean words alone; any other starts in
// Korean and keeps the system's own text after it, so that nothing is lost.
TEST(FileReasons, EveryErrorStartsInKoreanAndTheCommonOnesAreKoreanWholly) {
    const int common[] = {ENOENT, EACCES,  EPERM,        EROFS, ENOSPC, EDQUOT,
                          EISDIR, ENOTDIR, ENAMETOOLONG, ELOOP, EIO};
    for (const int e : common) {
        const std::string reason = platform::FileReason(e);
        EXPECT_TRUE(StartsInKorean(reason)) << e << ": " << reason;
        EXPECT_FALSE(HasLatinLetter(reason)) << e << ": " << reason;
    }
    for (int e = 1; e < 134; ++e) {
        const std::string reason = platform::FileReason(e);
        EXPECT_TRUE(StartsInKorean(reason)) << e << ": " << reason;
        // A file size limit, where the process has one, is named as the shell sets it.
        if (HasLatinLetter(reason) && reason.find("ulimit -f") == std::string::npos) {
            EXPECT_NE(reason.find(std::strerror(e)), std::string::npos) << e << ": " << reason;
        }
    }
    for (const platform::FileProblem p :
         {platform::FileProblem::NotRegular, platform::FileProblem::OutOfMemory,
          platform::FileProblem::ShrankWhileRead, platform::FileProblem::LinkNotFollowed,
          platform::FileProblem::ReplacedWhileSaved}) {
        const std::string reason = platform::FileReason(p);
        EXPECT_TRUE(StartsInKorean(reason)) << reason;
        EXPECT_FALSE(HasLatinLetter(reason)) << reason;
    }
}

// A file too large to write is one past the file size limit where the process has one (ulimit
// -f), and the reason names that limit; without one it is past what the file system holds.
TEST(FileReasons, AFileTooLargeNamesTheFileSizeLimitWhereThereIsOne) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const struct {
        rlim_t limit;
        const char *words;
    } cases[] = {
        {RLIM_INFINITY, "파일이 파일 시스템이 담을 수 있는 크기를 넘습니다"},
        {64 << 10, "이 프로그램의 파일 크기 제한(ulimit -f, 64 KB)을 넘는 파일은 쓸 수 없습니다"},
        {1000, "이 프로그램의 파일 크기 제한(ulimit -f, 1000바이트)을 넘는 파일은 쓸 수 없습니다"},
    };
    for (const auto &c : cases) {
        if (c.limit > before.rlim_max)
            continue; // a limit this process cannot raise again
        const rlimit limit{c.limit, before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const std::string reason = platform::FileReason(EFBIG);
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(reason, c.words) << c.limit;
    }
}

// A file past the bound of its kind names the bound with its size, in the largest unit that
// gives a whole number.
TEST(FileReasons, TooLargeNamesTheBoundWithItsSize) {
    EXPECT_EQ(platform::TooLargeReason(64u << 20), "파일이 너무 큽니다(64 MB까지 읽습니다)");
    // clang-format off
    const struct { uint64_t bytes; const char *words; } cases[] = {
        {64u << 20,             "64 MB"},
        {1u << 20,              "1 MB"},
        {(1u << 20) + 1024,     "1025 KB"},
        {512u << 10,            "512 KB"},
        {1000,                  "1000바이트"},
        {(1u << 20) - 1,        "1048575바이트"},
        {uint64_t(8) << 30,     "8192 MB"},
        {0,                     "0바이트"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(platform::SizeInWords(c.bytes), c.words) << c.bytes;
}
