#include "objects/DiagramText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "objects/ObjectTail.h"
#include "objects/PrinterOutput.h"
#include "objects/TextBitmap.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace {

constexpr UINT kPropertyTemplate = 152;
const wchar_t *const kDefaultData = L"Label Text Data";
const wchar_t *const kPrinterFontFace = L"굴림체";
const wchar_t *const kLineBreak = L"\r\n";

// Base heights of the printer's four built-in fonts in the preview.
const int kPrinterFontBase[4] = {7, 11, 15, 18};

// Preview cell of the printer font: what each vertical and horizontal magnification adds to
// the width and the height of the font, by font size 0-3.
const int kPreviewWidth[3][3][4] = {
    {{10, 10, 13, 15}, {18, 18, 24, 29}, {26, 26, 34, 45}},
    {{10, 10, 14, 15}, {17, 18, 25, 32}, {24, 27, 32, 45}},
    {{9, 10, 12, 15}, {16, 18, 23, 29}, {24, 27, 32, 45}},
};
const int kPreviewHeight[3][3][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{20, 32, 32, 35}, {20, 32, 32, 35}, {20, 32, 32, 35}},
    {{48, 59, 59, 68}, {48, 58, 58, 70}, {48, 58, 58, 70}},
};

bool InRange(int v, int count) {
    return v >= 0 && v < count;
}

// Where a line of a turned text stands in the object's rectangle, and whether it is the last
// line the rectangle has room for.
struct LineLayout {
    CRect line;
    bool last = false;
};

LineLayout FirstLine(const CRect &rect, int rotation, int cy, bool severalLines) {
    LineLayout l{rect, false};
    switch (rotation) {
    case 0:
        if (rect.Height() > cy)
            l.line.bottom = rect.top + cy;
        else
            l.last = true;
        break;
    case 1:
        // Turned clockwise, the text's top faces right: of several lines the first is the
        // rightmost, so that they read in order. A single line keeps the left edge.
        if (rect.Width() > cy) {
            if (severalLines)
                l.line.left = rect.right - cy;
            else
                l.line.right = rect.left + cy;
        } else {
            l.last = true;
        }
        break;
    case 2:
        if (rect.Height() > cy)
            l.line.top = rect.bottom - cy;
        else
            l.last = true;
        break;
    case 3:
        if (rect.Width() > cy)
            l.line.right = rect.left + cy;
        else
            l.last = true;
        break;
    default:
        l.last = true;
        break;
    }
    return l;
}

// Further lines follow in reading order and stay inside the object's rectangle: down at 0,
// up at 180, leftwards at 90 (the text's top faces right) and rightwards at 270.
void NextLine(LineLayout &l, const CRect &rect, int rotation, int cy) {
    switch (rotation) {
    case 0:
        if (l.line.bottom + cy < rect.bottom) {
            l.line.OffsetRect(0, cy);
        } else {
            l.line.OffsetRect(0, cy);
            l.line.bottom = rect.bottom;
            l.last = true;
        }
        break;
    case 2:
        if (rect.top < l.line.top - cy) {
            l.line.OffsetRect(0, -cy);
        } else {
            l.line.OffsetRect(0, -cy);
            l.line.top = rect.top;
            l.last = true;
        }
        break;
    case 1:
        if (rect.left < l.line.left - cy) {
            l.line.OffsetRect(-cy, 0);
        } else {
            l.line.OffsetRect(-cy, 0);
            l.line.left = rect.left;
            l.last = true;
        }
        break;
    case 3:
        if (l.line.right + cy < rect.right) {
            l.line.OffsetRect(cy, 0);
        } else {
            l.line.OffsetRect(cy, 0);
            l.line.right = rect.right;
            l.last = true;
        }
        break;
    default:
        l.last = true;
        break;
    }
}

CRect Shifted(CRect r) {
    r.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
    return r;
}

