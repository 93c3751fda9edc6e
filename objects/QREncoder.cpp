#include "objects/QREncoder.h"

#include "platform/tabrinoqr/TabrinoQR.h"

namespace objects {

namespace {
class LibraryEncoder final : public QREncoder {
public:
    int Encode(const char *content, const char *path, int canvasWidth, int canvasHeight, int option1, int mode,
               int version, int moduleSize, int margin, int option3, int level, int encoding) override {
        return ExportedQRencode(content, path, canvasWidth, canvasHeight, option1, mode, version, moduleSize, margin,
                                option3, level, encoding);
    }
};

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
