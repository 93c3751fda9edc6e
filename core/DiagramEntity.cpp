/*
 * Implements the base label object: four double edges in screen pixels at zoom 1.0, its file line,
 * hit testing and handle drawing, context-menu commands passed to the parent container, and a
 * property dialog made on first show. A file line goes through SplitTypeOfLine to take the type
 * keyword, then ReadHeaderFields splits seven comma fields, clamps the edges, unescapes the texts
 * and counts read faults. FormatHeader and ToLine write the same fields back. The title is derived
 * from the data through placeholder processing and shares its storage when the two are equal.
 * Group ids come from one process-wide counter that loading raises through ReserveGroupId.
 */
#include "core/DiagramEntity.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/DataLinkHooks.h"
#include "core/DiagramEntityContainer.h"
#include "core/DiagramPropertyDlg.h"
#include "core/Handles.h"
#include "platform/DC.h"
#include "platform/Numbers.h"
#include "text/Escapes.h"
#include "text/FieldTokenizer.h"
#include "text/Units.h"

// The last group id handed out or reserved; 0 means none yet, so the first GetNewGroupId answers
// 1.
int g_lastGroupId = 0;

// Pre-increments and answers the new value: after ReserveGroupId(7) the next call answers 8.
int GetNewGroupId() {
    // A file may hold the largest id there is; the counter then stays there instead of
    // overflowing.
    if (g_lastGroupId < std::numeric_limits<int>::max())
        ++g_lastGroupId;
    return g_lastGroupId;
}

namespace core {
// Only ever raises the counter: reserving 3 after 7 leaves 7, so ids already in use are not handed
// out again.
void ReserveGroupId(int usedId) {
    if (usedId > g_lastGroupId)
        g_lastGroupId = usedId;
}
} // namespace core

namespace {

// Pairs a hit code with a system cursor id; GetCursor scans kCursors for it, and HIT_NONE has no
// entry.
struct HandleCursor {
    int hit;
    int cursorId;
};
constexpr HandleCursor kCursors[] = {
    {HIT_BODY, IDC_SIZEALL},         {HIT_TOPLEFT, IDC_SIZENWSE},    {HIT_TOPMIDDLE, IDC_SIZENS},
    {HIT_TOPRIGHT, IDC_SIZENESW},    {HIT_BOTTOMLEFT, IDC_SIZENESW}, {HIT_BOTTOMMIDDLE, IDC_SIZENS},
    {HIT_BOTTOMRIGHT, IDC_SIZENWSE}, {HIT_LEFTMIDDLE, IDC_SIZEWE},   {HIT_RIGHTMIDDLE, IDC_SIZEWE},
};

// The handles each type offers for hit testing, in testing order (a later match wins).
constexpr int kQrHandles[] = {HIT_TOPLEFT, HIT_TOPRIGHT, HIT_BOTTOMRIGHT, HIT_BOTTOMLEFT};
// A barcode offers only the middle handles of its top and bottom edges.
constexpr int kBarcodeHandles[] = {HIT_TOPMIDDLE, HIT_BOTTOMMIDDLE};
constexpr int kAllHandles[] = {HIT_TOPLEFT,      HIT_TOPMIDDLE,   HIT_TOPRIGHT,   HIT_BOTTOMLEFT,
                               HIT_BOTTOMMIDDLE, HIT_BOTTOMRIGHT, HIT_LEFTMIDDLE, HIT_RIGHTMIDDLE};

// Handles are drawn in this order.
constexpr int kDrawOrder[] = {HIT_TOPLEFT,      HIT_TOPMIDDLE,   HIT_TOPRIGHT,    HIT_BOTTOMLEFT,
                              HIT_BOTTOMMIDDLE, HIT_BOTTOMRIGHT, HIT_RIGHTMIDDLE, HIT_LEFTMIDDLE};

// Room in an object line beside its type and texts: four edges, the group and the fields a
// type adds after them.
constexpr size_t kLineRoom = 256;

// Bounds a value read from a file to ±kMaxFileCoordinate: 1e9 becomes 100000 and -1e9 becomes
// -100000.
double ClampCoordinate(double v) {
    return std::fmax(-core::kMaxFileCoordinate, std::fmin(core::kMaxFileCoordinate, v));
}

} // namespace

