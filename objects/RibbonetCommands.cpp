// The label objects' printer commands over the printer command library: mode 2 takes the
// serial exports, mode 3 their USB twins; and the same commands answered as the library
// would, with nothing sent, for the check a direct job makes before its first byte.
#include "objects/PrinterOutput.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "printerlink/ribbonet/Ribbonet.h"

namespace objects {

namespace {
constexpr int kModeUsb = 3;

class RibbonetCommands final : public PrinterCommands {
public:
    int DirectCommand(int mode, const char *bytes, int length) override {
        return mode == kModeUsb ? RB_USB_DirectCommand(bytes, length) : RB_DirectCommand(bytes, length);
    }
    int DirectGraphicPrintFile(int mode, int x, int y, const char *path, int length) override {
        return mode == kModeUsb ? RB_USB_GP_DirectGraphicPrintFile(x, y, path, length)
                                : RB_GP_DirectGraphicPrintFile(x, y, path, length);
    }
    int LineDrawDiagonal(int mode, int x1, int y1, int x2, int y2, int thickness) override {
        return mode == kModeUsb ? RB_USB_LT_LineDrawDiagonal(x1, y1, x2, y2, thickness)
                                : RB_LT_LineDrawDiagonal(x1, y1, x2, y2, thickness);
    }
    int BoxDraw(int mode, int x1, int y1, int x2, int y2, int thickness) override {
        return mode == kModeUsb ? RB_USB_LB_BoxDraw(x1, y1, x2, y2, thickness)
                                : RB_LB_BoxDraw(x1, y1, x2, y2, thickness);
    }
};

// What the library answers to the objects' commands, sending nothing. Once an object lets a
// command go, the one bound left for the library to refuse is a graphic file's size, read
// from the file's header, where our bitmap writers put the file's own size.
class CheckingCommands final : public PrinterCommands {
public:
    int DirectCommand(int, const char *, int) override { return 0; }
    int DirectGraphicPrintFile(int, int, int, const char *path, int length) override {
        struct stat file {};
        const std::string name(path, static_cast<size_t>(std::max(length, 0)));
        if (::stat(name.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
            !GraphicFits(static_cast<uint64_t>(file.st_size)))
            return RB_ERR_BMP_TOO_LARGE;
        return 0;
    }
    int LineDrawDiagonal(int, int, int, int, int, int) override { return 0; }
    int BoxDraw(int, int, int, int, int, int) override { return 0; }
};
} // namespace

PrinterCommands &LibraryPrinterCommands() {
    static RibbonetCommands commands;
    return commands;
}

PrinterCommands &CheckingPrinterCommands() {
    static CheckingCommands commands;
    return commands;
}

} // namespace objects