// The object's size (zoom-1 pixels) for text drawn over `drawn` device pixels at zoom
// percentage p: at 150, 200 and 250 percent the halves of the drawn size times 1.44, 1.05 and
// 0.82; at any other zoom the drawn size at zoom 1 and 5 percent more, so that the frame
// covers the text at every zoom. Never below one pixel: an object of no width or height
// could not be grabbed.
CSize FrameSize(CSize drawn, int p, double zoom) {
    auto size = [&](LONG v) {
        int s;
        if (p == 150 || p == 200 || p == 250) {
            const double m = p == 150 ? 1.44 : p == 250 ? 0.82 : 1.05;
            s = platform::SaturatingTrunc((v / 2) * m);
        } else {
            s = platform::SaturatingTrunc(std::ceil(v * 1.05 / (zoom > 0.0 ? zoom : 2.0)));
        }
        return std::clamp(s, 1, core::kMaxEdgePixels);
    };
    return CSize(size(drawn.cx), size(drawn.cy));
}

// The drawn width (device pixels at zoom percentage p) from which FrameSize gives the largest
// frame: a line at least that wide has the same frame whatever its exact width.
LONG FrameReach(int p, double zoom) {
    constexpr double largest = core::kMaxEdgePixels;
    double v;
    if (p == 150 || p == 200 || p == 250) {
        const double m = p == 150 ? 1.44 : p == 250 ? 0.82 : 1.05;
        v = 2.0 * std::ceil(largest / m);
    } else {
        v = std::ceil(largest * (zoom > 0.0 ? zoom : 2.0) / 1.05);
    }
    return platform::SaturatingTrunc(v + 2.0);
}

// Where a text stands along one axis of its frame: from the frame's low edge (left or top),
// about its middle, or from its high edge.
enum class Anchor { Low, Middle, High };
struct Anchors {
    Anchor x, y;
};

// The edges a text starts from, as the drawing places it (DrawRotatedText's reference point,
// the first line's place): along the line by the alignment and the way the turned line reads,
// across it where the first line stands.
Anchors AnchorsOf(int rotation, int alignment, bool severalLines) {
    const auto along = [alignment](Anchor reads) {
        if (alignment == 1)
            return Anchor::Middle;
        if (alignment == 2)
            return reads == Anchor::Low ? Anchor::High : Anchor::Low;
        return reads;
    };
    switch (rotation) {
    case 1: // reads downwards; one line at the left edge, several from the right
        return {severalLines ? Anchor::High : Anchor::Low, along(Anchor::Low)};
    case 2: // reads leftwards, upside down, from the bottom
        return {along(Anchor::High), Anchor::High};
    case 3: // reads upwards
        return {Anchor::Low, along(Anchor::High)};
    case 0:
        return {along(Anchor::Low), Anchor::Low};
    default:
        return {Anchor::Low, Anchor::Low};
    }
}

struct Edges {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    bool operator==(const Edges &) const = default;
};

double Middle(double low, double high) {
    return std::floor((low + high) / 2.0);
}

double AnchorPoint(double low, double high, Anchor a) {
    return a == Anchor::Low ? low : a == Anchor::High ? high : Middle(low, high);
}

// One axis of a frame `size` long, kept at the anchor of [low, high] and cut at the bound of
// the coordinates a label file holds at its other end (a centred text at both, alike).
std::pair<double, double> FitAxis(double low, double high, double size, Anchor a) {
    constexpr double bound = core::kMaxEdgePixels;
    switch (a) {
    case Anchor::Low: {
        const double from = std::clamp(low, -bound, bound - 1.0);
        return {from, std::min(from + size, bound)};
    }
    case Anchor::High: {
        const double to = std::clamp(high, 1.0 - bound, bound);
        return {std::max(to - size, -bound), to};
    }
    case Anchor::Middle:
    default: {
        const double middle = std::clamp(Middle(low, high), 1.0 - bound, bound - 1.0);
        double from = middle - std::floor(size / 2.0), to = from + size;
        if (from < -bound || to > bound) {
            const double reach = std::min(middle + bound, bound - middle);
            from = middle - reach;
            to = middle + reach;
        }
        return {from, to};
    }
    }
}