// The type is set before Reset, which leaves the type alone, so "basic" stays the keyword that
// FromLine matches.
CDiagramEntity::CDiagramEntity() {
    SetType(L"basic");
    Reset();
}

CDiagramEntity::~CDiagramEntity() {
    // The dialog goes first, while the object it edits is still whole.
    m_propertyDialog = nullptr;
    m_ownedDialog.reset();
}

namespace {
// A function-local static, so the slot exists on first use whatever the order of static
// initialisation; it stays empty until SetPropertyDialogFactory.
core::PropertyDialogFactory &DialogFactorySlot() {
    static core::PropertyDialogFactory factory;
    return factory;
}
} // namespace

// Answers the previous factory, so a caller can put it back later.
core::PropertyDialogFactory core::SetPropertyDialogFactory(PropertyDialogFactory factory) {
    return std::exchange(DialogFactorySlot(), std::move(factory));
}

// Null when no factory is set or the type names no template (0), so ShowPropertyDialog then shows
// nothing.
std::unique_ptr<CDiagramPropertyDlg> core::MakePropertyDialog(CDiagramEntity &entity, UINT templateId) {
    if (!DialogFactorySlot() || templateId == 0)
        return nullptr;
    return DialogFactorySlot()(entity, templateId);
}

// Restores geometry, handle size, size limits, selection, parent and name; type, title, data,
// colours, line width and group keep their values.
void CDiagramEntity::Reset() {
    m_left = m_top = m_right = m_bottom = 0.0;
    m_handleSize = CSize(6, 6);
    m_minSize = CSize(-1, -1);
    m_maxSize = CSize(-1, -1);
    m_selected = FALSE;
    m_parent = nullptr;
    m_name = CString();
}

// Recomputes the title from the stored data, for when the placeholder values may have changed.
void CDiagramEntity::RefreshFromData() {
    SetTitle(core::ProcessPlaceholders(m_data));
}

CDiagramEntity *CDiagramEntity::Clone() const {
    auto *obj = new CDiagramEntity;
    obj->Copy(this);
    return obj;
}

// Reset clears the parent, and SetParent comes after Select, so copying a selected grouped object
// does not broadcast a group selection. The limits are set before SetRect, so the copied edges
// meet the same limits. Data, group, colours and line width are not taken here.
void CDiagramEntity::Copy(const CDiagramEntity *source) {
    Reset();
    SetHandleSize(source->GetHandleSize());
    SetSizeLimits(source->GetMinSize(), source->GetMaxSize());
    Select(source->IsSelected());
    SetParent(source->GetParent());
    SetType(source->GetType());
    SetTitle(source->GetTitle());
    SetName(source->GetName());
    SetRect(source->GetLeft(), source->GetTop(), source->GetRight(), source->GetBottom());
}

bool CDiagramEntity::SameAs(const CDiagramEntity &other) const {
    // A type of the tests or of later work that holds more than the base says nothing of it
    // here; it is then copied for every snapshot.
    return typeid(*this) == typeid(CDiagramEntity) && SameEntityAs(other);
}

// The titles are compared through TitleText, so one held as the data and one held apart compare
// equal when their text matches.
bool CDiagramEntity::SameEntityAs(const CDiagramEntity &other) const {
    // The position and zoom of a drawing, the parent and the dialog are not the object's own
    // values: Add sets the parent and every paint the zoom.
    return typeid(*this) == typeid(other) && m_locked == other.m_locked && m_charWrap == other.m_charWrap &&
           m_actualSize == other.m_actualSize && m_lineWidth == other.m_lineWidth &&
           m_noOutline == other.m_noOutline && m_noFill == other.m_noFill &&
           m_fillColor == other.m_fillColor && m_lineColor == other.m_lineColor && m_left == other.m_left &&
           m_right == other.m_right && m_top == other.m_top && m_bottom == other.m_bottom &&
           m_handleSize == other.m_handleSize && m_minSize == other.m_minSize &&
           m_maxSize == other.m_maxSize && m_selected == other.m_selected && m_type == other.m_type &&
           TitleText() == other.TitleText() && m_name == other.m_name && m_data == other.m_data &&
           m_imagePath == other.m_imagePath && m_group == other.m_group &&
           m_propertyTemplate == other.m_propertyTemplate;
}

