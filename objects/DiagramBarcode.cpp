#include "objects/DiagramBarcode.h"

#include <algorithm>

#include <map>
#include <mutex>

#include "objects/EanUpcDigits.h"
#include "objects/LabelObjects.h"
#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Raster.h"
#include "platform/TempFolder.h"
#include "platform/tabrinobc/BarWidths.h"
#include "text/FieldTokenizer.h"

namespace {

constexpr UINT kPropertyTemplate = 158;
const wchar_t *const kDefaultData = L"0123456789";
// The file's bitmap-path field: the path the Windows program wrote, so that saved files do
// not depend on this machine's private temporary folder.
const wchar_t *const kSavedBitmapPath = L"C:\\TBTEMP\\tempbar.bmp";
// A barcode placed with a click takes this size at the press point.
constexpr int kPlacedWidth = 156;
constexpr int kPlacedHeight = 38;
// Cell height of the human-readable text at zoom 1.
constexpr double kTextCellHeight = 11.0;
// The printer's barcode type of each symbology; the three Code 128 sets print as one type.
constexpr int kPrinterTypeCode128 = 8;

// A rotation outside the four quarter turns uses the geometry of rotation 0.
int GeometryRotation(int rotation) {
    return rotation >= 0 && rotation <= 3 ? rotation : 0;
}

CString TempBitmapPath() {
    return CString(platform::TempFile(platform::kTempBarcodeBmp));
}

// ---------------------------------------------------------------------------------------
// Built symbols, shared by every object that shows the same one.

struct CachedSymbol {
    std::shared_ptr<const platform::Raster> turned[4];
};

struct SymbolCache {
    std::mutex lock;
    std::map<std::wstring, CachedSymbol> symbols;
    int encodes = 0;
};

SymbolCache &Cache() {
    static SymbolCache cache;
    return cache;
}

// Enough for every barcode of a large label; beyond it the cache starts again.
constexpr size_t kMaxCachedSymbols = 1024;

std::wstring SymbolKey(int symbology, double ratio, const CString &display) {
    return FormatString(L"%d|%.17g|", symbology, ratio).str() + display.str();
}

std::shared_ptr<const platform::Raster> FindSymbol(const std::wstring &key, int turns) {
    SymbolCache &c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    const auto it = c.symbols.find(key);
    return it == c.symbols.end() ? nullptr : it->second.turned[turns];
}

void StoreSymbol(const std::wstring &key, int turns, std::shared_ptr<const platform::Raster> image) {
    SymbolCache &c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.symbols.size() >= kMaxCachedSymbols && !c.symbols.count(key))
        c.symbols.clear();
    c.symbols[key].turned[turns] = std::move(image);
}

} // namespace

namespace objects {
void ClearBarcodeImageCache() {
    SymbolCache &c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.symbols.clear();
    c.encodes = 0;
}
int BarcodeEncodeCount() {
    SymbolCache &c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.encodes;
}
} // namespace objects

// ---------------------------------------------------------------------------------------

CDiagramBarcode::CDiagramBarcode() {
    Reset();
    SetGroup(0);
    SetType(L"barcode");
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    SetMinSize(CSize(0, 0));
    m_rotation = 0;
    SetData(kDefaultData);
    m_charSet = 1;
    m_fontHeight = 15;
    m_fontName = L"Arial";
    m_textColor = 0;
    m_bold = m_italic = m_underline = m_strikeOut = 0;
    SetSymbology(BARCODE_CODE39);
    SetRatio(2.0);
    RequestSymbol();
    m_showText = 1;
    SetNoOutline(TRUE);
    SetActualSize(TRUE);
    SetPrinterFont(1);
}

CDiagramBarcode::~CDiagramBarcode() = default;

CDiagramEntity *CDiagramBarcode::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramBarcode>(line);
}

CDiagramEntity *CDiagramBarcode::Clone() const {
    return objects::CloneOf(this);
}

void CDiagramBarcode::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    const auto *src = dynamic_cast<const CDiagramBarcode *>(source);
    if (!src)
        return;
    SetSymbology(src->GetSymbology());
    SetData(src->GetData());
    SetLocked(src->IsLocked());
    SetLineColor(src->GetLineColor());
    SetNoOutline(src->GetNoOutline());
    SetActualSize(src->GetActualSize());
    SetLineWidth(src->GetLineWidth());
    m_fontHeight = src->m_fontHeight;
    m_fontName = src->m_fontName;
    m_italic = src->m_italic;
    m_underline = src->m_underline;
    m_strikeOut = src->m_strikeOut;
    m_charSet = src->m_charSet;
    m_bold = src->m_bold;
    m_textColor = src->m_textColor;
    m_ratio = src->m_ratio;
    m_showText = src->m_showText;
    m_bitmapFile = src->m_bitmapFile;
    m_rotation = src->m_rotation;
    RequestSymbol();
    m_printerFont = src->m_printerFont;
}

