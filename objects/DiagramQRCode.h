// CDiagramQRCode: the label object that shows a QR code. Its symbol comes from the QR
// library, which writes it as a picture into the temporary folder; the object keeps the
// symbol it loaded, rebuilt only when the content or a setting changed, and made only when it
// is first needed: making or copying an object encodes nothing and touches no file, nor does
// reading one, but for a frame read with no size, which takes the symbol's. On the label
// printer it prints as the printer's own QR command, so the printer builds the symbol and fills in its field
// codes.
#pragma once

#include <string>

#include "core/DiagramEntity.h"
#include "platform/Raster.h"

namespace platform {
class MemoryDC;
}

namespace objects {
struct PropertiesAccess;

// What a QR code object stores of its own, in the order of its line. All but the fixed
// ratio and the rotation (the printer's) go to the QR library and make a new symbol.
struct QRCodeProperties {
    BOOL fixedRatio = TRUE;
    int caseSensitive = 1; // 0 upper-cases the content's letters first
    int mode = 2;
    int version = 2;         // versions 1-6 as 0-5
    int moduleSizeIndex = 2; // 1-5 pixels a module as 0-4
    int rotation = 0;
    int reserved = 0; // the library's reserved argument, passed on as set
    int errorLevel = 0;
    int encoding = 3;

    bool operator==(const QRCodeProperties &) const = default;
};
} // namespace objects

// Writes a region of a drawing surface as a 1-bit BMP (colour 0 black, colour 1 white), a
// fresh file each time. FALSE for an empty path or region or when the file cannot be written.
BOOL SaveRegionAsBmpFile(platform::MemoryDC *dc, CRect rect, int unused, CString path);

class CDiagramQRCode : public CDiagramEntity {
public:
    CDiagramQRCode();
    ~CDiagramQRCode() override;

    void RefreshFromData() override;
    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

    // The three encode options are, in turn, the library's case sensitivity (0 upper-cases
    // the content first), the module size (a list index: the library gets index + 1) and
    // its reserved argument, kept and passed on as the dialog sets it.
    virtual int GetEncodeOption1() const { return m_props.caseSensitive; }
    virtual int GetMode() const { return m_props.mode; }
    virtual int GetVersion() const { return m_props.version; }
    virtual int GetEncodeOption2() const { return m_props.moduleSizeIndex; }
    virtual int GetRotation() const { return m_props.rotation; }
    virtual int GetEncodeOption3() const { return m_props.reserved; }
    virtual int GetErrorLevel() const { return m_props.errorLevel; }
    virtual int GetEncoding() const { return m_props.encoding; }
    virtual void SetEncodeOption1(int v) { m_props.caseSensitive = v; }
    virtual void SetMode(int v) { m_props.mode = v; }
    virtual void SetVersion(int v) { m_props.version = v; }
    virtual void SetEncodeOption2(int v) { m_props.moduleSizeIndex = v; }
    virtual void SetRotation(int v) { m_props.rotation = v; }
    virtual void SetEncodeOption3(int v) { m_props.reserved = v; }
    virtual void SetErrorLevel(int v) { m_props.errorLevel = v; }
    virtual void SetEncoding(int v) { m_props.encoding = v; }

    BOOL GetFixedRatio() const { return m_props.fixedRatio; }
    void SetFixedRatio(BOOL v) { m_props.fixedRatio = v; }
    CString GetImageFile() const { return GetImagePath(); }
    int GetImageRotation() const { return m_imageRotation; }

    // Makes the symbol of the present content and settings through the QR library into
    // path and loads it. A symbol already made for the same content and settings is kept
    // as it is. Content that gives no symbol (empty, not of the mode, too long) or a file
    // that does not load leaves no symbol: the placeholder shows, never an older one.
    void BuildBitmap(CString path);
    // Turns the symbol by quarter turns clockwise (1-3) while it holds one.
    void RotateImage(int quarterTurns);
    BOOL IsBitmapReady() const;

    // The symbol as shown; null without one. The dialog previews it.
    platform::SharedRaster GetImage() const;
    // The content as the symbol holds it: the data, unescaped, with field codes shown.
    CString DisplayText() const;

private:
    friend struct objects::PropertiesAccess;

    // Makes the symbol when none was made yet.
    void EnsureSymbol() const;

    // What a symbol was made from: the bytes and every setting the library is given.
    struct BuildKey {
        std::string content;
        int settings[7] = {};
        bool operator==(const BuildKey &) const = default;
    };
    BuildKey KeyFor(const std::string &content) const;
    // On screen a QR code is square, to its shorter side, from its own top-left corner, with
    // its symbol or without.
    void SquareFrame();
    // The frame takes the symbol's own size, from its top-left corner.
    void FrameToSymbol();
    void PrintSymbol(CDC *dc, int mode, const CRect &rect);
    void DrawImage(CDC *dc, const CRect &rect) const;

    objects::QRCodeProperties m_props;
    int m_imageRotation = 0;
    platform::SharedRaster m_image;
    bool m_built = false;
    BuildKey m_builtKey;
};