// A capacity above the empty string's means the text has left the small buffer; the count adds the
// terminator and 16 bytes for the block. With 2-byte wchar_t and capacity 30: (30+1)*2+16 = 78.
size_t core::TextHeapBytes(const CString &text) {
    const std::wstring &s = text.str();
    // Short texts live inside the string object itself; a longer one takes a block of its own.
    return s.capacity() > std::wstring().capacity() ? (s.capacity() + 1) * sizeof(wchar_t) + 16 : 0;
}

// While the title is held as the data, m_title's storage has been released, so the shared text is
// counted only once.
size_t CDiagramEntity::EntityHeldBytes() const {
    return sizeof(CDiagramEntity) + core::TextHeapBytes(m_type) + core::TextHeapBytes(m_title) +
           core::TextHeapBytes(m_name) + core::TextHeapBytes(m_data) + core::TextHeapBytes(m_imagePath);
}

size_t CDiagramEntity::HeldBytes() const {
    return EntityHeldBytes();
}

// Works on a copy because ParseHeaderIfOwnType trims the line it is given; FALSE for another
// type's keyword or a malformed header.
BOOL CDiagramEntity::FromLine(const CString &line) {
    CString copy = line;
    return ParseHeaderIfOwnType(copy);
}

// The base object has no text to export.
CString CDiagramEntity::ExportText(UINT) {
    return CString();
}

// The closing ";" is what ReadHeaderFields takes as proof that the line was not cut short.
CString CDiagramEntity::ToLine() {
    return FormatHeader() + L";";
}

// Checks the title first, then the name, and answers the first text whose escape and unescape
// round trip comes back cut.
std::optional<CString> CDiagramEntity::TextAnOpenWouldCut() const {
    for (const CString *held : {&TitleText(), &m_name})
        if (std::optional<CString> cut =
                text::LongerThanAnOpenKeeps(*held, text::EscapeHeaderText, text::UnescapeHeaderText))
            return cut;
    return std::nullopt;
}

// Writes the inch values through the single-edge setters rather than SetRect, so the size limits
// do not alter them and no open dialog is refreshed; the pixel edges are restored afterwards. An
// edge of 96.7 goes out as the inches of 96, since GetRect truncates.
CString CDiagramEntity::FormatHeaderInInches() {
    const CRect r = GetRect();
    const double left = GetLeft(), top = GetTop(), right = GetRight(), bottom = GetBottom();
    SetLeft(PixelsToInches(r.left));
    SetTop(PixelsToInches(r.top));
    SetRight(PixelsToInches(r.right));
    SetBottom(PixelsToInches(r.bottom));
    CString header = FormatHeader();
    SetLeft(left);
    SetTop(top);
    SetRight(right);
    SetBottom(bottom);
    return header;
}

// Goes through SetRect(CRect), which normalises, so edges stored reversed in the line come back
// swapped and then meet the size limits.
void CDiagramEntity::SetRectFromInches() {
    auto pixels = [](double inches) {
        return std::clamp(InchesToPixels(inches), -core::kMaxEdgePixels, core::kMaxEdgePixels);
    };
    SetRect(CRect(pixels(GetLeft()), pixels(GetTop()), pixels(GetRight()), pixels(GetBottom())));
}

void CDiagramEntity::SetLocked(BOOL locked) {
    m_locked = locked;
}
BOOL CDiagramEntity::IsLocked() const {
    return m_locked;
}
void CDiagramEntity::SetCharWrap(BOOL wrap) {
    m_charWrap = wrap;
}
BOOL CDiagramEntity::GetCharWrap() const {
    return m_charWrap;
}

