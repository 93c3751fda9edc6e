// CKCSideBannerWnd: a band along one edge of a dialog with a title and a caption over a
// gradient. Dialogs carry one but none attaches it, so it stays small: no icon and no
// bitmap fill, the rest as a dialog would see it.
#pragma once

#include "platform/DC.h"
#include "platform/Wnd.h"

enum : UINT { KCSB_POS_LEFT = 1, KCSB_POS_TOP = 2, KCSB_POS_RIGHT = 4, KCSB_POS_BOTTOM = 8 };
enum : UINT { KCSB_FILL_SOLID = 1, KCSB_FILL_GRADIENT = 2, KCSB_FILL_BITMAP = 4 };

class CKCSideBannerWnd : public CWnd {
public:
    CKCSideBannerWnd();

    // FALSE without a parent window; else the banner is made as a child along the given side.
    BOOL Attach(CWnd *parent, UINT position, UINT id);
    void SetSize(int size);
    int GetSize() const { return m_size; }
    void UpdateSize();
    // The side in the low four bits; answers them, doing nothing when the side stays.
    UINT SetPosition(UINT position);
    UINT GetPosition() const { return m_position; }
    void SetFillStyle(UINT style) { m_fillStyle = style; }
    void SetColours(COLORREF colour1, COLORREF colour2) { m_colour1 = colour1, m_colour2 = colour2; }
    void SetEdgeColour(COLORREF colour) { m_edgeColour = colour; }
    void SetTitle(const CString &title);
    void SetCaption(const CString &caption);
    const CString &GetTitle() const { return m_title; }
    const CString &GetCaption() const { return m_caption; }
    void SetTitleFont(const LOGFONT *font);
    void SetCaptionFont(const LOGFONT *font);
    void GetTitleFont(LOGFONT *font) const;
    void GetCaptionFont(LOGFONT *font) const;

    virtual void DrawBackground(CDC *dc, CRect rect);
    virtual void DrawTextFields(CDC *dc, CRect rect);
    virtual void DrawEdge(CDC *dc, CRect rect);

protected:
    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

private:
    CRect BannerRect() const;
    void Repaint();

    CWnd *m_parent = nullptr;
    int m_size = 50;
    UINT m_position = 0;
    UINT m_fillStyle = KCSB_FILL_GRADIENT;
    CString m_title = L"This is the sample object.";
    CString m_caption;
    CSize m_margin{5, 3};
    CSize m_gap{4, 10};
    LOGFONT m_titleFont{};
    LOGFONT m_captionFont{};
    COLORREF m_colour1 = 0xFFFFFF;
    COLORREF m_colour2 = 0xC08080;
    COLORREF m_edgeColour = 0;
    COLORREF m_titleColour = 0;
    COLORREF m_captionColour = 0;
};
