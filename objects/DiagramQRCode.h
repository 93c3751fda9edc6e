// CDiagramQRCode: the label object that shows a QR code. Its symbol comes from the QR
// library, which writes it as a picture into the temporary folder; the object keeps the
// symbol it loaded, rebuilt only when the content or a setting changed, and made only when it
// is first needed: making, reading or copying an object encodes nothing and touches no file. On the label
// printer it prints as the printer's own QR command, so the printer builds the symbol and fills in its field
// codes.
#pragma once

#include <string>

#include "core/DiagramEntity.h"
#include "platform/Raster.h"

namespace platform {
class MemoryDC;
}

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
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

    virtual int GetEncodeOption1() const { return m_encodeOption1; }
    virtual int GetMode() const { return m_mode; }
    virtual int GetVersion() const { return m_version; }
    virtual int GetEncodeOption2() const { return m_encodeOption2; }
    virtual int GetRotation() const { return m_rotation; }
    virtual int GetEncodeOption3() const { return m_encodeOption3; }
    virtual int GetErrorLevel() const { return m_errorLevel; }
    virtual int GetEncoding() const { return m_encoding; }
    virtual void SetEncodeOption1(int v) { m_encodeOption1 = v; }
    virtual void SetMode(int v) { m_mode = v; }
    virtual void SetVersion(int v) { m_version = v; }
    virtual void SetEncodeOption2(int v) { m_encodeOption2 = v; }
    virtual void SetRotation(int v) { m_rotation = v; }
    virtual void SetEncodeOption3(int v) { m_encodeOption3 = v; }
    virtual void SetErrorLevel(int v) { m_errorLevel = v; }
    virtual void SetEncoding(int v) { m_encoding = v; }

    BOOL GetFixedRatio() const { return m_fixedRatio; }
    void SetFixedRatio(BOOL v) { m_fixedRatio = v; }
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
    // Makes the symbol when none was made yet.
    void EnsureSymbol() const;

    // What a symbol was made from: the bytes and every setting the library is given.
    struct BuildKey {
        std::string content;
        int settings[7] = {};
        bool operator==(const BuildKey &) const = default;
    };
    BuildKey KeyFor(const std::string &content) const;
    void PrintSymbol(CDC *dc, int mode, const CRect &rect);
    void DrawImage(CDC *dc, const CRect &rect) const;

    int m_encodeOption1 = 1;
    int m_mode = 2;
    int m_version = 2;
    int m_encodeOption2 = 2;
    int m_rotation = 0;
    int m_encodeOption3 = 0;
    int m_errorLevel = 0;
    int m_encoding = 3;
    BOOL m_fixedRatio = TRUE;
    int m_imageRotation = 0;
    platform::SharedRaster m_image;
    bool m_built = false;
    BuildKey m_builtKey;
};
