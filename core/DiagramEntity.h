// CDiagramEntity: the base of every label object. Geometry is four doubles in screen
// pixels at zoom 1.0; the file line holds the same edges in inches (the types convert).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/DC.h"
#include "platform/MfcString.h"
#include "platform/Types.h"
#include "platform/Wnd.h"

class CDC;
class CWnd;
class CDiagramEntityContainer;
class CDiagramPropertyDlg;

// Hit codes: where a point lies on an object.
enum : int {
    HIT_NONE = 0,
    HIT_BODY = 1,
    HIT_TOPLEFT = 2,
    HIT_TOPMIDDLE = 3,
    HIT_TOPRIGHT = 4,
    HIT_BOTTOMLEFT = 5,
    HIT_BOTTOMMIDDLE = 6,
    HIT_BOTTOMRIGHT = 7,
    HIT_LEFTMIDDLE = 8,
    HIT_RIGHTMIDDLE = 9,
};

// Commands of the object context menu, and the group selection sent by Select.
enum : int {
    OBJCMD_CUT = 100,
    OBJCMD_COPY = 101,
    OBJCMD_DUPLICATE = 102,
    OBJCMD_PROPERTIES = 103,
    OBJCMD_FORWARD = 104,
    OBJCMD_BACKWARD = 105,
    OBJCMD_TO_FRONT = 106,
    OBJCMD_TO_BACK = 107,
    OBJCMD_SELECT_GROUP = 108,
};

// Where Draw sends the object: the editing window, a printer driver, or the label printer's
// own command language over the serial or USB route.
enum : int {
    OUTPUT_SCREEN = 0,
    OUTPUT_DRIVER = 1,
    OUTPUT_SERIAL = 2,
    OUTPUT_USB = 3,
};

// The modes that send the label printer's own commands.
inline bool IsDirectMode(int mode) {
    return mode == OUTPUT_SERIAL || mode == OUTPUT_USB;
}

class CDiagramEntity {
public:
    CDiagramEntity();
    virtual ~CDiagramEntity();
    CDiagramEntity(const CDiagramEntity &) = delete;
    CDiagramEntity &operator=(const CDiagramEntity &) = delete;

    virtual void Reset();
    virtual void RefreshFromData();
    // A new object of the same type with this one's values; the caller owns it.
    virtual CDiagramEntity *Clone() const;
    virtual void Copy(const CDiagramEntity *source);
    virtual BOOL FromLine(const CString &line);
    virtual CString ExportText(UINT format);
    virtual CString ToLine();

    virtual void SetLocked(BOOL locked);
    virtual BOOL IsLocked() const;
    virtual void SetCharWrap(BOOL wrap);
    virtual BOOL GetCharWrap() const;

    // Edges truncated toward zero (saturating), not normalised.
    virtual CRect GetRect() const;
    virtual void SetRect(double left, double top, double right, double bottom);
    virtual void SetRect(CRect rect);
    virtual void MoveBy(double dx, double dy);
    virtual void SetLeft(double left);
    virtual void SetRight(double right);
    virtual void SetTop(double top);
    virtual void SetBottom(double bottom);

    virtual void SetMinSize(CSize size);
    virtual CSize GetMinSize() const;
    virtual void SetMaxSize(CSize size);
    virtual CSize GetMaxSize() const;
    virtual void SetSizeLimits(CSize minimum, CSize maximum);

    virtual void SetLineWidth(int width);
    virtual int GetLineWidth() const;
    virtual void SetNoFill(BOOL noFill);
    virtual void SetNoOutline(BOOL noOutline);
    virtual void SetActualSize(BOOL actualSize);
    virtual BOOL GetNoFill() const;
    virtual BOOL GetNoOutline() const;
    virtual BOOL GetActualSize() const;
    virtual COLORREF GetFillColor() const;
    virtual void SetFillColor(COLORREF color);
    virtual COLORREF GetLineColor() const;
    virtual void SetLineColor(COLORREF color);
    // The solid pen of the object's line width and colour, and the outline pen: that pen, or
    // the null pen when the object draws no outline.
    LOGPEN GetLinePen() const;
    LOGPEN GetOutlinePen() const;

