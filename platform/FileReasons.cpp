/*
 * Turns an errno value, or one of the program's own file problems, into the interface's sentence
 * for why a file failed, and turns byte counts into the size words those sentences use.
 */
#include "platform/FileReasons.h"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

namespace platform {

std::string FileReason(int systemError) {
    // An EFBIG under a finite file size limit names that limit; without a limit, or when it cannot
    // be read, EFBIG takes the table's wording instead.
    if (rlimit limit{};
        systemError == EFBIG && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return "이 프로그램의 파일 크기 제한(ulimit -f, " + SizeInWords(limit.rlim_cur) +
               ")을 넘는 파일은 쓸 수 없습니다";
    static const struct {
        int error;
        const char *words;
    } kWords[] = {
        {ENOENT, "파일이나 폴더가 없습니다"},
        {EACCES, "접근 권한이 없습니다"},
        {EPERM, "허용되지 않은 작업입니다"},
        {EROFS, "읽기 전용 파일 시스템입니다"},
        {ENOSPC, "디스크에 남은 공간이 없습니다"},
        {EDQUOT, "디스크 사용 한도를 넘었습니다"},
        {EISDIR, "폴더입니다"},
        {ENOTDIR, "경로 중간에 폴더가 아닌 것이 있습니다"},
        {ENAMETOOLONG, "파일 이름이나 경로가 너무 깁니다"},
        {ELOOP, "링크가 너무 여러 번 이어집니다"},
        {EIO, "디스크를 읽거나 쓰는 중 입출력 오류가 났습니다"},
        {EFBIG, "파일이 파일 시스템이 담을 수 있는 크기를 넘습니다"},
        {EMFILE, "열린 파일이 너무 많습니다"},
        {ENFILE, "열린 파일이 너무 많습니다"},
        {ENOMEM, "메모리가 부족합니다"},
        {EBUSY, "파일이 사용 중입니다"},
        // A save in place waits a while for another save of the file, then gives up.
        {EWOULDBLOCK, "이 파일을 다른 곳에서 잠그고 쓰는 중입니다"},
    };
    // A linear search where the first match wins; EMFILE and ENFILE share one sentence.
    for (const auto &w : kWords)
        if (w.error == systemError)
            return w.words;
    // Any number not in the table gets the general sentence with the system's own strerror text
    // after it.
    return std::string("시스템 오류가 났습니다: ") + std::strerror(systemError);
}

std::string FileReason(FileProblem problem) {
    switch (problem) {
    case FileProblem::NotRegular:
        return "일반 파일이 아닙니다(폴더, 파이프, 장치 같은 것입니다)";
    case FileProblem::OutOfMemory:
        return "메모리가 부족합니다";
    case FileProblem::ShrankWhileRead:
        return "읽는 동안 파일이 바뀌어 처음보다 짧아졌습니다";
    case FileProblem::LinkNotFollowed:
        return "다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 링크라 따라가지 않았습니다";
    case FileProblem::ReplacedWhileSaved:
        return "저장하는 동안 다른 파일이나 링크가 그 이름으로 바뀌어 있어 쓰지 않았습니다";
    }
    // Reached only by a value outside the enumerators, which gets an empty reason.
    return std::string();
}

std::string TooLargeReason(uint64_t limit) {
    return "파일이 너무 큽니다(" + SizeInWords(limit) + "까지 읽습니다)";
}

std::string SizeInWords(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024, kMega = kKilo * 1024;
    // The largest unit that divides exactly wins: 1572864 gives "1536 KB", 1536 falls through to
    // bytes, and 0 gives "0" followed by the byte word.
    if (bytes >= kMega && bytes % kMega == 0)
        return std::to_string(bytes / kMega) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0)
        return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + "바이트";
}

} // namespace platform