// Truncates toward zero: 12.9 gives 12 and -12.9 gives -12.
CRect CDiagramEntity::GetRect() const {
    using platform::SaturatingTrunc;
    return CRect(SaturatingTrunc(m_left), SaturatingTrunc(m_top), SaturatingTrunc(m_right),
                 SaturatingTrunc(m_bottom));
}

// A limit of -1 means none. Only right and bottom are moved, so left and top stay where they were
// given. The minimum is checked before the maximum, so when the two conflict the maximum wins.
// With a minimum width of 10, (5,5,8,30) has width 3 and right becomes 15.
void CDiagramEntity::SetRect(double left, double top, double right, double bottom) {
    SetLeft(left);
    SetTop(top);
    SetRight(right);
    SetBottom(bottom);

    // Width and height in 64 bits: edges of any size may be stored before the limits apply.
    auto width = [this] {
        const CRect r = GetRect();
        return int64_t(r.right) - r.left;
    };
    auto height = [this] {
        const CRect r = GetRect();
        return int64_t(r.bottom) - r.top;
    };
    if (m_minSize.cx != -1 && width() < m_minSize.cx)
        SetRight(m_left + m_minSize.cx);
    if (m_minSize.cy != -1 && height() < m_minSize.cy)
        SetBottom(m_top + m_minSize.cy);
    if (m_maxSize.cx != -1 && width() > m_maxSize.cx)
        SetRight(m_left + m_maxSize.cx);
    if (m_maxSize.cy != -1 && height() > m_maxSize.cy)
        SetBottom(m_top + m_maxSize.cy);

    // Keeps an open property dialog showing the new edges.
    if (m_propertyDialog)
        m_propertyDialog->SetValues();
}

// Normalising first keeps left <= right: (10,0,2,5) becomes (2,0,10,5).
void CDiagramEntity::SetRect(CRect rect) {
    rect.NormalizeRect();
    SetRect(static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right),
            static_cast<double>(rect.bottom));
}

// Goes through SetRect, so the size limits and the dialog refresh apply to a move as well.
void CDiagramEntity::MoveBy(double dx, double dy) {
    SetRect(m_left + dx, m_top + dy, m_right + dx, m_bottom + dy);
}

void CDiagramEntity::SetLeft(double left) {
    m_left = left;
}
void CDiagramEntity::SetRight(double right) {
    m_right = right;
}
void CDiagramEntity::SetTop(double top) {
    m_top = top;
}
void CDiagramEntity::SetBottom(double bottom) {
    m_bottom = bottom;
}

void CDiagramEntity::SetMinSize(CSize size) {
    m_minSize = size;
}
CSize CDiagramEntity::GetMinSize() const {
    return m_minSize;
}
void CDiagramEntity::SetMaxSize(CSize size) {
    m_maxSize = size;
}
CSize CDiagramEntity::GetMaxSize() const {
    return m_maxSize;
}

void CDiagramEntity::SetSizeLimits(CSize minimum, CSize maximum) {
    SetMinSize(minimum);
    SetMaxSize(maximum);
}

void CDiagramEntity::SetLineWidth(int width) {
    m_lineWidth = width;
}
int CDiagramEntity::GetLineWidth() const {
    return m_lineWidth;
}
LOGPEN CDiagramEntity::GetLinePen() const {
    LOGPEN pen;
    pen.style = PS_SOLID;
    pen.width = GetLineWidth();
    pen.color = GetLineColor();
    return pen;
}
LOGPEN CDiagramEntity::GetOutlinePen() const {
    return GetNoOutline() ? platform::NullPen() : GetLinePen();
}
void CDiagramEntity::SetNoFill(BOOL noFill) {
    m_noFill = noFill;
}
void CDiagramEntity::SetNoOutline(BOOL noOutline) {
    m_noOutline = noOutline;
}
void CDiagramEntity::SetActualSize(BOOL actualSize) {
    m_actualSize = actualSize;
}
BOOL CDiagramEntity::GetNoFill() const {
    return m_noFill;
}
BOOL CDiagramEntity::GetNoOutline() const {
    return m_noOutline;
}
BOOL CDiagramEntity::GetActualSize() const {
    return m_actualSize;
}
COLORREF CDiagramEntity::GetFillColor() const {
    return m_fillColor;
}
void CDiagramEntity::SetFillColor(COLORREF color) {
    m_fillColor = color;
}
COLORREF CDiagramEntity::GetLineColor() const {
    return m_lineColor;
}
void CDiagramEntity::SetLineColor(COLORREF color) {
    m_lineColor = color;
}

