// CDiagramText: the text label object. It shows its content in a Windows font or as a
// preview of one of the label printer's own fonts, turned in quarter turns, optionally
// white on black, with date, time, counter and variable field codes filled in. On the label
// printer it prints as the printer's text command, or rendered to a 1-bit BMP and sent as a
// graphic when it uses a Windows font.
#pragma once

#include <string>

#include "core/DiagramEntity.h"

class CDiagramText : public CDiagramEntity {
public:
    CDiagramText();
    ~CDiagramText() override;

    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

    // Renders text in the font into a 1-bit BMP file for the printer: white background,
    // black text, the size taken from the text's extent (cx, cy) and the font's turn.
    static BOOL RenderToBitmapFile(const wchar_t *path, const LOGFONT *font, const wchar_t *text, int cx,
                                   int cy);

    CString GetFontName() const { return m_fontName; }
    void SetFontName(CString name) { m_fontName = std::move(name); }
    int GetFontHeight() const { return m_fontHeight; }
    void SetFontHeight(int v) { m_fontHeight = v; }
    int GetBold() const { return m_bold; }
    void SetBold(int v) { m_bold = v; }
    int GetItalic() const { return m_italic; }
    void SetItalic(int v) { m_italic = v; }
    int GetUnderline() const { return m_underline; }
    void SetUnderline(int v) { m_underline = v; }
    int GetStrikeOut() const { return m_strikeOut; }
    void SetStrikeOut(int v) { m_strikeOut = v; }
    COLORREF GetTextColor() const { return m_textColor; }
    void SetTextColor(COLORREF v) { m_textColor = v; }
    int GetCharSet() const { return m_charSet; }
    void SetCharSet(int v) { m_charSet = v; }
    int GetRotation() const { return m_rotation; }
    void SetRotation(int v) { m_rotation = v; }
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int v) { m_alignment = v; }
    int GetWrapByChar() const { return m_wrapByChar; }
    void SetWrapByChar(int v) { m_wrapByChar = v; }
    int GetWrapByWord() const { return m_wrapByWord; }
    void SetWrapByWord(int v) { m_wrapByWord = v; }
    int GetPrinterFont() const { return m_printerFont; }
    void SetPrinterFont(int v) { m_printerFont = v; }
    int GetPrinterFontSize() const { return m_printerFontSize; }
    void SetPrinterFontSize(int v) { m_printerFontSize = v; }
    int GetHorzScale() const { return m_horzScale; }
    void SetHorzScale(int v) { m_horzScale = v; }
    int GetVertScale() const { return m_vertScale; }
    void SetVertScale(int v) { m_vertScale = v; }
    int GetReverse() const { return m_reverse; }
    void SetReverse(int v) { m_reverse = v; }

    // The font Draw selects at a zoom: the printer font's preview cell or the Windows font.
    LOGFONT BuildFont(double zoom) const;

private:
    struct LineBox;
    void PrintLine(CDC *dc, int mode, int index, const CString &shown, const CRect &lineRect, int cy);

    CString m_fontName = L"Arial";
    int m_fontHeight = 16;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
    int m_strikeOut = 0;
    COLORREF m_textColor = 0;
    int m_charSet = 1;
    int m_rotation = 0;
    int m_alignment = 0;
    int m_wrapByChar = 0;
    int m_wrapByWord = 0;
    int m_printerFont = 1;
    int m_printerFontSize = 2;
    int m_horzScale = 0;
    int m_vertScale = 0;
    int m_reverse = 0;
};