Edges Fit(const Edges &at, CSize frame, Anchors anchors) {
    const auto [left, right] = FitAxis(at.left, at.right, frame.cx, anchors.x);
    const auto [top, bottom] = FitAxis(at.top, at.bottom, frame.cy, anchors.y);
    return {left, top, right, bottom};
}

bool SameAnchors(const Edges &a, const Edges &b, Anchors anchors) {
    return AnchorPoint(a.left, a.right, anchors.x) == AnchorPoint(b.left, b.right, anchors.x) &&
           AnchorPoint(a.top, a.bottom, anchors.y) == AnchorPoint(b.top, b.bottom, anchors.y);
}

using objects::TextProperties;
using Font = objects::FontProperties;
template <auto... Path> constexpr objects::TailField Own(int low = INT_MIN, int high = INT_MAX) {
    return objects::Own<CDiagramText, Path...>(low, high);
}

// The fields after the header of a text line, in their order.
constexpr objects::TailField TextObjectTail[] = {
    objects::kDataText,
    objects::kLineWidth,
    objects::kLineColor,
    objects::kFillColor,
    objects::kNoOutline,
    objects::kNoFill,
    Own<&TextProperties::font, &Font::height>(-core::kMaxFontHeight, core::kMaxFontHeight),
    Own<&TextProperties::font, &Font::name>(),
    Own<&TextProperties::font, &Font::italic>(),
    Own<&TextProperties::font, &Font::underline>(),
    Own<&TextProperties::font, &Font::strikeOut>(),
    Own<&TextProperties::font, &Font::charSet>(),
    Own<&TextProperties::font, &Font::bold>(),
    Own<&TextProperties::font, &Font::textColor>(),
    Own<&TextProperties::rotation>(0, 3),
    Own<&TextProperties::alignment>(),
    Own<&TextProperties::wrapByChar>(),
    Own<&TextProperties::wrapByWord>(),
    Own<&TextProperties::printerFont>(),
    Own<&TextProperties::printerFontSize>(0, 3),
    Own<&TextProperties::horzScale>(0, 2),
    Own<&TextProperties::vertScale>(0, 2),
    Own<&TextProperties::reverse>(),
};

} // namespace

CDiagramText::CDiagramText() {
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    SetType(L"text");
    SetNoOutline(TRUE);
    SetNoFill(TRUE);
    SetMinSize(CSize(0, 0));
    SetData(kDefaultData);
    SetGroup(0);
    SetParent(nullptr);
}

CDiagramText::~CDiagramText() = default;

CDiagramEntity *CDiagramText::Clone() const {
    return objects::CloneOf(this);
}

void CDiagramText::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    objects::CopySharedFields(*this, *source, TextObjectTail);
    if (const auto *text = dynamic_cast<const CDiagramText *>(source)) {
        m_props = text->m_props;
        // Placed where the source was; the copy's title is a title of its own.
        m_placed = text->m_placed;
        if (m_placed.stamp == text->TitleStamp())
            m_placed.stamp = TitleStamp();
    }
}

bool CDiagramText::SameAs(const CDiagramEntity &other) const {
    const auto &text = static_cast<const CDiagramText &>(other);
    if (!SameEntityAs(other) || !(m_props == text.m_props))
        return false;
    // Placed alike, titles apart.
    Placed mine = m_placed, theirs = text.m_placed;
    const bool mineCurrent = mine.stamp == TitleStamp(), theirsCurrent = theirs.stamp == text.TitleStamp();
    mine.stamp = theirs.stamp = 0;
    return mineCurrent == theirsCurrent && mine == theirs;
}

size_t CDiagramText::HeldBytes() const {
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity) +
           core::TextHeapBytes(m_props.font.name) + core::TextHeapBytes(m_placed.props.font.name);
}