// Selecting an object with a nonzero group and a parent asks the parent to select the rest of the
// group; deselecting does not spread.
void CDiagramEntity::Select(BOOL selected) {
    m_selected = selected;
    if (selected && m_group != 0 && m_parent)
        m_parent->BroadcastCommand(OBJCMD_SELECT_GROUP, FALSE, this, nullptr);
}

BOOL CDiagramEntity::IsSelected() const {
    return m_selected;
}

// Both rectangles are normalised, because GetRect does not normalise and IntersectRect needs
// ordered edges.
BOOL CDiagramEntity::IntersectsRect(const CRect &rect) const {
    CRect mine = GetRect();
    mine.NormalizeRect();
    CRect other = rect;
    other.NormalizeRect();
    CRect common;
    return common.IntersectRect(mine, other);
}

// Body first, then each handle the type offers, a later match overwriting an earlier one. The type
// comes from obj rather than this, and a null obj gets all eight handles.
int CDiagramEntity::HitTestRect(const CDiagramEntity *obj, const CPoint &point, const CRect &rect) const {
    int result = HIT_NONE;
    if (rect.PtInRect(point))
        result = HIT_BODY;

    const CString type = obj ? obj->GetType() : CString();
    auto test = [&](const auto &handles) {
        for (int code : handles)
            if (GetHandleRect(code, rect).PtInRect(point))
                result = code;
    };
    if (type == L"qrcode")
        test(kQrHandles);
    else if (type == L"barcode")
        test(kBarcodeHandles);
    else
        test(kAllHandles);
    return result;
}

int CDiagramEntity::HitTest(const CDiagramEntity *obj, CPoint point) const {
    return HitTestRect(obj, point, GetRect());
}

BOOL CDiagramEntity::HandleCommand(int command, CDiagramEntity *sender, CWnd *from) {
    // Sets m_selected directly rather than calling Select, which would broadcast the group
    // selection again.
    if (command == OBJCMD_SELECT_GROUP) {
        if (sender && sender != this && sender->GetGroup() == m_group)
            m_selected = TRUE;
        return FALSE;
    }
    // Properties need only the selection; the commands below also need a parent to carry them out.
    if (command == OBJCMD_PROPERTIES) {
        if (!m_selected)
            return FALSE;
        ShowPropertyDialog(from, TRUE);
        return TRUE;
    }
    if (!m_parent || !m_selected)
        return FALSE;
    switch (command) {
    case OBJCMD_CUT:
        m_parent->Cut(this);
        return TRUE;
    case OBJCMD_COPY:
        m_parent->Copy(this);
        return TRUE;
    case OBJCMD_DUPLICATE:
        m_parent->DuplicateSelected(this);
        // Deselects this object after the parent duplicates the selection.
        Select(FALSE);
        return TRUE;
    case OBJCMD_FORWARD:
        m_parent->MoveForward(this);
        return TRUE;
    case OBJCMD_BACKWARD:
        m_parent->MoveBackward(this);
        return TRUE;
    case OBJCMD_TO_FRONT:
        m_parent->BringToFront(this);
        return TRUE;
    case OBJCMD_TO_BACK:
        m_parent->SendToBack(this);
        return TRUE;
    default:
        return FALSE;
    }
}

