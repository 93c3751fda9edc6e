/*
 * Chooses which QR encoder the objects call: GetQREncoder answers the encoder last passed to
 * SetQREncoder, or a single static wrapper that forwards all twelve arguments unchanged to the
 * library's ExportedQRencode when none is set.
 */
#include "objects/QREncoder.h"

#include "platform/tabrinoqr/TabrinoQR.h"

namespace objects {

namespace {
class LibraryEncoder final : public QREncoder {
public:
    int Encode(const char *content, const char *path, int canvasWidth, int canvasHeight, int caseSensitive,
               int mode, int version, int moduleSize, int margin, int reserved, int level,
               int encoding) override {
        return ExportedQRencode(content, path, canvasWidth, canvasHeight, caseSensitive, mode, version,
                                moduleSize, margin, reserved, level, encoding);
    }
};

// Not owned and shared by every thread; whatever is installed must outlive its use.
QREncoder *g_encoder = nullptr;
} // namespace

QREncoder &LibraryQREncoder() {
    static LibraryEncoder encoder;
    return encoder;
}

QREncoder &GetQREncoder() {
    return g_encoder ? *g_encoder : LibraryQREncoder();
}

void SetQREncoder(QREncoder *encoder) {
    g_encoder = encoder;
}

} // namespace objects
