// The QR library as the QR code object calls it: one function with twelve arguments. The
// real one is libTabrinoQR's export; tests put a recording one in its place.
#pragma once

namespace objects {

class QREncoder {
public:
    virtual ~QREncoder() = default;
    virtual int Encode(const char *content, const char *path, int canvasWidth, int canvasHeight,
                       int caseSensitive, int mode, int version, int moduleSize, int margin, int reserved,
                       int level, int encoding) = 0;
};

// The library's own.
QREncoder &LibraryQREncoder();
QREncoder &GetQREncoder();
// Null puts the library back.
void SetQREncoder(QREncoder *encoder);

} // namespace objects