    virtual void Select(BOOL selected);
    virtual BOOL IsSelected() const;

    virtual BOOL IntersectsRect(const CRect &rect) const;
    // The handle set tested depends on obj's type keyword.
    virtual int HitTestRect(const CDiagramEntity *obj, const CPoint &point, const CRect &rect) const;
    virtual int HitTest(const CDiagramEntity *obj, CPoint point) const;

    virtual BOOL HandleCommand(int command, CDiagramEntity *sender, CWnd *from);
    virtual void ShowPropertyDialog(CWnd *parent, BOOL show);
    virtual void ShowContextMenu(int screenX, int screenY, CWnd *parent);

    virtual void Draw(CDC *dc, int mode, CRect rect);
    virtual HCURSOR GetCursor(int hitCode) const;
    // Draws at the zoom; the handles of a selected object frame the edges the drawing left
    // (an object may fit itself to what it draws).
    virtual void DrawZoomed(CDC *dc, int mode, double zoom);
    // The edges at a zoom, each to the nearest device pixel: the rectangle Draw is given.
    CRect ZoomedRect(double zoom) const;

    virtual CString GetTitle() const;
    virtual void SetTitle(CString title);
    virtual CString GetName() const;
    virtual void SetName(CString name);

    virtual void DrawHandles(CDC *dc, CRect rect);
    virtual CRect GetHandleRect(int hitCode, CRect rect) const;

    // "%s:%f,%f,%f,%f,%s,%s,%i": type, left, top, right, bottom, title, name, group.
    virtual CString FormatHeader() const;
    // The header as a file stores it: each edge as whole pixels turned into inches.
    CString FormatHeaderInInches();
    // The reverse for a line just parsed: the edges, read as inches, become whole pixels
    // (the nearest pixel, bounded to the largest coordinate a label holds).
    void SetRectFromInches();
    // Splits "type:rest"; on exactly two pieces answers the trimmed type and leaves the
    // trimmed rest in line, otherwise answers "" and leaves line alone.
    virtual CString TypeOfLine(CString &line) const;
    // Reads the seven header fields from rest and leaves the type's tail in it.
    virtual BOOL ParseHeader(CString &rest);
    // What the last line read into the object held that was damaged and read anyway: a line
    // without its closing ";" (a file cut short), a number field that is no number, a text
    // cut to the longest an object keeps. The types count the faults of their own fields.
    int GetReadFaults() const { return m_readFaults; }
    void AddReadFault() { ++m_readFaults; }
    // The first of the object's texts that an open would cut: longer, as it reads back from
    // the object's line, than an object keeps (text::kMaxObjectText characters). The base
    // looks at the title and the name; the types add the texts of their own.
    virtual std::optional<CString> TextAnOpenWouldCut() const;

