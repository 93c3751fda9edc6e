#include "platform/gui/WxDC.h"

#include <cstring>
#include <functional>
#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#ifdef __WXGTK3__
#include <pango/pangocairo.h>
#include <wx/fontutil.h>
#endif
#include <wx/image.h>

#include "platform/MemoryDC.h"
#include "platform/Raster.h"
#include "platform/gui/WxConvert.h"

namespace platform {

wxFont FontFromLogFont(const LOGFONT &lf) {
    // GDI: a negative height is the character (em) height, a positive one the cell height,
    // of which the em takes about seven eighths; 0 asks for the default size.
    int em = 12;
    if (lf.lfHeight < 0)
        em = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        em = std::max(1, static_cast<int>(std::lround(lf.lfHeight * 0.875)));
    std::wstring face(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
    wxFontInfo info(wxSize(0, em));
    if (!face.empty())
        info.FaceName(wxString(face));
    else
        info.Family(wxFONTFAMILY_SWISS);
    if (lf.lfWeight >= 600)
        info.Bold();
    if (lf.lfItalic)
        info.Italic();
    if (lf.lfUnderline)
        info.Underlined();
    if (lf.lfStrikeOut)
        info.Strikethrough();
    return wxFont(info);
}

// Stretched images converted for the toolkit, by image content, destination size and the
// part that shows: a repaint of an unchanged label converts nothing again. Images are
// known by their pixels, so a changed or freed image can never bring back an old bitmap.
struct ConvertedKey {
    size_t hash;
    int width, height, bpp;
    int destWidth, destHeight;
    CRect part;
    bool operator==(const ConvertedKey &o) const {
        return hash == o.hash && width == o.width && height == o.height && bpp == o.bpp &&
               destWidth == o.destWidth && destHeight == o.destHeight && part == o.part;
    }
};

struct ConvertedBitmap {
    ConvertedKey key;
    wxBitmap bitmap;
    bool alpha;
    size_t bytes;
};

// Enough for every image of a busy label at a few zooms.
constexpr size_t kConvertedBudget = size_t(64) << 20;

struct ConvertedCache {
    std::list<ConvertedBitmap> entries; // most recently used first
    size_t bytes = 0;
};

ConvertedCache &Converted() {
    static ConvertedCache cache;
    return cache;
}

const ConvertedBitmap *FindConverted(const ConvertedKey &key) {
    ConvertedCache &c = Converted();
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->key == key) {
            c.entries.splice(c.entries.begin(), c.entries, it);
            return &c.entries.front();
        }
    return nullptr;
}

const ConvertedBitmap &StoreConverted(const ConvertedKey &key, wxBitmap bitmap, bool alpha) {
    ConvertedCache &c = Converted();
    const size_t bytes = static_cast<size_t>(key.part.Width()) * key.part.Height() * 4;
    while (!c.entries.empty() && c.bytes + bytes > kConvertedBudget) {
        c.bytes -= c.entries.back().bytes;
        c.entries.pop_back();
    }
    c.entries.push_front({key, std::move(bitmap), alpha, bytes});
    c.bytes += bytes;
    return c.entries.front();
}

wxImage ImageFromRaster(const platform::Raster &image) {
    if (!image.IsValid())
        return wxImage();
    const int w = image.Width(), h = image.Height();
    wxImage out(w, h, false);
    const bool alpha = image.BitsPerPixel() == 32;
    if (alpha)
        out.InitAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = image.GetPixel(x, y);
            out.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
            if (alpha)
                out.SetAlpha(x, y, image.GetAlpha(x, y));
        }
    }
    return out;
}

