#include "objects/DiagramBarcode.h"

#include <algorithm>

#include <map>
#include <mutex>

#include "objects/EanUpcDigits.h"
#include "objects/ObjectTail.h"
#include "objects/PrinterOutput.h"
#include "objects/Symbologies.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Raster.h"
#include "platform/TempFolder.h"
#include "platform/tabrinobc/BarWidths.h"

namespace {

constexpr UINT kPropertyTemplate = 158;
const wchar_t *const kDefaultData = L"0123456789";
// The file's bitmap-path field: the path the Windows program wrote, so that saved files do
// not depend on this machine's private temporary folder.
const wchar_t *const kSavedBitmapPathText = L"C:\\TBTEMP\\tempbar.bmp";
// A barcode placed with a click takes this size at the press point.
constexpr int kPlacedWidth = 156;
constexpr int kPlacedHeight = 38;
// Cell height of the human-readable text at zoom 1.
constexpr double kTextCellHeight = 11.0;
// The printer's barcode type of a symbology outside the list: the build refuses such a
// symbology, so nothing is printed with it, but a command is never built without a type.
constexpr int kPrinterTypeUnknown = 8;

// A rotation outside the four quarter turns uses the geometry of rotation 0.
int GeometryRotation(int rotation) {
    return rotation >= 0 && rotation <= 3 ? rotation : 0;
}

// An edge length away from from, cut where a label's coordinates end (never before from):
// a frame the page gives an object reads back from the file as it was.
double FarEdge(double from, double length) {
    constexpr double bound = core::kMaxEdgePixels;
    return std::max(from, std::min(from + length, bound));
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

using objects::BarcodeProperties;
using Font = objects::FontProperties;
template <auto... Path> constexpr objects::TailField Own(int low = INT_MIN, int high = INT_MAX) {
    return objects::Own<CDiagramBarcode, Path...>(low, high);
}

// Written as the same path whenever there is a symbol; read and not used, since the symbol
// is built again where the label is opened.
constexpr objects::TailField kSavedBitmapPath = [] {
    objects::TailField f;
    f.format = objects::FieldFormat::Text;
    f.getText = [](const CDiagramEntity &e) {
        return static_cast<const CDiagramBarcode &>(e).GetImage() ? CString(kSavedBitmapPathText) : CString();
    };
    return f;
}();

// The fields after the header of a barcode line, in their order.
constexpr objects::TailField BarcodeObjectTail[] = {
    Own<&BarcodeProperties::symbology>(),
    objects::kDataText,
    objects::kLocked,
    objects::kLineColor,
    objects::kNoOutline,
    objects::kLineWidth,
    Own<&BarcodeProperties::font, &Font::height>(-core::kMaxFontHeight, core::kMaxFontHeight),
    Own<&BarcodeProperties::font, &Font::name>(),
    Own<&BarcodeProperties::font, &Font::italic>(),
    Own<&BarcodeProperties::font, &Font::underline>(),
    Own<&BarcodeProperties::font, &Font::strikeOut>(),
    Own<&BarcodeProperties::font, &Font::charSet>(),
    Own<&BarcodeProperties::font, &Font::bold>(),
    Own<&BarcodeProperties::font, &Font::textColor>(),
    Own<&BarcodeProperties::ratio>(),
    Own<&BarcodeProperties::showText>(),
    kSavedBitmapPath,
    Own<&BarcodeProperties::rotation>(0, 3),
    objects::kActualSize,
    Own<&BarcodeProperties::printerFont>(),
};

} // namespace

namespace objects {
std::optional<CString> BarcodeDataRefusal(int symbology, double ratio, const CString &data) {
    // The content as an object takes it, then as its symbol shows it.
    CDiagramBarcode probe;
    probe.SetData(data);
    // Before the symbol's own changes: those are refused too.
    const CString shown = objects::ExpandFieldCodes(probe.GetTitle(), objects::CurrentLocalTime(),
                                                    objects::DisplayStyle::Symbol);
    std::optional<CString> refusal = SymbolRefusal(symbology, ratio, shown);
    if (refusal && shown != probe.GetTitle()) {
        // Cut where a long text would not fit the message box.
        constexpr int kShownMost = 60;
        const CString told = shown.GetLength() > kShownMost ? shown.Left(kShownMost) + L"..." : shown;
        *refusal += FormatString(L"\n(날짜, 시간, 일련번호, 변수 코드는 지금 값으로 바꾸어 봅니다: %s)",
                                 told.c_str());
    }
    return refusal;
}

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
    SetData(kDefaultData);
    RequestSymbol();
    SetNoOutline(TRUE);
    SetActualSize(TRUE);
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
    objects::CopySharedFields(*this, *src, BarcodeObjectTail);
    m_props = src->m_props;
    m_bitmapFile = src->m_bitmapFile;
    RequestSymbol();
}

bool CDiagramBarcode::SameAs(const CDiagramEntity &other) const {
    // The symbol is not copied: a copy builds its own from these.
    if (!SameEntityAs(other))
        return false;
    const auto &barcode = static_cast<const CDiagramBarcode &>(other);
    return m_props == barcode.m_props && m_bitmapFile == barcode.m_bitmapFile;
}

size_t CDiagramBarcode::HeldBytes() const {
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity) +
           core::TextHeapBytes(m_props.font.name) + core::TextHeapBytes(m_bitmapFile);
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
    self->SetRotation(m_props.rotation);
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
    return objects::CarriedText(
        m_props.symbology,
        objects::ExpandFieldCodes(GetTitle(), objects::CurrentLocalTime(), objects::DisplayStyle::Symbol));
}