    // Plain accessors.
    CString GetType() const { return m_type; }
    void SetType(CString type) { m_type = std::move(type); }
    double GetLeft() const { return m_left; }
    double GetRight() const { return m_right; }
    double GetTop() const { return m_top; }
    double GetBottom() const { return m_bottom; }
    void SetHandleSize(CSize size) { m_handleSize = size; }
    CSize GetHandleSize() const { return m_handleSize; }
    void SetParent(CDiagramEntityContainer *parent) { m_parent = parent; }
    CDiagramEntityContainer *GetParent() const { return m_parent; }
    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom) { m_zoom = zoom; }
    int GetGroup() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    CString GetImagePath() const { return m_imagePath; }
    void SetImagePath(CString path) { m_imagePath = std::move(path); }

    CDiagramPropertyDlg *GetPropertyDialog() const { return m_propertyDialog; }
    UINT GetPropertyDialogTemplate() const { return m_propertyTemplate; }
    // The types name their dialog's template in their constructor (dialog null); the dialog
    // itself comes from the application's factory on the first show and lives as long as the
    // object, so undo snapshots and clones stay cheap. A dialog given here is only borrowed.
    void AttachPropertyDialog(CDiagramPropertyDlg *dialog, UINT templateId);

    CString GetData() const { return m_data; }
    // Stores the content as entered and shows it with placeholders processed.
    void SetData(CString data);

    // TypeOfLine, then ParseHeader when the keyword is this object's type.
    BOOL ParseHeaderIfOwnType(CString &line);
    // The same read of a line left where it is (a line may be megabytes long): nothing of it
    // is copied but the texts the object keeps, and `tail` is left at the type's fields.
    BOOL ParseHeaderIfOwnType(std::wstring_view line, std::wstring_view &tail);
    // A bare object read from a line, or null.
    static CDiagramEntity *CreateFromLine(const CString &line);

    // Whether a copy of this object (as Clone makes it, with its group) would hold what other
    // holds: an undo snapshot keeps the copy an earlier one took of an object that has not
    // changed since. A type with values of its own overrides this and compares them after
    // SameEntityAs; a type that does not never counts as unchanged, which costs memory only.
    virtual bool SameAs(const CDiagramEntity &other) const;
    // The bytes a copy of this object takes (itself and the texts it holds), for the undo
    // memory budget; pictures and symbols it shares are counted where they are held.
    virtual size_t HeldBytes() const;

    // The system GUI font with its height scaled by the object's zoom.
    LOGFONT GetZoomedFont() const;

protected:
    // The base's values: both objects of one type, and every field a copy or the undo takes.
    bool SameEntityAs(const CDiagramEntity &other) const;
    // The title where it is held, for a type that reads it at every paint (GetTitle copies).
    const CString &TitleText() const { return m_titleIsData ? m_data : m_title; }
    // Tells this title from every other an object of the run has held: set anew by every
    // SetTitle, so what a type worked out from a title stays good while the stamp does.
    uint64_t TitleStamp() const { return m_titleStamp; }
    // The base object with the texts it holds.
    size_t EntityHeldBytes() const;

private:
    BOOL m_locked = FALSE;
    BOOL m_charWrap = FALSE;
    BOOL m_actualSize = FALSE;
    int m_lineWidth = 1;
    BOOL m_noOutline = FALSE;
    BOOL m_noFill = FALSE;
    COLORREF m_fillColor = RGB(255, 255, 255);
    COLORREF m_lineColor = RGB(0, 0, 0);
    double m_left = 0.0;
    double m_right = 0.0;
    double m_top = 0.0;
    double m_bottom = 0.0;
    CSize m_handleSize{6, 6};
    CSize m_minSize{-1, -1};
    CSize m_maxSize{-1, -1};
    double m_zoom = 1.0;
    BOOL m_selected = FALSE;
    CString m_type;
    CString m_title;
    CString m_name;
    CString m_data;
    CString m_imagePath;
    int m_group = 0;
    CDiagramPropertyDlg *m_propertyDialog = nullptr;
    UINT m_propertyTemplate = 0;
    std::unique_ptr<CDiagramPropertyDlg> m_ownedDialog;
    CDiagramEntityContainer *m_parent = nullptr;
    int m_readFaults = 0;

    BOOL ReadHeaderFields(std::wstring_view rest, std::wstring_view &tail);

    // The title is held as m_data (m_title then holds nothing).
    bool m_titleIsData = false;
    uint64_t m_titleStamp = 0;
};

// Group ids run 1, 2, 3, ... in a run.
extern int g_lastGroupId;
int GetNewGroupId();

namespace core {
// The bytes a text holds outside the object that owns it.
size_t TextHeapBytes(const CString &text);

// After loading a file, ids already in it are never handed out again.
void ReserveGroupId(int usedId);

// Bounds on numbers read from a file, so every later conversion to int stays in range
// even at the largest zoom.
constexpr double kMaxFileCoordinate = 100000.0;
// The same bound on an edge in pixels, after the file's inches are converted.
constexpr int kMaxEdgePixels = 100000;
// Bounds on a line width and a font height read from a file, in pixels: far beyond any
// label, small enough that no sum or product of them overflows.
constexpr int kMaxLineWidth = 1000;
constexpr int kMaxFontHeight = 2000;
} // namespace core
