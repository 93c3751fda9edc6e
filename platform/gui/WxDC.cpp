#include "platform/gui/WxDC.h"

#include <climits>
#include <cstring>
#include <functional>
#include <list>
#include <optional>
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
#include "platform/Numbers.h"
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

    // The context follows the surface's transformation and font options. The toolkit's own
    // update reports a change at every call, and a change lays every kept layout out again:
    // it is made only when one of them did change.
    void Sync(cairo_t *cr) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_get_font_options(cr, options);
        const unsigned long set = cairo_font_options_hash(options);
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        const unsigned long surface = cairo_font_options_hash(options);
        cairo_font_options_destroy(options);
        const SyncedState now{m.xx, m.yx, m.xy, m.yy, set, surface};
        if (m_synced && now == m_state)
            return;
        pango_cairo_update_context(cr, m_context);
        m_state = now;
        m_synced = true;
    }

    PangoLayout *Get(cairo_t *cr, const LOGFONT &lf, const wxFont &font, const wxString &text) {
        Sync(cr);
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

    // What the characters of a line take, each alone in the font, summed: an estimate of
    // the line's width and its exact height (the highest ascent and lowest descent of the
    // faces that draw it). Only for lines of characters whose shapes do not depend on their
    // neighbours (no marks, joining or right-to-left scripts); `plain` is false otherwise.
    struct LineFacts {
        bool plain = true;
        int64_t advance = 0; // pango units
        int ascent = 0, descent = 0;
    };
    LineFacts Facts(cairo_t *cr, const LOGFONT &lf, const wxFont &font, const std::wstring &text) {
        Sync(cr);
        CharTable &table = TableFor(cr, lf);
        LineFacts f;
        // One look at the table for each character: a repaint walks every long line.
        std::vector<CharFacts> &facts = table.facts;
        for (wchar_t c : text) {
            const size_t i = static_cast<size_t>(c);
            if (i >= facts.size()) {
                f.plain = false;
                return f;
            }
            if (!facts[i].known) {
                facts[i] = IsPlainChar(c) ? Measure(font, c) : CharFacts{};
                facts[i].plain = IsPlainChar(c);
                facts[i].known = true;
            }
            const CharFacts &cf = facts[i];
            if (!cf.plain) {
                f.plain = false;
                return f;
            }
            f.advance += cf.advance;
            f.ascent = std::max(f.ascent, cf.ascent);
            f.descent = std::max(f.descent, cf.descent);
        }
        return f;
    }
    // Where the characters from `from` on reach `width` pixels by their advances (the end of
    // the line when it is shorter). One look for the font's table.
    size_t Reach(cairo_t *cr, const LOGFONT &lf, const wxFont &font, const std::wstring &text, size_t from,
                 double width) {
        CharTable &table = TableFor(cr, lf);
        size_t end = from;
        for (double sum = 0; end < text.size() && sum < width; ++end) {
            const wchar_t c = text[end];
            sum += static_cast<double>(table.Get(c, [&] { return Measure(font, c); }).advance) / PANGO_SCALE;
        }
        return end;
    }

    // The width (pango units) the toolkit gives a line of plain characters, without laying
    // it out whole. Such a line is a row of glyphs, each for one character or for a
    // ligature of two or three (ff, fi, ffi...), and each glyph advances by its own width
    // and its kerning with the glyph after it, in whole pixels. So the line is the sum over
    // its glyphs of what each takes beside the next, learnt from short pieces of the line
    // laid out as the toolkit lays them out (the ligatures too). The sum stops once it
    // reaches `enough`. No answer (false) when a piece has a glyph moved off its place or
    // for more than three characters, a glyph is seen to take two widths beside the same
    // neighbour, or the font has learnt more than it may keep. `*upTo`, when given, is the
    // character the sum stopped before: the whole line's first glyph from it stands `width`
    // from the line's start.
    bool ContextWidth(cairo_t *cr, const LOGFONT &lf, const wxFont &font, const std::wstring &text,
                      int64_t enough, int64_t &width, size_t *upTo = nullptr) {
        Sync(cr);
        CharTable &table = TableFor(cr, lf);
        if (table.unreliable)
            return false;
        width = 0;
        const size_t n = text.size();
        size_t k = 0, length = table.ClusterAt(text, 0);
        while (k < n) {
            const size_t next = k + length;
            const size_t nextLength = next < n ? table.ClusterAt(text, next) : 0;
            const uint64_t key = (uint64_t(table.ClusterId(text, k, length)) << 32) |
                                 (next < n ? table.ClusterId(text, next, nextLength) : kLineEnd);
            int known = table.added.Find(key);
            if (known == kUnknown) {
                const size_t from = k >= 8 ? k - 8 : 0;
                const size_t to = std::min(n, from + 128);
                if (table.added.Size() > kMostKept || !Learn(table, font, text, from, to))
                    return false;
                // What was learnt may show a ligature here: look again from this character.
                const size_t again = table.ClusterAt(text, k);
                const size_t after = k + again;
                const uint64_t retry =
                    (uint64_t(table.ClusterId(text, k, again)) << 32) |
                    (after < n ? table.ClusterId(text, after, table.ClusterAt(text, after)) : kLineEnd);
                known = table.added.Find(retry);
                if (known == kUnknown)
                    return false;
                length = again;
                width += known;
                k += length;
                if (width >= enough)
                    break;
                length = k < n ? table.ClusterAt(text, k) : 0;
                continue;
            }
            width += known;
            k = next;
            if (width >= enough)
                break;
            length = nextLength;
        }
        if (upTo)
            *upTo = std::min(k, n);
        return true;
    }

    // Characters drawn the same wherever they stand in a line: Latin, Greek, Cyrillic, the
    // common punctuation and symbols, Hangul syllables and compatibility letters, kana and
    // CJK ideographs. Marks, joiners, controls, tabs and every other script are left out.
    static bool IsPlainChar(wchar_t c) {
        const auto in = [c](unsigned lo, unsigned hi) {
            return static_cast<unsigned>(c) >= lo && static_cast<unsigned>(c) <= hi;
        };
        return in(0x20, 0x7E) || (in(0xA0, 0x24F) && c != 0xAD) || in(0x370, 0x377) || in(0x37E, 0x3FF) ||
               in(0x400, 0x482) || in(0x48A, 0x4FF) || in(0x1E00, 0x1EFF) || in(0x2010, 0x2027) ||
               in(0x2030, 0x205E) || in(0x2070, 0x20CF) || in(0x2100, 0x2BFF) || in(0x3000, 0x3029) ||
               in(0x3030, 0x303F) || in(0x3041, 0x3096) || in(0x309B, 0x30FF) || in(0x3131, 0x318E) ||
               in(0x3400, 0x4DBF) || in(0x4E00, 0x9FFF) || in(0xAC00, 0xD7A3) || in(0xF900, 0xFAFF) ||
               in(0xFF01, 0xFFBE) || in(0xFFE0, 0xFFEE);
    }

private:
    struct CharFacts {
        int advance = 0, ascent = 0, descent = 0;
        bool known = false, plain = false;
    };
    static constexpr int kUnknown = INT_MIN;
    // Characters in company a font keeps at most (a few megabytes).
    static constexpr size_t kMostKept = 400000;

    // What a character adds, by the character and its neighbours: an open-addressed table of
    // 64-bit keys (three 21-bit characters; 0x1FFFFF stands for the line's start or end).
    class AddedWidths {
    public:
        int Find(uint64_t key) const {
            if (m_keys.empty())
                return kUnknown;
            for (size_t i = Slot(key);; i = (i + 1) & (m_keys.size() - 1)) {
                if (m_keys[i] == key)
                    return m_values[i];
                if (m_keys[i] == kEmpty)
                    return kUnknown;
            }
        }
        // False when the key is known with another value.
        bool Store(uint64_t key, int value) {
            if ((m_count + 1) * 2 > m_keys.size())
                Grow();
            for (size_t i = Slot(key);; i = (i + 1) & (m_keys.size() - 1)) {
                if (m_keys[i] == key)
                    return m_values[i] == value;
                if (m_keys[i] == kEmpty) {
                    m_keys[i] = key;
                    m_values[i] = value;
                    ++m_count;
                    return true;
                }
            }
        }
        size_t Size() const { return m_count; }

    private:
        static constexpr uint64_t kEmpty = ~uint64_t(0);
        size_t Slot(uint64_t key) const {
            // Both halves of the key (a glyph and its neighbour) reach the slot's bits.
            uint64_t h = (key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 32;
            return static_cast<size_t>(h) & (m_keys.size() - 1);
        }
        void Grow() {
            std::vector<uint64_t> keys = std::move(m_keys);
            std::vector<int> values = std::move(m_values);
            const size_t size = keys.empty() ? 4096 : keys.size() * 2;
            m_keys.assign(size, kEmpty);
            m_values.assign(size, 0);
            m_count = 0;
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] != kEmpty)
                    Store(keys[i], values[i]);
        }
        std::vector<uint64_t> m_keys;
        std::vector<int> m_values;
        size_t m_count = 0;
    };

    static constexpr uint32_t kLineEnd = 0xFFFFFFFFu;

    // The characters measured in one font on one kind of surface, its ligatures, and what
    // its glyphs take beside their neighbours.
    struct CharTable {
        std::vector<CharFacts> facts = std::vector<CharFacts>(0x10000);
        AddedWidths added;
        // The ligatures seen, by their characters (packed); their ids follow the characters'.
        std::unordered_map<uint64_t, uint32_t> ligatures;
        // The characters a ligature seen begins with.
        std::vector<bool> starts = std::vector<bool>(0x10000, false);
        bool unreliable = false; // the font's shaping is not what the sums take it to be
        template <class MeasureFn> const CharFacts &Get(wchar_t c, MeasureFn measure) {
            CharFacts &f = facts[static_cast<size_t>(c) & 0xFFFF];
            if (!f.known) {
                f = measure();
                f.known = true;
                f.plain = IsPlainChar(c);
            }
            return f;
        }
        static uint64_t Packed(const std::wstring &text, size_t k, size_t length) {
            uint64_t key = length;
            for (size_t i = 0; i < length; ++i)
                key = (key << 21) | (static_cast<uint64_t>(text[k + i]) & 0x1FFFFF);
            return key;
        }
        // How many characters the glyph at k stands for: the longest ligature seen there.
        size_t ClusterAt(const std::wstring &text, size_t k) const {
            if (!starts[static_cast<size_t>(text[k]) & 0xFFFF])
                return 1;
            for (size_t m = std::min<size_t>(3, text.size() - k); m >= 2; --m)
                if (ligatures.count(Packed(text, k, m)))
                    return m;
            return 1;
        }
        uint32_t ClusterId(const std::wstring &text, size_t k, size_t length) const {
            if (length == 1)
                return static_cast<uint32_t>(text[k]);
            return ligatures.at(Packed(text, k, length));
        }
        uint32_t LigatureId(const std::wstring &text, size_t k, size_t length) {
            const uint64_t key = Packed(text, k, length);
            const auto it = ligatures.find(key);
            if (it != ligatures.end())
                return it->second;
            const uint32_t id = 0x110000u + static_cast<uint32_t>(ligatures.size());
            ligatures.emplace(key, id);
            starts[static_cast<size_t>(text[k]) & 0xFFFF] = true;
            return id;
        }
    };

    // Lays out text[from, to) and keeps what each of its glyphs takes beside the next (the
    // last only where the piece ends the line: its neighbour outside counts too), and the
    // ligatures it shows. False when the piece is not shaped as the sums take it.
    bool Learn(CharTable &table, const wxFont &font, const std::wstring &text, size_t from, size_t to) {
        const std::wstring piece = text.substr(from, to - from);
        const wxString wide(piece);
        const wxScopedCharBuffer utf8 = wide.utf8_str();
        // The character each byte of the piece begins.
        std::vector<int> charAt(utf8.length() + 1, -1);
        for (size_t byte = 0, c = 0; byte < utf8.length(); ++c) {
            charAt[byte] = static_cast<int>(c);
            const unsigned char lead = static_cast<unsigned char>(utf8.data()[byte]);
            byte += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        charAt[utf8.length()] = static_cast<int>(piece.size());
        PangoLayout *layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        font.GTKSetPangoAttrs(layout);
        bool simple = pango_layout_get_line_count(layout) == 1;
        struct Glyph {
            int first, count, width;
        };
        std::vector<Glyph> glyphs;
        PangoLayoutLine *line = simple ? pango_layout_get_line_readonly(layout, 0) : nullptr;
        for (GSList *run = line ? line->runs : nullptr; run && simple; run = run->next) {
            const auto *item = static_cast<PangoGlyphItem *>(run->data)->item;
            const PangoGlyphString *g = static_cast<PangoGlyphItem *>(run->data)->glyphs;
            if (item->analysis.level % 2 != 0)
                simple = false;
            for (int i = 0; i < g->num_glyphs && simple; ++i) {
                // The glyph's characters: from its cluster to the next cluster (or the run's end).
                const int start = item->offset + g->log_clusters[i];
                const int end = i + 1 < g->num_glyphs ? item->offset + g->log_clusters[i + 1]
                                                      : item->offset + item->length;
                if (start < 0 || end <= start || static_cast<size_t>(end) >= charAt.size() ||
                    charAt[static_cast<size_t>(start)] < 0 || charAt[static_cast<size_t>(end)] < 0) {
                    simple = false;
                    break;
                }
                const int first = charAt[static_cast<size_t>(start)], last = charAt[static_cast<size_t>(end)];
                const bool inOrder = glyphs.empty() || glyphs.back().first + glyphs.back().count == first;
                if (last - first > 3 || !inOrder || g->glyphs[i].geometry.x_offset != 0) {
                    simple = false;
                    break;
                }
                glyphs.push_back({first, last - first, g->glyphs[i].geometry.width});
            }
        }
        g_object_unref(layout);
        simple = simple && !glyphs.empty() &&
                 glyphs.back().first + glyphs.back().count == static_cast<int>(piece.size());
        if (!simple) {
            table.unreliable = true;
            return false;
        }
        auto idOf = [&](const Glyph &g) {
            return g.count == 1
                       ? static_cast<uint32_t>(piece[static_cast<size_t>(g.first)])
                       : table.LigatureId(piece, static_cast<size_t>(g.first), static_cast<size_t>(g.count));
        };
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const bool last = i + 1 == glyphs.size();
            // A glyph that ends the piece has its neighbour outside, unless the line ends there;
            // a ligature there may be cut short.
            if (last && to < text.size())
                break;
            const uint32_t id = idOf(glyphs[i]);
            const uint32_t next = last ? kLineEnd : idOf(glyphs[i + 1]);
            if (!last && i + 2 == glyphs.size() && to < text.size() && glyphs[i + 1].count > 1)
                continue; // the ligature after it may be cut short by the piece's end
            if (!table.added.Store((uint64_t(id) << 32) | next, glyphs[i].width)) {
                table.unreliable = true;
                return false;
            }
        }
        return true;
    }

    struct TableKey {
        LOGFONT font;
        double xx, yy;
        bool operator==(const TableKey &o) const {
            return std::memcmp(&font, &o.font, sizeof font) == 0 && xx == o.xx && yy == o.yy;
        }
    };
    struct TableKeyHash {
        size_t operator()(const TableKey &k) const {
            return std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char *>(&k.font), sizeof k.font));
        }
    };
    CharTable &TableFor(cairo_t *cr, const LOGFONT &lf) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The context's resolution and font options are part of what it measures.
        TableKey key{lf, m.xx * pango_cairo_context_get_resolution(m_context), m.yy};
        if (std::unique_ptr<CharTable> *kept = m_tables.Find(key))
            return **kept;
        return *m_tables.Store(std::move(key), std::make_unique<CharTable>());
    }
    CharFacts Measure(const wxFont &font, wchar_t c) {
        PangoLayout *layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        const wxString one(c);
        const wxScopedCharBuffer utf8 = one.utf8_str();
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        font.GTKSetPangoAttrs(layout);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        CharFacts f;
        f.advance = logical.width;
        f.ascent = pango_layout_get_baseline(layout);
        f.descent = logical.height - f.ascent;
        g_object_unref(layout);
        return f;
    }

    PangoContext *m_context;
    struct SyncedState {
        double xx, yx, xy, yy;
        unsigned long set, surface;
        bool operator==(const SyncedState &) const = default;
    };
    SyncedState m_state{};
    bool m_synced = false;
    // Declared after the context, so the layouts go first.
    LruMap<FontText, LayoutRef, FontTextHash> m_layouts{2048};
    LruMap<TableKey, std::unique_ptr<CharTable>, TableKeyHash> m_tables{8};
};