void CDiagramBarcode::RefreshFromData() {
    CDiagramEntity::RefreshFromData();
    RequestSymbol();
}

void CDiagramBarcode::RequestSymbol() {
    m_base.reset();
    m_image.reset();
    m_turns = 0;
    m_imageKey.clear();
    m_symbolPending = true;
}

void CDiagramBarcode::EnsureSymbol() const {
    if (!m_symbolPending)
        return;
    // The symbol only follows the object's own settings, so building it late is no change of
    // the object: const callers may ask for it.
    auto *self = const_cast<CDiagramBarcode *>(this);
    self->BuildBitmap(m_bitmapFile);
    self->SetRotation(m_rotation);
}

const platform::Raster *CDiagramBarcode::GetImage() const {
    EnsureSymbol();
    return m_image.get();
}

CString CDiagramBarcode::GetBitmapFile() const {
    EnsureSymbol();
    return m_bitmapFile;
}

CString CDiagramBarcode::GetDisplayText() const {
    return objects::ExpandFieldCodes(GetTitle(), objects::CurrentLocalTime(), objects::DisplayStyle::Symbol);
}

BOOL CDiagramBarcode::BuildBitmap(const CString &path) {
    const CString target = path.IsEmpty() ? TempBitmapPath() : path;
    const CString display = GetDisplayText();
    const std::wstring key = SymbolKey(m_symbology, m_ratio, display);
    m_symbolPending = false;
    m_base.reset();
    m_image.reset();
    m_turns = 0;
    m_imageKey.clear();
    if (target.IsEmpty())
        return FALSE;

    // The same symbol built before, with its file still in place, is taken as it is.
    std::shared_ptr<const platform::Raster> base = FindSymbol(key, 0);
    if (!base || !IsFileWritable(target)) {
        if (!SaveBarcodeBitmap(target, display, m_symbology, m_ratio))
            return FALSE;
        {
            std::lock_guard<std::mutex> guard(Cache().lock);
            ++Cache().encodes;
        }
        platform::Raster loaded = platform::Raster::LoadFile(target.ToUtf8());
        if (!loaded.IsValid())
            return FALSE;
        loaded.ConvertTo(24);
        base = std::make_shared<const platform::Raster>(std::move(loaded));
        StoreSymbol(key, 0, base);
    }
    m_base = base;
    m_image = base;
    m_imageKey = key;
    m_bitmapFile = target;
    return TRUE;
}

void CDiagramBarcode::SetRotation(int quarterTurns) {
    m_rotation = quarterTurns;
    if (!m_image || quarterTurns < 1 || quarterTurns > 3)
        return;
    // Each call turns the image it finds, as the rebuild-then-turn callers expect.
    m_turns = (m_turns + quarterTurns) % 4;
    std::shared_ptr<const platform::Raster> turned = FindSymbol(m_imageKey, m_turns);
    if (!turned) {
        turned = std::make_shared<const platform::Raster>(m_base->RotatedClockwise(m_turns));
        StoreSymbol(m_imageKey, m_turns, turned);
    }
    m_image = turned;
}

BOOL CDiagramBarcode::IsBitmapReady() const {
    EnsureSymbol();
    return m_image && m_image->IsValid() && IsFileWritable(m_bitmapFile);
}

// ---------------------------------------------------------------------------------------
// The object line

CString CDiagramBarcode::ToLine() {
    EnsureSymbol();
    CString data = GetData();
    CString bitmap = m_image ? kSavedBitmapPath : L"";
    CString font = m_fontName;
    EscapeText(data);
    EscapeText(bitmap);
    EscapeText(font);
    CString tail;
    tail.Format(L",%i,%s,%i,%i,%i,%f,%i,%s,%i,%i,%i,%i,%i,%i,%f,%i,%s,%i,%i,%i;", m_symbology, data.c_str(),
                IsLocked(), static_cast<int>(GetLineColor()), GetNoOutline(), PixelsToInches(GetLineWidth()),
                m_fontHeight, font.c_str(), m_italic, m_underline, m_strikeOut, m_charSet, m_bold,
                static_cast<int>(m_textColor), m_ratio, m_showText, bitmap.c_str(), m_rotation,
                GetActualSize(), m_printerFont);
    return FormatHeaderInInches() + tail;
}

