// CDiagramText: the text label object. It shows its content in a Windows font or as a
// preview of one of the label printer's own fonts, turned in quarter turns, optionally
// white on black, with date, time, counter and variable field codes filled in. On the label
// printer it prints as the printer's text command, or rendered to a 1-bit BMP and sent as a
// graphic when it uses a Windows font.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/DiagramEntity.h"
#include "objects/FontProperties.h"

namespace objects {
struct PropertiesAccess;

// What a text object stores of its own, in the order of its line.
struct TextProperties {
    FontProperties font;
    int rotation = 0; // quarter turns clockwise
    int alignment = 0;
    int wrapByChar = 0;
    int wrapByWord = 0;
    int printerFont = 1; // 1: one of the printer's own fonts; else the Windows font
    int printerFontSize = 2;
    int horzScale = 0;
    int vertScale = 0;
    int reverse = 0;

    bool operator==(const TextProperties &) const = default;
};
} // namespace objects

class CDiagramText : public CDiagramEntity {
public:
    CDiagramText();
    ~CDiagramText() override;

    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

    // Renders text in the font into a 1-bit BMP file for the printer: white background,
    // black text, the size taken from the text's extent (cx, cy) and the font's turn.
    static BOOL RenderToBitmapFile(const wchar_t *path, const LOGFONT *font, const wchar_t *text, int cx,
                                   int cy);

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
    int GetRotation() const { return m_props.rotation; }
    void SetRotation(int v) { m_props.rotation = v; }
    int GetAlignment() const { return m_props.alignment; }
    void SetAlignment(int v) { m_props.alignment = v; }
    int GetWrapByChar() const { return m_props.wrapByChar; }
    void SetWrapByChar(int v) { m_props.wrapByChar = v; }
    int GetWrapByWord() const { return m_props.wrapByWord; }
    void SetWrapByWord(int v) { m_props.wrapByWord = v; }
    int GetPrinterFont() const { return m_props.printerFont; }
    void SetPrinterFont(int v) { m_props.printerFont = v; }
    int GetPrinterFontSize() const { return m_props.printerFontSize; }
    void SetPrinterFontSize(int v) { m_props.printerFontSize = v; }
    int GetHorzScale() const { return m_props.horzScale; }
    void SetHorzScale(int v) { m_props.horzScale = v; }
    int GetVertScale() const { return m_props.vertScale; }
    void SetVertScale(int v) { m_props.vertScale = v; }
    int GetReverse() const { return m_props.reverse; }
    void SetReverse(int v) { m_props.reverse = v; }

    // The font Draw selects at a zoom: the printer font's preview cell or the Windows font.
    LOGFONT DrawingFont(double zoom) const;

private:
    friend struct objects::PropertiesAccess;
    // Sizes the frame to what the text draws (`frame`, zoom-1 pixels), from where the object
    // was placed.
    void FitFrame(CSize frame, bool severalLines);
    // Whether the object stands where it was placed, only its frame fitted to the text since.
    bool StandsWherePlaced();
    void PrintLine(CDC *dc, int mode, double zoom, int index, const CString &shown, const CRect &lineRect,
                   int cy);

    // The text as it shows, and where its lines lie in it: worked out again when the title
    // changes, and at every drawing for a text whose field codes show the time. Not copied
    // with the object.
    struct ShownText {
        uint64_t stamp = 0;
        bool valid = false;
        bool expands = false; // shown otherwise than the title stands: `expanded` holds it
        CString expanded;
        std::vector<std::pair<size_t, size_t>> lines; // start and length
    };
    const CString &Shown();
    // One line of the shown text: the text itself when it is the one line, else a copy of
    // the line in `piece`.
    static const CString &LineOf(const CString &shown, std::pair<size_t, size_t> line, CString &piece);
    CSize Measured(CDC *dc, const LOGFONT &font, double zoom, const CString &shown);

    // The extent last measured, with what it was measured for. Not copied with the object.
    struct MeasuredText {
        bool expands = false;
        uint64_t stamp = 0; // of the title, for a text shown as it stands
        CString shown;      // for a text with field codes, what was shown
        LOGFONT font{};
        double zoom = 0.0;
        bool printing = false;
        int dpiX = 0, dpiY = 0;
        LONG reach = 0;
        CSize extent;
        bool valid = false;
    };
    ShownText m_shown;
    MeasuredText m_measured;

    // Where the user put the object: the edges a label file gave it, or the frame the text
    // took when the object was last placed, moved, turned or changed. A paint fits the frame
    // to the text from here, keeping the edges the text starts from, and a save writes these
    // edges while the object still stands there: opening, painting and saving change nothing.
    struct Placed {
        bool valid = false;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        objects::TextProperties props; // what the text was placed with
        bool severalLines = false;
        uint64_t stamp = 0; // of the title it was placed with
        bool operator==(const Placed &) const = default;
    };
    Placed m_placed;

    objects::TextProperties m_props;
};