CString CDiagramText::ToLine() {
    if (!StandsWherePlaced())
        return objects::WriteObjectLine(*this, TextObjectTail);
    // Where the user put it: what the paints fitted since is the frame at their zoom, which
    // every paint fits again.
    const Edges now{GetLeft(), GetTop(), GetRight(), GetBottom()};
    SetLeft(m_placed.left);
    SetTop(m_placed.top);
    SetRight(m_placed.right);
    SetBottom(m_placed.bottom);
    CString line = objects::WriteObjectLine(*this, TextObjectTail);
    SetLeft(now.left);
    SetTop(now.top);
    SetRight(now.right);
    SetBottom(now.bottom);
    return line;
}

std::optional<CString> CDiagramText::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, TextObjectTail);
}

BOOL CDiagramText::FromLine(const CString &line) {
    if (!objects::ReadObjectLine(*this, line, TextObjectTail))
        return FALSE;
    // Placed where the file has it.
    m_placed.valid = true;
    m_placed.left = GetLeft(), m_placed.top = GetTop(), m_placed.right = GetRight(),
    m_placed.bottom = GetBottom();
    m_placed.props = m_props;
    Shown();
    m_placed.severalLines = m_shown.lines.size() > 1;
    m_placed.stamp = TitleStamp();
    return TRUE;
}

CDiagramEntity *CDiagramText::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramText>(line);
}

LOGFONT CDiagramText::DrawingFont(double zoom) const {
    const int p = objects::ZoomPercent(zoom);
    const int size = m_props.printerFontSize, horz = m_props.horzScale, vert = m_props.vertScale;
    if (m_props.printerFont == 1) {
        const int base = InRange(size, 4) ? kPrinterFontBase[size] : m_props.font.height;
        int widthStep = 0, heightStep = 0;
        if (InRange(vert, 3) && InRange(horz, 3) && InRange(size, 4)) {
            widthStep = kPreviewWidth[vert][horz][size];
            heightStep = kPreviewHeight[vert][horz][size];
        }
        const double f = p == 150 ? 0.68 : p == 250 ? 1.21 : 0.95;
        return m_props.font.BuildFont(kPrinterFontFace, platform::RoundHalfUp(base * zoom) + heightStep,
                                      platform::SaturatingTrunc(widthStep * f), m_props.rotation);
    }
    LONG height = platform::RoundHalfUp(m_props.font.height * zoom);
    if (p == 150 || p == 250)
        height = platform::SaturatingTrunc(height * 0.98);
    return m_props.font.BuildFont(m_props.font.name, height, 0, m_props.rotation);
}