BOOL CDiagramBarcode::FromLine(const CString &text) {
    CString line = text;
    if (!ParseHeaderIfOwnType(line))
        return FALSE;
    CFieldTokenizer tok(line, L",");
    int symbology = 0, locked = 0, noOutline = 0, fontHeight = 0, italic = 0, underline = 0, strikeOut = 0;
    int charSet = 0, bold = 0, showText = 0, rotation = 0, actualSize = 0, printerFont = 0;
    COLORREF lineColor = 0, textColor = 0;
    double lineWidth = 0.0, ratio = 0.0;
    CString data, font, bitmap;
    tok.GetField(0, symbology);
    tok.GetField(1, data);
    tok.GetField(2, locked);
    tok.GetField(3, lineColor);
    tok.GetField(4, noOutline);
    tok.GetField(5, lineWidth);
    tok.GetField(6, fontHeight);
    tok.GetField(7, font);
    tok.GetField(8, italic);
    tok.GetField(9, underline);
    tok.GetField(10, strikeOut);
    tok.GetField(11, charSet);
    tok.GetField(12, bold);
    tok.GetField(13, textColor);
    tok.GetField(14, ratio);
    tok.GetField(15, showText);
    tok.GetField(16, bitmap); // read and never used: the bitmap is built again here
    tok.GetField(17, rotation);
    tok.GetField(18, actualSize);
    tok.GetField(19, printerFont);
    UnescapeText(data);
    UnescapeText(font);

    SetSymbology(symbology);
    SetData(data);
    SetLocked(locked);
    SetLineColor(lineColor);
    SetNoOutline(noOutline);
    SetActualSize(actualSize);
    SetLineWidthFromInches(lineWidth);
    m_fontHeight = std::clamp(fontHeight, -core::kMaxFontHeight, core::kMaxFontHeight);
    m_fontName = font;
    m_italic = italic;
    m_underline = underline;
    m_strikeOut = strikeOut;
    m_charSet = charSet;
    m_bold = bold;
    m_textColor = textColor;
    m_ratio = ratio;
    m_showText = showText;
    m_printerFont = printerFont;
    // Built into this machine's temporary bitmap when first shown.
    m_bitmapFile.Empty();
    m_rotation = std::clamp(rotation, 0, 3);
    RequestSymbol();
    SetRectFromInches();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Drawing

LOGFONT CDiagramBarcode::BuildFont(double zoom) const {
    LOGFONT font;
    const wchar_t face[] = L"Arial";
    for (size_t i = 0; i < std::size(face); ++i)
        font.lfFaceName[i] = face[i];
    font.lfHeight = static_cast<LONG>(kTextCellHeight * zoom + 0.5);
    font.lfItalic = static_cast<BYTE>(m_italic);
    font.lfUnderline = static_cast<BYTE>(m_underline);
    font.lfStrikeOut = static_cast<BYTE>(m_strikeOut);
    font.lfCharSet = static_cast<BYTE>(m_charSet);
    font.lfWeight = m_bold ? 700 : 400;
    const int turn = ((360 - 90 * GeometryRotation(m_rotation)) % 360) * 10;
    font.lfEscapement = turn;
    font.lfOrientation = turn;
    return font;
}

// The object takes the bitmap's length at one bitmap pixel a screen pixel at zoom 2; the
// other direction keeps the size the user gave it.
void CDiagramBarcode::FitToImage() {
    const CRect image = GetImageRect(*m_image);
    const int w = image.Width();
    const int h = image.Height();
    const double left = GetLeft(), top = GetTop();
    if (GeometryRotation(m_rotation) % 2 == 0) {
        if (GetTop() == GetBottom())
            SetBottom(top + h / 2);
        SetRight(left + w / 2);
    } else {
        SetBottom(top + (w > h ? w / 2 : h / 2));
    }
}

void CDiagramBarcode::Draw(CDC *dc, int mode, CRect rect) {
    const LOGBRUSH oldBrush = dc->SelectBrush(platform::NullBrush());
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    const bool printing = dc->IsPrinting() || IsDirectMode(mode);

    if (IsBitmapReady()) {
        const CString display = GetDisplayText();
        FitToImage();
        if (rect.left == rect.right && rect.top == rect.bottom) {
            const double left = GetLeft(), top = GetTop();
            SetRect(left, top, left + kPlacedWidth, top + kPlacedHeight);
        }
        const int rot = GeometryRotation(m_rotation);
        const bool eanUpc = m_symbology >= BARCODE_UPCA && m_symbology <= BARCODE_EAN8;

        CRect bars = rect;
        if (printing) {
            switch (rot) {
            case 1:
                bars.left += PRINT_SHIFT, bars.top += PRINT_SHIFT, bars.right += PRINT_SHIFT;
                bars.bottom -= PRINT_SHIFT;
                break;
            case 2:
                bars.left += PRINT_SHIFT, bars.right += PRINT_SHIFT, bars.bottom += PRINT_SHIFT;
                break;
            default:
                bars.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
                break;
            }
        }
        if (eanUpc)
            dc->StretchImage(*m_image, bars);

        const LOGFONT oldFont = dc->SelectFont(BuildFont(GetZoom()));
        const COLORREF oldColor = dc->SetTextColor(m_textColor);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const int th = dc->GetTextExtent(display).cy;

        CRect text;
        switch (rot) {
        case 1:
            text = CRect(rect.left - th, rect.top, rect.left, rect.bottom);
            break;
        case 2:
            text = CRect(rect.left, rect.top - th, rect.right, rect.top);
            break;
        case 3:
            text = CRect(rect.right + th, rect.top, rect.right, rect.bottom);
            break;
        default:
            text = CRect(rect.left, rect.bottom + th, rect.right, rect.bottom);
            break;
        }
        if (printing) {
            if (rot == 1)
                text.left += PRINT_SHIFT, text.top += PRINT_SHIFT, text.right += PRINT_SHIFT;
            else
                text.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
            // Every rotation's bar rectangle ends up shifted on all four edges.
            if (rot == 1)
                bars.bottom += 2 * PRINT_SHIFT;
            else if (rot == 2)
                bars.top += PRINT_SHIFT;
        }
        if (!eanUpc)
            dc->StretchImage(*m_image, bars);

        if (m_showText) {
            static const int kDigitLength[] = {11, 7, 12, 7};
            if (!eanUpc || GetTitle().GetLength() == kDigitLength[m_symbology])
                DrawEanUpcDigits(dc, display, text.left, text.top, text.right, text.bottom, 90.0 * rot,
                                 m_symbology);
        }
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
        dc->SelectFont(oldFont);

        if (IsDirectMode(mode))
            SendPrinterCommand(mode, bars);
    } else if (IsDirectMode(mode)) {
        objects::ReportRefusal(
            FormatString(L"바코드를 만들 수 없어 인쇄하지 않았습니다: %s\r\n", GetTitle().c_str()));
    }

    dc->Rectangle(rect);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

// ---------------------------------------------------------------------------------------
// The label printer's barcode command

void CDiagramBarcode::SendPrinterCommand(int mode, const CRect &bars) {
    const int p = objects::ZoomPercent(GetZoom());
    const int L = bars.left, T = bars.top, R = bars.right, B = bars.bottom;
    const int rot = GeometryRotation(m_rotation);
    int h = rot % 2 == 0 ? B - T : R - L;
    int x = 0, y = 0;
    switch (rot) {
    case 1:
        x = objects::ApplyMargin(L + h, objects::MarginRule::Keep);
        y = T;
        break;
    case 2:
        // The margin test looks at L + h, not at R.
        x = L + h > PRINT_LEFT_MARGIN ? R - PRINT_LEFT_MARGIN : R;
        y = B;
        break;
    case 3:
        x = objects::ApplyMargin(L + h, objects::MarginRule::Keep);
        y = B;
        break;
    default:
        x = objects::ApplyMargin(L, objects::MarginRule::Keep);
        y = T;
        break;
    }
    x = objects::ScaleToPrinter(x, p);
    y = objects::ScaleToPrinter(y, p);
    h = objects::ScaleToPrinter(h, p);
    y = objects::ApplyTopRule(y);

    const tabrinobc::BarWidths widths = tabrinobc::WidthsForRatio(m_ratio);
    const int type =
        m_symbology >= 0 && m_symbology < kPrinterTypeCode128 ? m_symbology : kPrinterTypeCode128;
    const std::string head = FormatString(L"B%d,%d,%d,%d,%d,%d,%d,%c,", x, y, m_rotation, type, widths.narrow,
                                          widths.wide, h, m_showText ? L'B' : L'N')
                                 .ToUtf8();
    // One byte a character; the first character above 255 ends the data.
    std::string bytes;
    const CString title = GetTitle();
    for (wchar_t c : title.str()) {
        if (static_cast<uint32_t>(c) > 255)
            break;
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    }
    objects::SendCommandLines(mode,
                              objects::TranslateFieldCodes(head, bytes, objects::CounterStep::TwoChars));
}
