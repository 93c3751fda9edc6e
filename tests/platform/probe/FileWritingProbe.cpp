// Writes one file the way the program saves, for a test that watches the calls it makes
// from outside (strace): file_writing_probe <path> <content>.
#include <cstdio>
#include <string>

#include "platform/FileWriting.h"

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    platform::WriteFailure failure;
    if (!platform::WriteFileSafely(argv[1], argv[2], {}, &failure)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], failure.why.c_str());
        return 1;
    }
    return 0;
}