void CDiagramText::Draw(CDC *dc, int mode, CRect rect) {
    // Every line prints at the zoom this pass began with: while a line waits on the printer
    // the windows stay live, and a repaint of the page draws this object at the view's zoom.
    const double zoom = GetZoom();
    const int p = objects::ZoomPercent(zoom);

    // The frame (with the defaults, no outline and no fill, nothing shows).
    LOGBRUSH brush;
    brush.color = GetFillColor();
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    const LOGBRUSH oldBrush = dc->SelectBrush(GetNoFill() ? platform::NullBrush() : brush);
    dc->Rectangle(rect);
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);

    const LOGFONT font = DrawingFont(GetZoom());
    const LOGFONT oldFont = dc->SelectFont(font);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldTextColor = dc->SetTextColor(m_props.reverse ? RGB(255, 255, 255) : RGB(0, 0, 0));

    // A print pass may wait on the printer while the windows repaint this object: it keeps
    // its own copy of what it prints.
    const bool printing = dc->IsPrinting() || IsDirectMode(mode);
    const CString &current = Shown();
    const CSize extent = Measured(dc, font, zoom, current);
    ShownText printed;
    if (printing) {
        printed.expanded = current;
        printed.lines = m_shown.lines;
    }
    const CString &shown = printing ? printed.expanded : current;
    const std::vector<std::pair<size_t, size_t>> &lines = printing ? printed.lines : m_shown.lines;
    const int cx = extent.cx, cy = extent.cy;
    const bool turned = m_props.rotation == 1 || m_props.rotation == 3;

    // The object takes the size of what it draws (the widest line by the lines, turned with
    // the text; an empty text one line high and as wide), so its frame and handles cover the
    // text at every turn, length and zoom. Resizing snaps back to it.
    const int64_t tall = int64_t(cy) * static_cast<int64_t>(std::max<size_t>(lines.size(), 1));
    const CSize drawn(cx > 0 ? cx : cy, static_cast<LONG>(std::min<int64_t>(tall, INT_MAX)));
    FitFrame(FrameSize(turned ? CSize(drawn.cy, drawn.cx) : drawn, p, GetZoom()), lines.size() > 1);
    rect = ZoomedRect(GetZoom());

    LineLayout layout{rect, false};
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k == 0)
            layout = FirstLine(rect, m_props.rotation, cy, lines.size() > 1);
        else
            NextLine(layout, rect, m_props.rotation, cy);
        const CRect &line = layout.line;

        if (m_props.reverse && (turned || m_props.rotation == 0 || m_props.rotation == 2))
            dc->FillSolidRect(turned ? CRect(line.left, line.top, line.left + cy, line.top + cx)
                                     : CRect(line.left, line.top, line.left + cx, line.top + cy),
                              RGB(0, 0, 0));

        CString piece;
        const CString &text = LineOf(shown, lines[k], piece);
        if (printing)
            PrintLine(dc, mode, zoom, static_cast<int>(k), text, line, cy);
        else
            DrawRotatedText(dc, text, line.left, line.top, line.right, line.bottom, 90.0 * m_props.rotation,
                            m_props.alignment);
        if (layout.last)
            break;
    }

    dc->SetBkMode(oldBkMode);
    dc->SetTextColor(m_props.reverse ? oldTextColor : RGB(0, 0, 0));
    dc->SelectFont(oldFont);
}

void CDiagramText::FitFrame(CSize frame, bool severalLines) {
    const Edges now{GetLeft(), GetTop(), GetRight(), GetBottom()};
    const Anchors anchors = AnchorsOf(m_props.rotation, m_props.alignment, severalLines);
    Placed &placed = m_placed;
    const Edges was{placed.left, placed.top, placed.right, placed.bottom};
    Edges at = was;
    if (!placed.valid || placed.props.rotation != m_props.rotation ||
        placed.props.alignment != m_props.alignment || placed.severalLines != severalLines) {
        // New, or turned or aligned anew: the frame grows from its top-left corner, as a
        // rectangle the user sets does; from then on it keeps the edges the text starts from.
        at = Fit(Fit(now, frame, {Anchor::Low, Anchor::Low}), frame, anchors);
    } else if (!SameAnchors(now, was, anchors)) {
        at = Fit(now, frame, anchors); // moved or set anew
    } else if (!(placed.props == m_props) || placed.stamp != TitleStamp()) {
        at = Fit(was, frame, anchors); // another text or font: where it starts stays
    }
    placed.valid = true;
    placed.left = at.left, placed.top = at.top, placed.right = at.right, placed.bottom = at.bottom;
    placed.props = m_props;
    placed.severalLines = severalLines;
    placed.stamp = TitleStamp();

    // The frame at this paint's zoom. Limits of the size it truly has (cut at the bound), so
    // that resizing snaps back to it.
    const Edges fitted = Fit(at, frame, anchors);
    using platform::SaturatingTrunc;
    const CSize size(SaturatingTrunc(fitted.right) - SaturatingTrunc(fitted.left),
                     SaturatingTrunc(fitted.bottom) - SaturatingTrunc(fitted.top));
    SetSizeLimits(size, size);
    if (!(fitted == now))
        SetRect(fitted.left, fitted.top, fitted.right, fitted.bottom);
}