// The first show makes the dialog through the factory and keeps ownership of it; a hide never
// creates one.
void CDiagramEntity::ShowPropertyDialog(CWnd *parent, BOOL show) {
    if (!m_propertyDialog && show) {
        m_ownedDialog = core::MakePropertyDialog(*this, m_propertyTemplate);
        if (m_ownedDialog) {
            m_propertyDialog = m_ownedDialog.get();
            m_propertyDialog->SetEntity(this);
        }
    }
    if (!m_propertyDialog)
        return;
    if (show) {
        // The window is created only on the first show; SetValues then loads the current values
        // every time it is shown.
        if (!m_propertyDialog->IsWindow())
            m_propertyDialog->Create(m_propertyTemplate, parent);
        m_propertyDialog->ShowWindow(TRUE);
        m_propertyDialog->SetValues();
        m_propertyDialog->SetFocus();
    } else if (m_propertyDialog->IsWindow()) {
        m_propertyDialog->ShowWindow(FALSE);
    }
}

// Items are taken from a fixed table in which a null text marks a separator; the menu is destroyed
// once tracking returns.
void CDiagramEntity::ShowContextMenu(int screenX, int screenY, CWnd *parent) {
    struct Item {
        UINT id;
        const wchar_t *text; // null: a separator
    };
    static constexpr Item kItems[] = {
        {OBJCMD_CUT, L"잘라내기"},
        {OBJCMD_COPY, L"복사"},
        {OBJCMD_DUPLICATE, L"복사후 붙이기"},
        {0, nullptr},
        {OBJCMD_FORWARD, L"앞쪽으로 가져오기"},
        {OBJCMD_BACKWARD, L"뒤쪽으로 보내기"},
        {OBJCMD_TO_FRONT, L"맨 앞으로 가져오기"},
        {OBJCMD_TO_BACK, L"맨 뒤로 보내기"},
        {0, nullptr},
        {OBJCMD_PROPERTIES, L"Properties"},
    };
    CMenu menu;
    menu.CreatePopupMenu();
    for (const Item &item : kItems) {
        if (item.text)
            menu.AppendMenu(MF_STRING | MF_ENABLED, item.id, item.text);
        else
            menu.AppendMenu(MF_SEPARATOR);
    }
    // The choice reaches the parent as WM_COMMAND after the menu has closed.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenX, screenY, parent);
    menu.DestroyMenu();
}

// The base object draws nothing.
void CDiagramEntity::Draw(CDC *, int, CRect) {}

// Any code without an entry, HIT_NONE included, answers a null cursor.
HCURSOR CDiagramEntity::GetCursor(int hitCode) const {
    for (const auto &c : kCursors)
        if (c.hit == hitCode)
            return LoadCursor(nullptr, c.cursorId);
    return nullptr;
}

void CDiagramEntity::DrawZoomed(CDC *dc, int mode, double zoom) {
    // The printer's commands are laid out for 150, 200 and 250 percent; at any other screen
    // zoom a direct print is built exactly as at 200 percent, so nothing printed moves with
    // the zoom.
    if (IsDirectMode(mode)) {
        // Truncated, not rounded: a zoom of 1.499 gives 149, so a direct print builds as at 2.0.
        const int percent = platform::SaturatingTrunc(zoom * 100.0);
        if (percent != 150 && percent != 200 && percent != 250)
            zoom = 2.0;
    }
    // Kept for GetZoomedFont, which scales the font by the zoom of the last paint.
    m_zoom = zoom;
    Draw(dc, mode, ZoomedRect(zoom));
    // ZoomedRect is computed again rather than reused, because Draw may have moved the edges.
    if (m_selected)
        DrawHandles(dc, ZoomedRect(zoom));
}

CRect CDiagramEntity::ZoomedRect(double zoom) const {
    using platform::RoundHalfUp;
    // Each product is rounded half up: left 10.25 at zoom 2 gives 21.
    return CRect(RoundHalfUp(m_left * zoom), RoundHalfUp(m_top * zoom), RoundHalfUp(m_right * zoom),
                 RoundHalfUp(m_bottom * zoom));
}

CString CDiagramEntity::GetTitle() const {
    return TitleText();
}