// One cache for each quarter turn of the text: a context follows one transformation, and a
// change of it lays every layout of the context out again.
LayoutCache &Layouts(int quarter = 0) {
    thread_local LayoutCache layouts[4];
    return layouts[quarter & 3];
}

// Lines at least this long are measured and drawn only as far as they matter.
constexpr size_t kLongLine = 256;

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
                PangoLayout *layout = Layouts().Get(cr, plainFont, font, line);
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

// Where the lowest ink of a text's glyphs ends, as a part of its line height from the line's
// top; 0 for a text that leaves no ink. Faces that stand in for characters the chosen face
// lacks (Hangul in DejaVu Sans) may reach lower than the chosen face's own underline.
double InkBottomOf(const LOGFONT &lf, const wxString &text) {
    thread_local LruMap<FontText, double, FontTextHash> known(1024);
    FontText key{lf, text.ToStdWstring()};
    if (const double *kept = known.Find(key))
        return *kept;
    double bottom = 0;
#ifdef __WXGTK3__
    const wxFont &font = CachedFont(lf);
    if (font.IsOk() && font.GetNativeFontInfo() && !text.empty()) {
        struct Context {
            PangoContext *pango = pango_font_map_create_context(pango_cairo_font_map_get_default());
            ~Context() { g_object_unref(pango); }
        };
        thread_local Context context;
        PangoLayout *layout = pango_layout_new(context.pango);
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        font.GTKSetPangoAttrs(layout);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        if (logical.height > 0 && ink.height > 0)
            bottom = static_cast<double>(ink.y + ink.height) / logical.height;
        g_object_unref(layout);
    }
#endif
    known.Store(std::move(key), bottom);
    return bottom;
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
    DrawDecorations(m.width, m.height, x, y, degrees, InkBottomOf(Undecorated(m_font), line));
}

