// CDiagramBarcode: the 1-D barcode label object. It keeps the symbology, ratio, rotation and
// the look of its human-readable text, and a bitmap of its symbol built through the barcode
// library whenever its content or settings change, at the first moment it is needed: making,
// reading or copying an object encodes nothing and touches no file. The screen and a printer driver get the
// bitmap and the digits under it; the label printer gets its own barcode command, so the
// printer draws the bars and fills in the field codes.
#pragma once

#include <memory>
#include <optional>

#include "core/DiagramEntity.h"
#include "objects/BarCodeDraw.h"
#include "objects/FontProperties.h"

namespace platform {
class Raster;
}

namespace objects {
struct PropertiesAccess;

// What a barcode object stores of its own, in the order of its line.
struct BarcodeProperties {
    int symbology = BARCODE_CODE39;
    FontProperties font{.height = 15};
    double ratio = 2.0; // wide bars to narrow ones
    int showText = 1;
    int rotation = 0; // quarter turns clockwise
    int printerFont = 1;

    bool operator==(const BarcodeProperties &) const = default;
};
} // namespace objects

class CDiagramBarcode : public CDiagramEntity {
public:
    CDiagramBarcode();
    ~CDiagramBarcode() override;

    void RefreshFromData() override;
    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    void Draw(CDC *dc, int mode, CRect rect) override;
    virtual int GetSymbology() const { return m_props.symbology; }
    virtual void SetSymbology(int symbology) { m_props.symbology = symbology; }

    static CDiagramEntity *CreateFromLine(const CString &line);

    // Builds the symbol of the title (field codes shown for the present moment) into the
    // bitmap file at `path` (an empty path: this machine's temporary bitmap) and loads it,
    // unturned. A failed build leaves no image: the object shows its outline only and prints
    // nothing. Answers whether the symbol was built.
    BOOL BuildBitmap(const CString &path);
    // Stores the rotation (quarter turns clockwise) and, when there is an image, turns it
    // by that many quarter turns.
    void SetRotation(int quarterTurns);
    int GetRotation() const { return m_props.rotation; }
    BOOL IsBitmapReady() const;
    CString GetBitmapFile() const;
    // The symbol as shown, turned; null when there is none.
    const platform::Raster *GetImage() const;

    // The title with its field codes as the symbol shows them now, as the symbol carries it
    // (Code 39's small letters as capitals): the line under the bars reads as the bars do.
    CString GetDisplayText() const;

    void SetShowText(int v) { m_props.showText = v; }
    int GetShowText() const { return m_props.showText; }
    CString GetFontName() const { return m_props.font.name; }
    void SetFontName(CString name) { m_props.font.name = std::move(name); }
    int GetFontHeight() const { return m_props.font.height; }
    void SetFontHeight(int v) { m_props.font.height = v; }
    int GetBold() const { return m_props.font.bold; }
    void SetBold(int v) { m_props.font.bold = v; }
    int GetItalic() const { return m_props.font.italic; }
    void SetItalic(int v) { m_props.font.italic = v; }
    int GetUnderline() const { return m_props.font.underline; }
    void SetUnderline(int v) { m_props.font.underline = v; }
    int GetStrikeOut() const { return m_props.font.strikeOut; }
    void SetStrikeOut(int v) { m_props.font.strikeOut = v; }
    COLORREF GetTextColor() const { return m_props.font.textColor; }
    void SetTextColor(COLORREF v) { m_props.font.textColor = v; }
    int GetCharSet() const { return m_props.font.charSet; }
    void SetCharSet(int v) { m_props.font.charSet = v; }
    double GetRatio() const { return m_props.ratio; }
    void SetRatio(double v) { m_props.ratio = v; }
    int GetPrinterFont() const { return m_props.printerFont; }
    void SetPrinterFont(int v) { m_props.printerFont = v; }

    // The font of the human-readable text at a zoom: always Arial at the text cell's height
    // (the stored face and height are kept for the file only).
    LOGFONT DrawingFont(double zoom) const;

private:
    friend struct objects::PropertiesAccess;

    // The symbol of the present content, settings and rotation, to be built when it is
    // first needed (into the bitmap file it had, or this machine's temporary one).
    void RequestSymbol();
    void EnsureSymbol() const;
    // The frame as the page shows the object: one placed with a click takes the placing
    // size, and with a symbol its length follows the symbol, as does its height where it has
    // none; each far edge stops where a label's coordinates end. True when there is a symbol.
    bool SettleFrame(bool placedWithAClick);
    void FitToImage();
    void SendPrinterCommand(int mode, const CRect &bars);

    objects::BarcodeProperties m_props;
    bool m_symbolPending = false;
    CString m_bitmapFile;
    // The symbol unturned and as shown; images are shared between objects that show the
    // same symbol (clones, undo snapshots), never changed in place.
    std::shared_ptr<const platform::Raster> m_base;
    std::shared_ptr<const platform::Raster> m_image;
    int m_turns = 0;
    std::wstring m_imageKey; // the symbol the images show
};

namespace objects {
// Whether a barcode of this symbology and ratio can show data as its content: nullopt when
// it can; else why not, in words for the user, naming the character the symbology cannot
// carry or would carry as another (Code 39's small letters). Field codes are looked at as the
// symbol shows them now (a time brings its ":").
std::optional<CString> BarcodeDataRefusal(int symbology, double ratio, const CString &data);

// The symbol images built so far, by symbol and turn: building the same symbol again costs
// no encoding, no file and no pixel turn. Tests and benchmarks empty it and count builds.
void ClearBarcodeImageCache();
int BarcodeEncodeCount();
} // namespace objects