bool CDiagramText::StandsWherePlaced() {
    const Placed &placed = m_placed;
    if (!placed.valid || !(placed.props == m_props) || placed.stamp != TitleStamp())
        return false;
    const bool severalLines =
        m_shown.valid && m_shown.stamp == TitleStamp() ? m_shown.lines.size() > 1 : placed.severalLines;
    if (severalLines != placed.severalLines)
        return false;
    return SameAnchors(Edges{GetLeft(), GetTop(), GetRight(), GetBottom()},
                       Edges{placed.left, placed.top, placed.right, placed.bottom},
                       AnchorsOf(m_props.rotation, m_props.alignment, severalLines));
}

const CString &CDiagramText::Shown() {
    const CString &title = TitleText();
    ShownText &kept = m_shown;
    if (kept.valid && kept.stamp == TitleStamp() && !kept.expands)
        return title;
    kept.stamp = TitleStamp();
    kept.valid = true;
    kept.expands = objects::ShowsOtherwise(title.str());
    if (kept.expands)
        kept.expanded = objects::ExpandFieldCodes(title, objects::CurrentLocalTime());
    else
        kept.expanded.Empty();
    const CString &shown = kept.expands ? kept.expanded : title;
    // As SplitString splits at CR LF: no piece for an empty text, none after a last line break.
    kept.lines.clear();
    const std::wstring_view s = shown.str();
    for (size_t start = 0; start < s.size();) {
        size_t found = s.find(kLineBreak, start);
        if (found == std::wstring_view::npos)
            found = s.size();
        kept.lines.emplace_back(start, found - start);
        start = found + 2;
    }
    return shown;
}

const CString &CDiagramText::LineOf(const CString &shown, std::pair<size_t, size_t> line, CString &piece) {
    if (line.first == 0 && line.second == shown.str().size())
        return shown;
    piece = CString(std::wstring_view(shown.str()).substr(line.first, line.second));
    return piece;
}

// The text's extent on this surface, measured again only when the text, the font, the zoom
// or the kind of surface changed: a repaint of a long text lays nothing out to size it. The
// lines are measured one at a time (some surfaces would lay out line breaks inside a single
// measure), none past the width from which the frame stops growing.
CSize CDiagramText::Measured(CDC *dc, const LOGFONT &font, double zoom, const CString &shown) {
    MeasuredText key;
    key.font = font;
    key.zoom = zoom;
    key.printing = dc->IsPrinting() != FALSE;
    key.dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    key.dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    key.reach = FrameReach(objects::ZoomPercent(zoom), zoom);
    MeasuredText &kept = m_measured;
    const bool expands = m_shown.expands;
    if (kept.valid && std::memcmp(&kept.font, &key.font, sizeof key.font) == 0 && kept.zoom == key.zoom &&
        kept.printing == key.printing && kept.dpiX == key.dpiX && kept.dpiY == key.dpiY &&
        kept.reach == key.reach && kept.expands == expands &&
        (expands ? kept.shown == shown : kept.stamp == TitleStamp()))
        return kept.extent;
    CSize extent(0, 0);
    CString piece;
    for (size_t k = 0; k < m_shown.lines.size(); ++k) {
        const CSize e = dc->GetLineExtent(LineOf(shown, m_shown.lines[k], piece), key.reach);
        extent.cx = std::max(extent.cx, e.cx);
        extent.cy = std::max(extent.cy, e.cy);
    }
    // An empty text still has the font's line height.
    if (extent.cy <= 0)
        extent.cy = dc->GetTextMetrics().tmHeight;
    key.extent = extent;
    key.expands = expands;
    if (expands)
        key.shown = shown;
    else
        key.stamp = TitleStamp();
    key.valid = true;
    kept = std::move(key);
    return kept.extent;
}