namespace {

wxPenStyle PenStyle(int style) {
    switch (style) {
    case PS_DASH:
        return wxPENSTYLE_LONG_DASH;
    case PS_DOT:
        return wxPENSTYLE_DOT;
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
        return wxPENSTYLE_DOT_DASH;
    case PS_NULL:
        return wxPENSTYLE_TRANSPARENT;
    default:
        return wxPENSTYLE_SOLID;
    }
}

// Splits at CR LF, lone CR and lone LF.
std::vector<wxString> HardLines(const wxString &s) {
    std::vector<wxString> lines(1);
    for (size_t i = 0; i < s.length(); ++i) {
        wxUniChar c = s[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.length() && s[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

class WxMemoryDC : public MemoryDC {
public:
    WxMemoryDC(int w, int h) : m_bitmap(w, h, 24), m_mem(m_bitmap), m_dc(m_mem) {
        m_mem.SetBackground(*wxWHITE_BRUSH);
        m_mem.Clear();
    }
    CDC &Dc() override { return m_dc; }
    std::vector<uint8_t> ReadPixels() override {
        m_mem.SelectObject(wxNullBitmap);
        wxImage img = m_bitmap.ConvertToImage();
        m_mem.SelectObject(m_bitmap);
        const uint8_t *data = img.GetData();
        return std::vector<uint8_t>(data, data + static_cast<size_t>(img.GetWidth()) * img.GetHeight() * 3);
    }
    CSize GetSize() const override { return CSize(m_bitmap.GetWidth(), m_bitmap.GetHeight()); }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_mem;
    WxDC m_dc;
};

std::unique_ptr<MemoryDC> MakeWxMemoryDC(int w, int h) {
    return std::make_unique<WxMemoryDC>(w, h);
}

} // namespace

void InstallWxMemoryDC() {
    SetMemoryDCFactory(&MakeWxMemoryDC);
}

WxDC::WxDC(wxDC &dc, bool printing) : m_dc(dc), m_ppi(dc.GetPPI()), m_printing(printing) {
    ApplyPen();
    ApplyBrush();
    ApplyFont();
    m_dc.SetTextForeground(ToWx(m_textColor));
    m_dc.SetTextBackground(ToWx(m_bkColor));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

WxDC::~WxDC() {
    if (!m_clips.empty())
        m_dc.DestroyClippingRegion();
}

void WxDC::ApplyPen() {
    if (m_pen.style == PS_NULL) {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        return;
    }
    m_dc.SetPen(wxPen(ToWx(m_pen.color), std::max(1, m_pen.width), PenStyle(m_pen.style)));
}

void WxDC::ApplyBrush() {
    if (m_brush.null)
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        m_dc.SetBrush(wxBrush(ToWx(m_brush.color)));
}

// Fonts made from a LOGFONT, kept: making a toolkit font costs more than the text it draws,
// and a label selects the same few fonts at every paint.
static const wxFont &CachedFont(const LOGFONT &lf) {
    struct Entry {
        LOGFONT lf;
        wxFont font;
    };
    static std::list<Entry> fonts; // most recently used first
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if (std::memcmp(&it->lf, &lf, sizeof lf) == 0) {
            fonts.splice(fonts.begin(), fonts, it);
            return fonts.front().font;
        }
    if (fonts.size() >= 64)
        fonts.pop_back();
    fonts.push_front({lf, FontFromLogFont(lf)});
    return fonts.front().font;
}

// The font the toolkit draws with: the underline and strike-out are drawn by this surface
// itself (DrawDecorations).
static LOGFONT Undecorated(LOGFONT lf) {
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    return lf;
}

void WxDC::ApplyFont() {
    m_dc.SetFont(CachedFont(Undecorated(m_font)));
}

namespace {

// A bounded map that forgets the entry used longest ago when it is full.
template <class Key, class Value, class Hash> class LruMap {
public:
    explicit LruMap(size_t capacity) : m_capacity(capacity) {}
    Value *Find(const Key &key) {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->second;
    }
    Value &Store(Key key, Value value) {
        if (m_order.size() >= m_capacity) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(std::move(key), std::move(value));
        m_index.emplace(m_order.front().first, m_order.begin());
        return m_order.front().second;
    }

private:
    using Entry = std::pair<Key, Value>;
    size_t m_capacity;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

// A text in a font, as the caches know it.
struct FontText {
    LOGFONT font;
    std::wstring text;
    bool operator==(const FontText &o) const {
        return std::memcmp(&font, &o.font, sizeof font) == 0 && text == o.text;
    }
};

struct FontTextHash {
    size_t operator()(const FontText &k) const {
        return std::hash<std::string_view>{}(
                   std::string_view(reinterpret_cast<const char *>(&k.font), sizeof k.font)) ^
               (std::hash<std::wstring>{}(k.text) * 31);
    }
};

// What a text measures depends on the font and on the surface's resolution and scale; the
// surface itself does not matter, so a repaint into a new window DC measures nothing again.
struct MeasureKey {
    FontText what;
    const wxClassInfo *surface;
    wxSize ppi;
    double content, scaleX, scaleY;
    bool operator==(const MeasureKey &o) const {
        return what == o.what && surface == o.surface && ppi == o.ppi && content == o.content &&
               scaleX == o.scaleX && scaleY == o.scaleY;
    }
};

struct MeasureKeyHash {
    size_t operator()(const MeasureKey &k) const {
        return FontTextHash{}(k.what) ^ (std::hash<const void *>{}(k.surface) * 131);
    }
};

} // namespace

WxDC::Measured WxDC::Measure(const wxString &text) {
    double sx = 1, sy = 1;
    m_dc.GetUserScale(&sx, &sy);
    double lx = 1, ly = 1;
    m_dc.GetLogicalScale(&lx, &ly);
    const wxDCImpl *impl = m_dc.GetImpl();
    MeasureKey key{{m_font, text.ToStdWstring()},
                   impl ? impl->GetClassInfo() : nullptr,
                   m_ppi,
                   m_dc.GetContentScaleFactor(),
                   sx * lx,
                   sy * ly};
    // Laying out a text is most of what drawing one costs, and a label measures the same
    // texts at every paint. Drawing happens on the toolkit's thread only.
    thread_local LruMap<MeasureKey, Measured, MeasureKeyHash> cache(4096);
    if (const Measured *m = cache.Find(key))
        return *m;
    Measured m;
    // Asked for its descent, the toolkit gives an empty text a line's height; a size alone is 0 x 0.
    if (text.empty())
        m_dc.GetTextExtent(text, &m.width, &m.height);
    else
        m_dc.GetTextExtent(text, &m.width, &m.height, &m.descent, &m.leading);
    cache.Store(std::move(key), m);
    return m;
}

LOGPEN WxDC::SelectPen(const LOGPEN &pen) {
    LOGPEN old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

LOGBRUSH WxDC::SelectBrush(const LOGBRUSH &brush) {
    LOGBRUSH old = m_brush;
    m_brush = brush;
    ApplyBrush();
    return old;
}

LOGFONT WxDC::SelectFont(const LOGFONT &font) {
    LOGFONT old = m_font;
    m_font = font;
    ApplyFont();
    return old;
}

COLORREF WxDC::SetTextColor(COLORREF c) {
    COLORREF old = m_textColor;
    m_textColor = c;
    m_dc.SetTextForeground(ToWx(c));
    return old;
}

COLORREF WxDC::SetBkColor(COLORREF c) {
    COLORREF old = m_bkColor;
    m_bkColor = c;
    m_dc.SetTextBackground(ToWx(c));
    return old;
}

int WxDC::SetBkMode(int mode) {
    int old = m_bkMode;
    m_bkMode = mode;
    m_dc.SetBackgroundMode(mode == TRANSPARENT ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
    return old;
}

UINT WxDC::SetTextAlign(UINT align) {
    UINT old = m_align;
    m_align = align;
    return old;
}

void WxDC::MoveTo(int x, int y) {
    m_pos = CPoint(x, y);
}

void WxDC::LineTo(int x, int y) {
    m_dc.DrawLine(m_pos.x, m_pos.y, x, y);
    m_pos = CPoint(x, y);
}

void WxDC::Rectangle(const CRect &r) {
    CRect n = r;
    n.NormalizeRect();
    m_dc.DrawRectangle(n.left, n.top, n.Width(), n.Height());
}

void WxDC::Ellipse(const CRect &r) {
    CRect n = r;
    n.NormalizeRect();
    m_dc.DrawEllipse(n.left, n.top, n.Width(), n.Height());
}

void WxDC::FillSolidRect(const CRect &r, COLORREF c) {
    CRect n = r;
    n.NormalizeRect();
    wxDCPenChanger pen(m_dc, *wxTRANSPARENT_PEN);
    wxDCBrushChanger brush(m_dc, wxBrush(ToWx(c)));
    m_dc.DrawRectangle(n.left, n.top, n.Width(), n.Height());
    // FillSolidRect leaves the background colour set, as in MFC.
    SetBkColor(c);
}

#ifdef __WXGTK3__
namespace {

// A layout, given back to pango when the cache forgets it.
struct LayoutRef {
    explicit LayoutRef(PangoLayout *p) : layout(p) {}
    LayoutRef(LayoutRef &&o) noexcept : layout(std::exchange(o.layout, nullptr)) {}
    LayoutRef &operator=(LayoutRef &&) = delete;
    ~LayoutRef() {
        if (layout)
            g_object_unref(layout);
    }
    PangoLayout *layout;
};

// Laid-out texts by font and text, for upright text on a cairo surface: a label draws the
// same texts at every paint, and laying one out costs several times drawing it. The
// layouts share one pango context, which is brought up to the surface's state before each
// draw; a change there makes every layout lay itself out again.
class LayoutCache {
public:
    LayoutCache() : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}
    ~LayoutCache() { g_object_unref(m_context); }
    LayoutCache(const LayoutCache &) = delete;
    LayoutCache &operator=(const LayoutCache &) = delete;

    PangoLayout *Get(cairo_t *cr, const LOGFONT &lf, const wxFont &font, const wxString &text) {
        pango_cairo_update_context(cr, m_context);
        FontText key{lf, text.ToStdWstring()};
        if (LayoutRef *kept = m_layouts.Find(key))
            return kept->layout;
        // As the toolkit's own text call builds its layout.
        PangoLayout *layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        font.GTKSetPangoAttrs(layout);
        return m_layouts.Store(std::move(key), LayoutRef(layout)).layout;
    }

private:
    PangoContext *m_context;
    // Declared after the context, so the layouts go first.
    LruMap<FontText, LayoutRef, FontTextHash> m_layouts{2048};
};

} // namespace
#endif

void WxDC::DrawLine(const wxString &line, int x, int y) {
    // On a drawing-context surface the text goes to the context directly: the surface's own
    // text call lays the text out a second time only to track a bounding box nobody reads.
    wxGraphicsContext *gc = m_dc.GetGraphicsContext();
    if (gc && !line.empty() && line.find('\n') == wxString::npos) {
        const bool plain = m_font.lfEscapement == 0;
        const double angle = plain ? 0.0 : Angle() * M_PI / 180.0;
#ifdef __WXGTK3__
        if (plain && m_bkMode == TRANSPARENT && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()) {
            auto *cr = static_cast<cairo_t *>(gc->GetNativeContext());
            const LOGFONT plainFont = Undecorated(m_font);
            const wxFont &font = CachedFont(plainFont);
            if (cr && font.IsOk()) {
                thread_local LayoutCache layouts;
                PangoLayout *layout = layouts.Get(cr, plainFont, font, line);
                cairo_set_source_rgb(cr, GetRValue(m_textColor) / 255.0, GetGValue(m_textColor) / 255.0,
                                     GetBValue(m_textColor) / 255.0);
                cairo_move_to(cr, x, y);
                pango_cairo_show_layout(cr, layout);
                return;
            }
        }
#endif
        if (m_bkMode == TRANSPARENT) {
            if (plain)
                gc->DrawText(line, x, y);
            else
                gc->DrawText(line, x, y, angle);
        } else {
            const wxGraphicsBrush back = gc->CreateBrush(wxBrush(ToWx(m_bkColor)));
            if (plain)
                gc->DrawText(line, x, y, back);
            else
                gc->DrawText(line, x, y, angle, back);
        }
        return;
    }
    if (m_font.lfEscapement == 0)
        m_dc.DrawText(line, x, y);
    else
        m_dc.DrawRotatedText(line, x, y, Angle());
}

namespace {

// Where a face puts its underline and strike-out, as parts of its line height (ascent plus
// descent) measured from the top of the line.
struct DecorationMetrics {
    double baseline = 0.8;
    double underlineTop = 0.9, underlineThickness = 0.05;
    double strikeTop = 0.5, strikeThickness = 0.05;
};

DecorationMetrics MetricsOf(const LOGFONT &lf) {
    struct Entry {
        LOGFONT lf;
        DecorationMetrics metrics;
    };
    thread_local std::list<Entry> known; // most recently used first
    for (auto it = known.begin(); it != known.end(); ++it)
        if (std::memcmp(&it->lf, &lf, sizeof lf) == 0) {
            known.splice(known.begin(), known, it);
            return known.front().metrics;
        }
    DecorationMetrics d;
#ifdef __WXGTK3__
    const wxFont &font = CachedFont(lf);
    if (font.IsOk() && font.GetNativeFontInfo()) {
        PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        PangoFontMetrics *m =
            pango_context_get_metrics(context, font.GetNativeFontInfo()->description, nullptr);
        const double ascent = pango_font_metrics_get_ascent(m);
        const double line = ascent + pango_font_metrics_get_descent(m);
        if (line > 0) {
            // Pango gives each line's top as its height above the baseline.
            d.baseline = ascent / line;
            d.underlineTop = (ascent - pango_font_metrics_get_underline_position(m)) / line;
            d.underlineThickness = pango_font_metrics_get_underline_thickness(m) / line;
            d.strikeTop = (ascent - pango_font_metrics_get_strikethrough_position(m)) / line;
            d.strikeThickness = pango_font_metrics_get_strikethrough_thickness(m) / line;
        }
        pango_font_metrics_unref(m);
        g_object_unref(context);
    }
#endif
    if (known.size() >= 64)
        known.pop_back();
    known.push_front({lf, d});
    return d;
}

} // namespace

// A face may put its underline below its descent, outside the cell of its text (a clip to the
// cell takes it away, and on the next line it would cross the text below), and at a small size
// its lines are thinner than a pixel and come out a faint grey. So the lines are drawn here,
// whole pixels thick, inside the cell, in the text's colour, as long as the text.
void WxDC::DrawDecorations(const wxString &line, int x, int y, double degrees) {
    if ((!m_font.lfUnderline && !m_font.lfStrikeOut) || line.empty())
        return;
    const Measured m = Measure(line);
    if (m.width <= 0 || m.height <= 0)
        return;
    const DecorationMetrics d = MetricsOf(Undecorated(m_font));
    const double h = m.height;
    // How far down the turned cell its lines may go: to its bottom, and not past the clip
    // (a text clipped to a frame a little lower than its cell keeps its underline).
    int room = m.height;
    if (!m_clips.empty()) {
        const CRect clip = Clip();
        switch ((static_cast<int>(std::lround(degrees)) % 360 + 360) % 360) {
        case 0:
            room = std::min<int>(room, clip.bottom - y);
            break;
        case 90:
            room = std::min<int>(room, clip.right - x);
            break;
        case 180:
            room = std::min<int>(room, y - clip.top);
            break;
        case 270:
            room = std::min<int>(room, x - clip.left);
            break;
        default:
            break;
        }
    }
    // Rows from the top of the cell: at least a pixel thick, and never past that room.
    auto band = [&](double top, double thickness) {
        const int t = std::max(1, static_cast<int>(std::lround(thickness * h)));
        const int from = std::clamp(static_cast<int>(std::lround(top * h)), 0, std::max(0, room - t));
        return std::make_pair(from, t);
    };
    std::vector<std::pair<int, int>> bands;
    if (m_font.lfUnderline)
        bands.push_back(band(d.underlineTop, d.underlineThickness));
    if (m_font.lfStrikeOut)
        bands.push_back(band(d.strikeTop, d.strikeThickness));

    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // A point of the upright cell, turned about its top-left corner as the text is.
    auto turned = [&](double lx, double ly) {
        return wxPoint(static_cast<int>(std::lround(x + lx * c + ly * s)),
                       static_cast<int>(std::lround(y - lx * s + ly * c)));
    };
    wxDCPenChanger pen(m_dc, *wxTRANSPARENT_PEN);
    wxDCBrushChanger brush(m_dc, wxBrush(ToWx(m_textColor)));
    for (const auto &[top, thickness] : bands) {
        if (degrees == 0.0) {
            m_dc.DrawRectangle(x, y + top, m.width, thickness);
            continue;
        }
        const wxPoint corners[] = {turned(0, top), turned(m.width, top), turned(m.width, top + thickness),
                                   turned(0, top + thickness)};
        m_dc.DrawPolygon(4, corners);
    }
}

void WxDC::TextOut(int x, int y, const CString &text) {
    const wxString s(text.str());
    const Measured m = Measure(s);
    const wxCoord w = m.width, h = m.height, descent = m.descent;
    // Offset of the reference point inside the text box, then turned with the text.
    double dx = 0, dy = 0;
    if ((m_align & TA_CENTER) == TA_CENTER)
        dx = w / 2.0;
    else if (m_align & TA_RIGHT)
        dx = w;
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        dy = h - descent;
    else if (m_align & TA_BOTTOM)
        dy = h;
    const double a = Angle() * M_PI / 180.0;
    const double ox = dx * std::cos(a) + dy * std::sin(a);
    const double oy = -dx * std::sin(a) + dy * std::cos(a);
    const int at_x = static_cast<int>(std::lround(x - ox)), at_y = static_cast<int>(std::lround(y - oy));
    DrawLine(s, at_x, at_y);
    if (s.find('\n') == wxString::npos && s.find('\r') == wxString::npos)
        DrawDecorations(s, at_x, at_y, Angle());
}

int WxDC::DrawText(const CString &text, CRect &r, UINT format) {
    const wxString all(text.str());
    std::vector<wxString> lines;
    if (format & DT_SINGLELINE) {
        wxString one;
        for (wxUniChar c : all) {
            if (c != '\r' && c != '\n')
                one += c;
        }
        lines.push_back(one);
    } else {
        for (const wxString &hard : HardLines(all)) {
            if (!(format & DT_WORDBREAK)) {
                lines.push_back(hard);
                continue;
            }
            // Break between words where the line would pass the right edge.
            wxString current;
            size_t i = 0;
            while (i < hard.length()) {
                size_t j = i;
                while (j < hard.length() && hard[j] != ' ')
                    ++j;
                while (j < hard.length() && hard[j] == ' ')
                    ++j;
                wxString word = hard.Mid(i, j - i);
                wxString trial = current + word;
                if (!current.empty() && Measure(trial.Strip(wxString::trailing)).width > r.Width()) {
                    lines.push_back(current.Strip(wxString::trailing));
                    current = word;
                } else {
                    current = trial;
                }
                i = j;
            }
            lines.push_back(current);
        }
    }

    const int lineHeight = m_dc.GetCharHeight();
    int widest = 0;
    for (const wxString &l : lines)
        widest = std::max(widest, Measure(l).width);
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        r.right = r.left + widest;
        r.bottom = r.top + height;
        return height;
    }

    int y = r.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r.top + (r.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = r.bottom - lineHeight;
    }
    const bool clip = !(format & DT_NOCLIP);
    if (clip)
        PushClip(r);
    for (const wxString &l : lines) {
        const int w = Measure(l).width;
        int x = r.left;
        if (format & DT_CENTER)
            x = r.left + (r.Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = r.right - w;
        m_dc.DrawText(l, x, y);
        DrawDecorations(l, x, y, 0.0);
        y += lineHeight;
    }
    if (clip)
        PopClip();
    return height;
}

CSize WxDC::GetTextExtent(const CString &text) {
    const Measured m = Measure(wxString(text.str()));
    return CSize(m.width, m.height);
}

TEXTMETRIC WxDC::GetTextMetrics() {
    const Measured m = Measure(wxString(L"Ag\u4E00"));
    TEXTMETRIC tm;
    tm.tmHeight = m.height;
    tm.tmDescent = m.descent;
    tm.tmAscent = m.height - m.descent;
    tm.tmExternalLeading = m.leading;
    tm.tmAveCharWidth = m_dc.GetCharWidth();
    tm.tmMaxCharWidth = Measure(wxString(L"W")).width;
    return tm;
}

void WxDC::StretchImage(const platform::Raster &image, const CRect &dest) {
    CRect d = dest;
    d.NormalizeRect();
    if (!image.IsValid() || d.IsRectEmpty())
        return;
    // Only the destination pixels that can show are sampled: a large picture at a high zoom
    // never becomes a full-size copy.
    CRect visible = d;
    for (const CRect &c : m_clips) {
        CRect both;
        both.IntersectRect(visible, c);
        visible = both;
    }
    if (!m_printing) {
        const wxSize size = m_dc.GetSize();
        CRect both;
        both.IntersectRect(visible, CRect(0, 0, size.x, size.y));
        visible = both;
    }
    if (visible.IsRectEmpty())
        return;
    CRect part = visible;
    part.OffsetRect(-d.left, -d.top);
    const ConvertedKey key{
        image.ContentHash(), image.Width(), image.Height(), image.BitsPerPixel(), d.Width(),
        d.Height(),          part};
    if (const ConvertedBitmap *cached = FindConverted(key)) {
        m_dc.DrawBitmap(cached->bitmap, visible.left, visible.top, cached->alpha);
        return;
    }
    const platform::Raster shown = image.Stretched(d.Width(), d.Height(), part);
    if (!shown.IsValid())
        return;
    wxImage img = ImageFromRaster(shown);
    const ConvertedBitmap &converted = StoreConverted(key, wxBitmap(img), img.HasAlpha());
    m_dc.DrawBitmap(converted.bitmap, visible.left, visible.top, converted.alpha);
}

void WxDC::SetPixel(int x, int y, COLORREF c) {
    wxDCPenChanger pen(m_dc, wxPen(ToWx(c)));
    m_dc.DrawPoint(x, y);
}

CRect WxDC::Clip() const {
    CRect r = m_clips.front();
    for (const CRect &c : m_clips) {
        CRect both;
        both.IntersectRect(r, c);
        r = both;
    }
    return r;
}

void WxDC::ApplyClip() {
    m_dc.DestroyClippingRegion();
    if (m_clips.empty())
        return;
    const CRect r = Clip();
    m_dc.SetClippingRegion(r.left, r.top, std::max(0, static_cast<int>(r.Width())),
                           std::max(0, static_cast<int>(r.Height())));
}

void WxDC::PushClip(const CRect &r) {
    CRect n = r;
    n.NormalizeRect();
    m_clips.push_back(n);
    ApplyClip();
}

void WxDC::PopClip() {
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    ApplyClip();
}

int WxDC::GetDeviceCaps(int index) const {
    const wxSize ppi = m_ppi;
    const wxSize size = m_dc.GetSize();
    const wxSize mm = m_dc.GetSizeMM();
    switch (index) {
    case LOGPIXELSX:
        return ppi.x > 0 ? ppi.x : 96;
    case LOGPIXELSY:
        return ppi.y > 0 ? ppi.y : 96;
    case HORZRES:
    case PHYSICALWIDTH:
        return size.x;
    case VERTRES:
    case PHYSICALHEIGHT:
        return size.y;
    case HORZSIZE:
        return mm.x;
    case VERTSIZE:
        return mm.y;
    case BITSPIXEL:
        return m_dc.GetDepth() > 0 ? m_dc.GetDepth() : 24;
    default:
        return 0;
    }
}

} // namespace platform