void CDiagramEntity::SetTitle(CString title) {
    // A single process-wide counter, so no two SetTitle calls on any objects share a stamp.
    static std::atomic<uint64_t> stamps{0};
    m_titleStamp = ++stamps;
    // Normalised before the comparison, so it is the stored form that is compared with the data.
    text::NormalizeEnteringText(title);
    // The title is the data with its placeholders filled in, which is most often the data
    // as it stands: the one text is then held once (a long text is long twice otherwise).
    m_titleIsData = title == m_data;
    // Swapping with a fresh string releases the old block, which clear would keep. m_data changes
    // only in SetData, which calls SetTitle afterwards, so the sharing stays true.
    if (m_titleIsData)
        std::wstring().swap(m_title.str());
    else
        m_title = std::move(title);
}

CString CDiagramEntity::GetName() const {
    return m_name;
}

void CDiagramEntity::SetName(CString name) {
    text::NormalizeEnteringText(name);
    m_name = std::move(name);
}

// All eight handles are drawn whatever the type, though hit testing may offer fewer.
void CDiagramEntity::DrawHandles(CDC *dc, CRect rect) {
    LOGBRUSH gray;
    gray.color = RGB(128, 128, 128);
    dc->SelectBrush(gray);
    for (int code : kDrawOrder)
        dc->Rectangle(GetHandleRect(code, rect));
}

CRect CDiagramEntity::GetHandleRect(int hitCode, CRect rect) const {
    return core::HandleRect(hitCode, rect, m_handleSize);
}

// Title and name are escaped because ReadHeaderFields splits the line at commas and unescapes
// them. The group closes the header without a comma; a type appends its own fields after one, and
// those land in the tail.
CString CDiagramEntity::FormatHeader() const {
    CString title = TitleText();
    CString name = m_name;
    text::EscapeHeaderText(title);
    text::EscapeHeaderText(name);
    // Built piece by piece in text reserved for the whole line and what the type adds to
    // it: a title of any length stays whole.
    std::wstring line;
    line.reserve(m_type.GetLength() + title.GetLength() + name.GetLength() + kLineRoom);
    line += m_type.str();
    line += L':';
    for (double v : {m_left, m_top, m_right, m_bottom}) {
        platform::AppendFixed(line, v);
        line += L',';
    }
    line += title.str();
    line += L',';
    line += name.str();
    line += L',';
    platform::AppendInt(line, m_group);
    return CString(std::move(line));
}

namespace {

// "type:rest", split at its one ":", both pieces trimmed; false for a line without exactly
// one.
bool SplitTypeOfLine(std::wstring_view line, std::wstring_view &type, std::wstring_view &rest) {
    // A line with two colons, such as "a:b:c", is rejected as well as one with none.
    const size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos || line.find(L':', colon + 1) != std::wstring_view::npos)
        return false;
    type = platform::Trimmed(line.substr(0, colon));
    rest = platform::Trimmed(line.substr(colon + 1));
    return true;
}

} // namespace

// The line is replaced by its trimmed rest only when the split succeeds.
CString CDiagramEntity::TypeOfLine(CString &line) const {
    std::wstring_view type, rest;
    if (!SplitTypeOfLine(line.str(), type, rest))
        return CString();
    CString keyword(type);
    line = CString(rest);
    return keyword;
}

// On success rest keeps only what follows the seventh comma; on failure it is left as it was.
BOOL CDiagramEntity::ParseHeader(CString &rest) {
    std::wstring_view tail;
    if (!ReadHeaderFields(rest.str(), tail))
        return FALSE;
    rest = CString(tail);
    return TRUE;
}

