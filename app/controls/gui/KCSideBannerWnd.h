// CKCSideBannerWnd: a band along one edge of a dialog with a title, a wrapped caption and an
// icon over a solid, gradient or tiled-bitmap background. Attaching it makes the dialog
// larger by the band on that side and moves the dialog's controls out of its way (a dialog
// laid out by a sizer keeps its controls there through every later layout), and the band
// follows the parent's size.
#pragma once

#include <memory>

#include "platform/DC.h"
#include "platform/Raster.h"
#include "platform/Wnd.h"

class wxSizerItem;
class wxWindow;

enum : UINT { KCSB_POS_LEFT = 1, KCSB_POS_TOP = 2, KCSB_POS_RIGHT = 4, KCSB_POS_BOTTOM = 8 };
enum : UINT { KCSB_FILL_SOLID = 1, KCSB_FILL_GRADIENT = 2, KCSB_FILL_BITMAP = 4 };
// Icon alignment: along the text (start, end) and across it (toward the text's top,
// centred, toward its bottom).
enum : UINT {
    KCSB_ICON_START = 1,
    KCSB_ICON_END = 2,
    KCSB_ICON_CENTER = 4,
    KCSB_ICON_TOP = 8,
    KCSB_ICON_BOTTOM = 16,
};

class CKCSideBannerWnd : public CWnd {
public:
    CKCSideBannerWnd();
    ~CKCSideBannerWnd() override;

    // FALSE without a parent window; else the parent grows by the banner's size on that side
    // (moved back onto the screen when it would start left of or above 0), its controls
    // move out of the band and the banner is made as a visible child over it.
    BOOL Attach(CWnd *parent, UINT position, UINT id);
    // With a window: the parent and its controls follow the new size as on Attach.
    void SetSize(int size);
    int GetSize() const { return m_size; }
    // The banner over its band of the parent's client area again.
    void UpdateSize();
    // The side in the low four bits; answers them, doing nothing when the side stays.
    UINT SetPosition(UINT position);
    UINT GetPosition() const { return m_position; }
    void SetFillStyle(UINT style) { m_fillStyle = style; }
    void SetColours(COLORREF colour1, COLORREF colour2) { m_colour1 = colour1, m_colour2 = colour2; }
    void SetEdgeColour(COLORREF colour) { m_edgeColour = colour; }
    void SetTextColours(COLORREF title, COLORREF caption) {
        m_titleColour = title, m_captionColour = caption;
    }
    void SetTitle(const CString &title);
    void SetCaption(const CString &caption);
    const CString &GetTitle() const { return m_title; }
    const CString &GetCaption() const { return m_caption; }
    void SetTitleFont(const LOGFONT *font);
    void SetCaptionFont(const LOGFONT *font);
    void GetTitleFont(LOGFONT *font) const;
    void GetCaptionFont(LOGFONT *font) const;
    // With own set the banner deletes the icon when it is replaced or the banner goes. FALSE
    // when the icon has no picture to take the size from; it stays set, drawn at no size.
    BOOL SetIcon(platform::Raster *icon, UINT alignment, BOOL own);
    const platform::Raster *GetIcon() const { return m_icon; }
    CSize GetIconSize() const { return m_iconSize; }
    // The tile of the bitmap fill; answers own.
    BOOL SetFillBitmap(platform::Raster *bitmap, BOOL own);

    BOOL DestroyWindow() override;

    virtual void DrawBackground(CDC *dc, CRect rect);
    virtual void DrawTextFields(CDC *dc, CRect rect);
    virtual void DrawEdge(CDC *dc, CRect rect);
    // Draws the icon and takes its place off the text's rectangle.
    virtual void DrawIcon(CDC *dc, CRect &rect);

protected:
    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

private:
    CRect BannerRect() const;
    void Repaint();
    // Grows (or shrinks) the parent by delta on the banner's side and moves its controls.
    void ResizeParent(int delta);
    void ShiftChildControls(int dx, int dy);
    void DrawCaption(CDC *dc, const CRect &rect, CPoint origin);
    wxWindow *ParentWindow() const;

    CWnd *m_parent = nullptr;
    wxSizerItem *m_bandItem = nullptr; // the parent's own layout, kept off the band
    int m_size = 50;
    UINT m_position = 0;
    UINT m_fillStyle = KCSB_FILL_GRADIENT;
    UINT m_iconAlignment = KCSB_ICON_END;
    CString m_title = L"This is the sample object.";
    CString m_caption;
    platform::Raster *m_icon = nullptr;
    bool m_ownIcon = false;
    CSize m_iconSize;
    platform::Raster *m_fillBitmap = nullptr;
    bool m_ownBitmap = false;
    CSize m_margin{5, 3};
    CSize m_gap{4, 10};
    LOGFONT m_titleFont{};
    LOGFONT m_captionFont{};
    COLORREF m_colour1 = 0xFFFFFF;
    COLORREF m_colour2 = 0xC08080;
    COLORREF m_edgeColour = 0;
    COLORREF m_titleColour = 0;
    COLORREF m_captionColour = 0;
    // Cleared when the banner goes: the parent's size handler then does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
