// The label objects' printer commands over the printer command library: mode 2 takes the
// serial exports, mode 3 their USB twins.
#include "objects/PrinterOutput.h"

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
} // namespace

PrinterCommands &LibraryPrinterCommands() {
    static RibbonetCommands commands;
    return commands;
}

} // namespace objects