BOOL CDiagramBarcode::BuildBitmap(const CString &path) {
    const CString target = path.IsEmpty() ? TempBitmapPath() : path;
    const CString display = GetDisplayText();
    const std::wstring key = SymbolKey(m_props.symbology, m_props.ratio, display);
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
        if (!SaveBarcodeBitmap(target, display, m_props.symbology, m_props.ratio))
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
    m_props.rotation = quarterTurns;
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
    return objects::WriteObjectLine(*this, BarcodeObjectTail);
}

std::optional<CString> CDiagramBarcode::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, BarcodeObjectTail);
}

BOOL CDiagramBarcode::FromLine(const CString &line) {
    if (!objects::ReadObjectLine(*this, line, BarcodeObjectTail))
        return FALSE;
    // Built into this machine's temporary bitmap when first shown.
    m_bitmapFile.Empty();
    RequestSymbol();
    // Read as the page shows it: a frame with no height (a damaged line, or one whose edges
    // lie at or past the bound of a label's coordinates) takes the height the page gives it,
    // so that painting changes nothing and a save writes what the next open shows. Only such
    // a frame has its symbol made now.
    if (GetTop() == GetBottom()) {
        const CRect frame = GetRect();
        SettleFrame(frame.left == frame.right && frame.top == frame.bottom);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Drawing

LOGFONT CDiagramBarcode::DrawingFont(double zoom) const {
    return m_props.font.BuildFont(L"Arial", static_cast<LONG>(kTextCellHeight * zoom + 0.5), 0,
                                  GeometryRotation(m_props.rotation));
}

// The object takes the bitmap's length at one bitmap pixel a screen pixel at zoom 2; the
// other direction keeps the size the user gave it.
void CDiagramBarcode::FitToImage() {
    const CRect image = GetImageRect(*m_image);
    const int w = image.Width();
    const int h = image.Height();
    const double left = GetLeft(), top = GetTop();
    if (GeometryRotation(m_props.rotation) % 2 == 0) {
        if (GetTop() == GetBottom())
            SetBottom(FarEdge(top, h / 2));
        SetRight(FarEdge(left, w / 2));
    } else {
        SetBottom(FarEdge(top, w > h ? w / 2 : h / 2));
    }
}

bool CDiagramBarcode::SettleFrame(bool placedWithAClick) {
    if (placedWithAClick) {
        const double left = GetLeft(), top = GetTop();
        SetRect(left, top, FarEdge(left, kPlacedWidth), FarEdge(top, kPlacedHeight));
    }
    if (!IsBitmapReady())
        return false;
    FitToImage();
    return true;
}

void CDiagramBarcode::Draw(CDC *dc, int mode, CRect rect) {
    const LOGBRUSH oldBrush = dc->SelectBrush(platform::NullBrush());
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    const bool printing = dc->IsPrinting() || IsDirectMode(mode);

    // The object takes its size from the symbol before anything is drawn, and the bars are
    // drawn in that size: the frame and the handles, drawn from the object's own rectangle,
    // then cover the bars from the first paint. A barcode placed with a click takes the
    // placing height and the symbol's length at once.
    const bool placedWithAClick = rect.left == rect.right && rect.top == rect.bottom;
    if (SettleFrame(placedWithAClick)) {
        const CString display = GetDisplayText();
        rect = ZoomedRect(GetZoom());
        const int rot = GeometryRotation(m_props.rotation);
        const objects::Symbology *facts = objects::FindSymbology(m_props.symbology);
        const bool eanUpc = facts && facts->HasDigitGroups();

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
        // EAN and UPC bars are drawn here, where the printer branch has moved them by its
        // rotation's rule; the other symbologies' bars after the rectangle's last move.
        const CRect drawnBars = bars;
        if (eanUpc)
            dc->StretchImage(*m_image, drawnBars);

        const LOGFONT oldFont = dc->SelectFont(DrawingFont(GetZoom()));
        const COLORREF oldColor = dc->SetTextColor(m_props.font.textColor);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const int th = dc->GetTextExtent(display).cy;

        // The band of the human-readable text: beside the bars, on the side the symbol's
        // bottom turned to (its top and bottom given in that order at rotation 0).
        auto bandBeside = [&](const CRect &r) {
            switch (rot) {
            case 1:
                return CRect(r.left - th, r.top, r.left, r.bottom);
            case 2:
                return CRect(r.left, r.top - th, r.right, r.top);
            case 3:
                return CRect(r.right + th, r.top, r.right, r.bottom);
            default:
                return CRect(r.left, r.bottom + th, r.right, r.bottom);
            }
        };
        CRect text = bandBeside(rect);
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
        // The EAN and UPC digit groups stand by the modules of the bars beside them: their band
        // lies along those bars as drawn, which on a page are moved by the printer's rule for
        // the rotation.
        if (eanUpc)
            text = bandBeside(drawnBars);
        if (!eanUpc)
            dc->StretchImage(*m_image, bars);

        if (m_props.showText) {
            if (!eanUpc || GetTitle().GetLength() == facts->digitLength)
                DrawEanUpcDigits(dc, display, text.left, text.top, text.right, text.bottom, 90.0 * rot,
                                 m_props.symbology);
        }
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
        dc->SelectFont(oldFont);

        if (IsDirectMode(mode))
            SendPrinterCommand(mode, bars);
    } else {
        // Data its symbology cannot carry builds no symbol. The object still shows where it
        // stands, with the frame it has (an outline or not) and the placeholder of an object
        // without a picture, so it can be found, selected and mended.
        if (placedWithAClick)
            rect = ZoomedRect(GetZoom());
        dc->SelectPen(GetLinePen());
        DrawImagePlaceholder(dc, rect);
        if (IsDirectMode(mode))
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
    const int rot = GeometryRotation(m_props.rotation);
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

    const tabrinobc::BarWidths widths = tabrinobc::WidthsForRatio(m_props.ratio);
    const objects::Symbology *facts = objects::FindSymbology(m_props.symbology);
    const int type = facts ? facts->printerType : kPrinterTypeUnknown;
    const std::string head = FormatString(L"B%d,%d,%d,%d,%d,%d,%d,%c,", x, y, m_props.rotation, type,
                                          widths.narrow, widths.wide, h, m_props.showText ? L'B' : L'N')
                                 .ToUtf8();
    // One byte a character; the first character above 255 ends the data. The printer gets
    // what the screen's symbol carries: a label written elsewhere may hold small letters that
    // the symbol carries as capitals (Code 39, Codabar's start and stop). Field codes are
    // capitals already, and a symbol is only built when every "^" starts one, so the change
    // makes no code of what was none.
    std::string bytes;
    const CString title = objects::CarriedText(m_props.symbology, GetTitle());
    for (wchar_t c : title.str()) {
        if (static_cast<uint32_t>(c) > 255)
            break;
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    }
    objects::SendCommandLines(mode,
                              objects::TranslateFieldCodes(head, bytes, objects::CounterStep::TwoChars));
}