// Nothing in the object changes until all four edges have parsed, so a FALSE answer leaves the
// object as it was. For "1,2,3,4,T,N,0;" the tail is empty; for "1,2,3,4,T,N,0,x,y;" it is "x,y".
BOOL CDiagramEntity::ReadHeaderFields(std::wstring_view text, std::wstring_view &tail) {
    // Every type's line ends in ";": one without it was cut short.
    const bool closed = !text.empty() && text.back() == L';';
    if (closed)
        text.remove_suffix(1);

    // The seven fields of the header; the type's own follow the seventh comma.
    std::wstring_view fields[7];
    size_t start = 0;
    tail = {};
    for (int i = 0; i < 7; ++i) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring_view::npos) {
            // Fewer than six commas cannot hold the seven fields; with exactly six, the seventh
            // runs to the end.
            if (i < 6)
                return FALSE;
            fields[i] = text.substr(start);
            break;
        }
        fields[i] = text.substr(start, comma - start);
        start = comma + 1;
        if (i == 6)
            tail = text.substr(start);
    }
    double edges[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = platform::ParseDouble(fields[i]);
        if (!v)
            return FALSE; // infinity or NaN: not an object line
        edges[i] = *v;
    }
    const int group = platform::ParseInt(fields[6]);

    // The count starts afresh for each line read: one fault for a missing ";", plus one for each
    // edge or group field that parsed but is not written as a plain number.
    m_readFaults = closed ? 0 : 1;
    for (int i = 0; i < 4; ++i)
        m_readFaults += !platform::IsDecimalNumber(fields[i]);
    m_readFaults += !platform::IsWholeNumber(fields[6]);

    // Clamped before SetRect, which then applies the size limits and refreshes an open dialog.
    SetRect(ClampCoordinate(edges[0]), ClampCoordinate(edges[1]), ClampCoordinate(edges[2]),
            ClampCoordinate(edges[3]));
    bool cut = false;
    SetTitle(text::UnescapedHeaderText(fields[4], cut));
    m_readFaults += cut;
    SetName(text::UnescapedHeaderText(fields[5], cut));
    m_readFaults += cut;
    SetGroup(group);
    return TRUE;
}

// An owned dialog is destroyed unless it is the one being attached; a dialog passed in is only
// borrowed and is never deleted here.
void CDiagramEntity::AttachPropertyDialog(CDiagramPropertyDlg *dialog, UINT templateId) {
    if (dialog != m_ownedDialog.get())
        m_ownedDialog.reset();
    m_propertyDialog = dialog;
    m_propertyTemplate = templateId;
    if (dialog)
        dialog->SetEntity(this);
}

void CDiagramEntity::SetData(CString data) {
    text::NormalizeEnteringText(data);
    m_data = std::move(data);
    // When placeholder processing leaves the data unchanged, SetTitle shares the data's storage
    // instead of copying it.
    SetTitle(core::ProcessPlaceholders(m_data));
}

BOOL CDiagramEntity::ParseHeaderIfOwnType(CString &line) {
    const CString type = TypeOfLine(line);
    // On a mismatch the line may already have been cut down to its rest by TypeOfLine.
    if (type != m_type)
        return FALSE;
    return ParseHeader(line);
}

BOOL CDiagramEntity::ParseHeaderIfOwnType(std::wstring_view line, std::wstring_view &tail) {
    // As TypeOfLine: a line it does not split has the type "" and stays whole.
    std::wstring_view type, rest = line;
    if (!SplitTypeOfLine(line, type, rest)) {
        type = {};
        rest = line;
    }
    if (type != m_type.str())
        return FALSE;
    return ReadHeaderFields(rest, tail);
}

// Accepts only lines whose keyword is "basic", the type the constructor gives; the caller owns the
// result.
CDiagramEntity *CDiagramEntity::CreateFromLine(const CString &line) {
    auto *obj = new CDiagramEntity;
    if (!obj->FromLine(line)) {
        delete obj;
        return nullptr;
    }
    return obj;
}

LOGFONT CDiagramEntity::GetZoomedFont() const {
    // The system GUI font: 9-point face at the screen's resolution.
    LOGFONT lf;
    lf.lfHeight = -12;
    std::wcsncpy(lf.lfFaceName, L"Sans", LF_FACESIZE - 1);
    // Scaled by the zoom of the last paint: at zoom 1.5 the height -12 becomes -18.
    lf.lfHeight = platform::RoundHalfUp(lf.lfHeight * m_zoom);
    return lf;
}