void WxDC::DrawDecorations(int width, int height, int x, int y, double degrees, double inkBottom) {
    if ((!m_font.lfUnderline && !m_font.lfStrikeOut) || width <= 0 || height <= 0)
        return;
    struct {
        int width, height;
    } const m{width, height};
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
    if (m_font.lfUnderline) {
        // Under the lowest ink the glyphs leave, a clear row between, as far as the room goes.
        double top = d.underlineTop;
        if (inkBottom > 0)
            top = std::max(top, (std::ceil(inkBottom * h - 0.01) + 1.0) / h);
        bands.push_back(band(top, d.underlineThickness));
    }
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
    if (text.str().size() >= kLongLine && DrawLongLine(text.str(), x, y))
        return;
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

CSize WxDC::GetLineExtent(const CString &text, LONG enough) {
#ifdef __WXGTK3__
    // A long line far wider than `enough` is known to be so from its characters alone; only
    // a line that may end short of it is laid out whole to be measured.
    wxGraphicsContext *gc = m_dc.GetGraphicsContext();
    if (!m_printing && text.str().size() >= kLongLine && gc &&
        gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()) {
        auto *cr = static_cast<cairo_t *>(gc->GetNativeContext());
        const LOGFONT plainFont = Undecorated(m_font);
        const wxFont &font = CachedFont(plainFont);
        if (cr && font.IsOk()) {
            LayoutCache &layouts = Layouts();
            const LayoutCache::LineFacts f = layouts.Facts(cr, plainFont, font, text.str());
            int64_t width = 0;
            if (f.plain &&
                layouts.ContextWidth(cr, plainFont, font, text.str(), int64_t(enough) * PANGO_SCALE, width)) {
                const int64_t pixels = (width + PANGO_SCALE - 1) / PANGO_SCALE;
                return CSize(static_cast<LONG>(std::min<int64_t>(pixels, INT_MAX)),
                             PANGO_PIXELS_CEIL(f.ascent + f.descent));
            }
        }
    }
#else
    (void)enough;
#endif
    return GetTextExtent(text);
}

CRect WxDC::Reachable() const {
    const wxSize size = m_dc.GetSize();
    CRect r(0, 0, size.x, size.y);
    if (!m_clips.empty()) {
        CRect both;
        both.IntersectRect(r, Clip());
        r = both;
    }
    return r;
}

bool WxDC::DrawLongLine(const std::wstring &text, int x, int y) {
#ifdef __WXGTK3__
    wxGraphicsContext *gc = m_dc.GetGraphicsContext();
    // Upright or turned by a quarter, as the text objects turn their lines. (Line breaks are
    // no plain characters: a text that holds one is drawn whole.)
    const int escapement = m_font.lfEscapement;
    if (m_printing || escapement % 900 != 0 || escapement < 0 || escapement > 2700 ||
        m_bkMode != TRANSPARENT || !gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return false;
    const int quarter = escapement / 900;
    auto *cr = static_cast<cairo_t *>(gc->GetNativeContext());
    const LOGFONT plainFont = Undecorated(m_font);
    const wxFont &font = CachedFont(plainFont);
    if (!cr || !font.IsOk())
        return false;
    // A turned line is laid out in a context turned as the toolkit turns it: about its
    // reference point, by the angle as the toolkit takes it.
    const double angle = Angle() * M_PI / 180.0;
    struct Turned {
        cairo_t *cr;
        Turned(cairo_t *c, double x, double y, double a) : cr(c) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, -a);
        }
        ~Turned() { cairo_restore(cr); }
    };
    LayoutCache &layouts = Layouts(quarter);
    LayoutCache::LineFacts f;
    {
        std::optional<Turned> turned;
        if (quarter)
            turned.emplace(cr, 0, 0, angle);
        f = layouts.Facts(cr, plainFont, font, text);
    }
    if (!f.plain)
        return false;

    // The line's box as the whole line would have it: its height and baseline come from
    // the faces of all its characters, its width (needed only when it is not drawn from its
    // left end) from the whole line.
    const int h = PANGO_PIXELS_CEIL(f.ascent + f.descent);
    const int descent = h - PANGO_PIXELS(f.ascent);
    double dx = 0, dy = 0;
    int wholeWidth = -1;
    if ((m_align & TA_CENTER) == TA_CENTER || (m_align & TA_RIGHT)) {
        wholeWidth = Measure(wxString(text)).width;
        dx = (m_align & TA_CENTER) == TA_CENTER ? wholeWidth / 2.0 : wholeWidth;
    }
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        dy = h - descent;
    else if (m_align & TA_BOTTOM)
        dy = h;
    // The reference point's place in the box, turned with the text.
    const double ox = dx * std::cos(angle) + dy * std::sin(angle);
    const double oy = -dx * std::sin(angle) + dy * std::cos(angle);
    const int atX = static_cast<int>(std::lround(x - ox)), atY = static_cast<int>(std::lround(y - oy));

    // How far along the line the reachable part of the surface goes from the line's start,
    // and whether the line's box crosses it at all.
    const CRect reach = Reachable();
    double need = 0;
    bool across = false;
    switch (quarter) {
    case 0: // rightwards, the box below the line's start
        need = static_cast<double>(reach.right) - atX;
        across = atY < reach.bottom && atY + h > reach.top;
        break;
    case 1: // upwards, the box to the right
        need = static_cast<double>(atY) - reach.top;
        across = atX < reach.right && atX + h > reach.left;
        break;
    case 2: // leftwards, the box above
        need = static_cast<double>(atX) - reach.left;
        across = atY - h < reach.bottom && atY > reach.top;
        break;
    default: // downwards, the box to the left
        need = static_cast<double>(reach.bottom) - atY;
        across = atX - h < reach.right && atX > reach.left;
        break;
    }
    if (reach.IsRectEmpty() || need <= 0 || !across)
        return true;

    // How far along the line the reachable part starts: a line that starts far before the
    // surface (a turned text object shows the far end of its line first) is laid out from
    // a little before it.
    double skip = 0;
    switch (quarter) {
    case 0:
        skip = static_cast<double>(reach.left) - atX;
        break;
    case 1:
        skip = static_cast<double>(atY) - reach.bottom;
        break;
    case 2:
        skip = static_cast<double>(atX) - reach.right;
        break;
    default:
        skip = static_cast<double>(reach.top) - atY;
        break;
    }

    // The characters from a little before the reachable part to a little past it: the
    // glyphs laid out stand where the whole line puts them, as each glyph's place is the
    // sum of what the glyphs before it take beside their neighbours.
    const double margin = 4.0 * h + 32.0;
    int width = wholeWidth;
    double inkBottom = 0;
    {
        std::optional<Turned> turned;
        if (quarter)
            turned.emplace(cr, atX, atY, angle);
        size_t from = 0;
        int64_t before = 0; // pango units
        if (skip > margin &&
            !layouts.ContextWidth(cr, plainFont, font, text,
                                  static_cast<int64_t>(skip - margin) * PANGO_SCALE, before, &from)) {
            from = 0;
            before = 0;
        }
        if (from >= text.size()) { // the whole line ends before the surface
            from = 0;
            before = 0;
        }
        const double offset = static_cast<double>(before) / PANGO_SCALE;
        size_t end = layouts.Reach(cr, plainFont, font, text, from, need + margin - offset);
        end = std::min(text.size(), end + 16);
        PangoLayout *layout = nullptr;
        PangoRectangle logical{};
        for (;;) {
            layout = layouts.Get(cr, plainFont, font, wxString(text.substr(from, end - from)));
            pango_layout_get_extents(layout, nullptr, &logical);
            if (end == text.size() || offset + logical.width / PANGO_SCALE >= need + margin / 2)
                break;
            end = std::min(text.size(), from + (end - from) * 2);
        }
        cairo_set_source_rgb(cr, GetRValue(m_textColor) / 255.0, GetGValue(m_textColor) / 255.0,
                             GetBValue(m_textColor) / 255.0);
        const double raise = static_cast<double>(f.ascent - pango_layout_get_baseline(layout)) / PANGO_SCALE;
        if (quarter)
            cairo_move_to(cr, offset, raise);
        else
            cairo_move_to(cr, atX + offset, atY + raise);
        pango_cairo_show_layout(cr, layout);

        if (width < 0) {
            const int drawn = static_cast<int>(std::lround(offset)) + PANGO_PIXELS(logical.width);
            width = end == text.size() ? drawn : std::max(drawn, static_cast<int>(need) + 1);
        }
        // The lowest ink of the glyphs drawn, where the whole line's baseline puts them.
        PangoRectangle ink{};
        pango_layout_get_extents(layout, &ink, nullptr);
        if (ink.height > 0)
            inkBottom = (raise + static_cast<double>(ink.y + ink.height) / PANGO_SCALE) / h;
    }
    if (m_font.lfUnderline || m_font.lfStrikeOut)
        DrawDecorations(width, h, atX, atY, Angle(), inkBottom);
    return true;
#else
    (void)text;
    (void)x;
    (void)y;
    return false;
#endif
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