// The printer branch for one layout line: drawn at the shifted place, and in the direct
// modes sent as the printer's text command or as a rendered graphic, at that line's own
// position.
void CDiagramText::PrintLine(CDC *dc, int mode, double zoom, int index, const CString &shown,
                             const CRect &lineRect, int cy) {
    const int p = objects::ZoomPercent(zoom);
    const CRect line = Shifted(lineRect);
    DrawRotatedText(dc, shown, line.left, line.top, line.right, line.bottom, 90.0 * m_props.rotation,
                    m_props.alignment);

    if (m_props.printerFont == 1) {
        std::vector<CString> titleLines;
        SplitString(GetTitle(), titleLines, kLineBreak);
        const CString content = static_cast<size_t>(index) < titleLines.size()
                                    ? titleLines[static_cast<size_t>(index)]
                                    : CString();
        const std::string bytes = platform::WideToCp949(content.str());

        int x = 0, y = 0;
        switch (m_props.rotation) {
        case 0:
            x = line.left;
            y = line.top;
            break;
        case 1:
            x = line.left + cy;
            y = line.top;
            break;
        case 2:
            x = line.right;
            y = line.bottom;
            break;
        case 3:
            x = line.right - cy;
            y = line.bottom;
            break;
        default:
            break;
        }
        x = objects::ScaleToPrinter(objects::ApplyMargin(x, objects::MarginRule::Fold), p);
        y = objects::ApplyTopRule(objects::ScaleToPrinter(y, p));

        CString head;
        head.Format(L"A%d,%d,%d,%d,%d,%d,%c,", x, y, m_props.rotation, m_props.printerFontSize + 1,
                    m_props.horzScale + 1, m_props.vertScale + 1, m_props.reverse ? L'R' : L'N');
        const objects::CommandLines lines =
            objects::TranslateFieldCodes(head.ToUtf8(), bytes, objects::CounterStep::UpToBang);
        if (IsDirectMode(mode))
            objects::SendCommandLines(mode, lines);
        return;
    }

    // Windows font: the line as the screen shows it, rendered at the printer's size. An empty
    // line has nothing to print.
    if (shown.IsEmpty())
        return;
    const CSize extent = dc->GetTextExtent(shown);
    int x = objects::ApplyMargin(line.left, objects::MarginRule::Clamp);
    int y = line.top;
    x = objects::ScaleToPrinter(x, p);
    y = objects::ApplyTopRule(objects::ScaleToPrinter(y, p));
    LOGFONT font = DrawingFont(zoom);
    font.lfHeight = 2 * m_props.font.height;
    const int cx = objects::ScaleToPrinter(extent.cx, p);
    const int cyPrinted = objects::ScaleToPrinter(extent.cy, p);

    // The printer takes a graphic of a bounded size. A line past it is refused before its
    // raster is drawn: a long line in the largest font would take hundreds of megabytes. A
    // driver page draws the line itself and reads no file, so there the raster is only left
    // out, and the page says nothing of it.
    const uint64_t bytes = objects::TextBitmapFileBytes(font.lfEscapement, cx, cyPrinted);
    if (!objects::GraphicFits(bytes)) {
        if (IsDirectMode(mode))
            objects::ReportGraphicTooLarge(L"텍스트가", bytes);
        return;
    }
    const std::string path = objects::TextBitmapPath();
    const CString widePath(path);
    if (!RenderToBitmapFile(widePath.c_str(), &font, shown.c_str(), cx, cyPrinted)) {
        if (IsDirectMode(mode))
            objects::ReportRefusal(L"텍스트를 그림 파일로 만들 수 없어 인쇄하지 못했습니다.\r\n");
        return;
    }
    if (IsDirectMode(mode))
        objects::SendGraphicFile(mode, x, y, path);
}

BOOL CDiagramText::RenderToBitmapFile(const wchar_t *path, const LOGFONT *font, const wchar_t *text, int cx,
                                      int cy) {
    return objects::RenderTextBitmap(path, font, text, cx, cy) ? TRUE : FALSE;
}
