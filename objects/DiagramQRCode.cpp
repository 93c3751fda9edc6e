#include "objects/DiagramQRCode.h"

#include <climits>

#include "objects/DiagramPicture.h"
#include "objects/ObjectTail.h"
#include "objects/PrinterOutput.h"
#include "objects/QREncoder.h"
#include "objects/Utility.h"
#include <unistd.h>

#include "platform/DC.h"
#include "platform/MemoryDC.h"
#include "platform/Numbers.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"

namespace {
constexpr UINT kPropertyTemplate = 202;
const wchar_t *const kDefaultData = L"QR CODE";

// The QR code's own size factor at 150, 200 and 250 percent; other zooms follow the
// common rule, so the printed size never depends on the screen zoom.
int ScaleSize(int value, int percent) {
    switch (percent) {
    case 150:
        return platform::SaturatingTrunc(value * 1.35);
    case 200:
        return value;
    case 250:
        return platform::SaturatingTrunc(value * 0.79);
    default:
        return objects::ScaleToPrinter(value, percent);
    }
}

std::string SymbolPath() {
    return platform::TempFile(platform::kTempQrPng);
}

using objects::QRCodeProperties;
template <auto Member> constexpr objects::TailField Own() {
    return objects::Own<CDiagramQRCode, Member>();
}

// The fields after the header of a QR code line, in their order. The content is kept as
// read, escape words and all: every use of it undoes them.
constexpr objects::TailField QRCodeObjectTail[] = {
    objects::Shared<&CDiagramEntity::GetData, &CDiagramEntity::SetData>(objects::FieldFormat::KeptText),
    Own<&QRCodeProperties::fixedRatio>(),
    objects::kLocked,
    objects::kLineColor,
    objects::kNoOutline,
    objects::kLineWidth,
    Own<&QRCodeProperties::caseSensitive>(),
    Own<&QRCodeProperties::mode>(),
    Own<&QRCodeProperties::version>(),
    Own<&QRCodeProperties::moduleSizeIndex>(),
    Own<&QRCodeProperties::rotation>(),
    Own<&QRCodeProperties::reserved>(),
    Own<&QRCodeProperties::errorLevel>(),
    Own<&QRCodeProperties::encoding>(),
};
} // namespace

BOOL SaveRegionAsBmpFile(platform::MemoryDC *dc, CRect rect, int, CString path) {
    if (!dc || path.IsEmpty())
        return FALSE;
    rect.NormalizeRect();
    const CSize size = dc->GetSize();
    CRect region;
    if (!region.IntersectRect(rect, CRect(0, 0, size.cx, size.cy)))
        return FALSE;
    const std::vector<uint8_t> rgb = dc->ReadPixels();
    if (rgb.size() < size_t(size.cx) * size_t(size.cy) * 3)
        return FALSE;
    platform::Raster raster(region.Width(), region.Height());
    for (LONG y = 0; y < region.Height(); ++y)
        for (LONG x = 0; x < region.Width(); ++x) {
            const uint8_t *p = &rgb[(size_t(region.top + y) * size_t(size.cx) + size_t(region.left + x)) * 3];
            raster.SetPixel(x, y, RGB(p[0], p[1], p[2]));
        }
    const std::string file = path.ToUtf8();
    ::unlink(file.c_str());
    return raster.SaveMonoBmp(file) ? TRUE : FALSE;
}

CDiagramQRCode::CDiagramQRCode() {
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    SetType(L"qrcode");
    SetParent(nullptr);
    Reset();
    SetGroup(0);
    SetNoOutline(TRUE);
    SetData(kDefaultData);
}

CDiagramQRCode::~CDiagramQRCode() = default;

CString CDiagramQRCode::DisplayText() const {
    CString content = GetTitle();
    UnescapeText(content);
    return objects::ExpandFieldCodes(content, objects::CurrentLocalTime(), objects::DisplayStyle::Symbol);
}

CDiagramQRCode::BuildKey CDiagramQRCode::KeyFor(const std::string &content) const {
    BuildKey key;
    key.content = content;
    const int settings[7] = {m_props.caseSensitive,   m_props.mode,     m_props.version,
                             m_props.moduleSizeIndex, m_props.reserved, m_props.errorLevel,
                             m_props.encoding};
    std::copy(std::begin(settings), std::end(settings), key.settings);
    return key;
}

void CDiagramQRCode::BuildBitmap(CString path) {
    SetImagePath(path);
    const std::string content =
        GetTitle().IsEmpty() ? std::string() : platform::WideToCp949(DisplayText().str());
    const BuildKey key = KeyFor(content);
    if (m_built && key == m_builtKey)
        return;
    m_built = true;
    m_builtKey = key;
    m_image.reset();
    m_imageRotation = 0;
    if (content.empty())
        return;
    const std::string file = path.ToUtf8();
    // The module size argument is the list index plus one; an index at the top of the int
    // range must not overflow on the way (the library takes it as out of range).
    const QRCodeProperties &p = m_props;
    const int moduleSize = p.moduleSizeIndex == INT_MAX ? INT_MAX : p.moduleSizeIndex + 1;
    const int result =
        objects::GetQREncoder().Encode(content.c_str(), file.c_str(), 81, 81, p.caseSensitive, p.mode,
                                       p.version, moduleSize, 1, p.reserved, p.errorLevel, p.encoding);
    if (result != 0)
        return;
    platform::Raster symbol = platform::Raster::LoadFile(file).Flattened();
    if (symbol.IsValid())
        m_image = std::make_shared<const platform::Raster>(std::move(symbol));
}

void CDiagramQRCode::RotateImage(int quarterTurns) {
    if (!m_image)
        return;
    if (quarterTurns >= 1 && quarterTurns <= 3)
        m_image = std::make_shared<const platform::Raster>(m_image->RotatedClockwise(quarterTurns));
    m_imageRotation = quarterTurns;
}

void CDiagramQRCode::EnsureSymbol() const {
    // The symbol only follows the object's own content and settings, so making it late is no
    // change of the object: const callers may ask for it.
    if (!m_built)
        const_cast<CDiagramQRCode *>(this)->BuildBitmap(CString(SymbolPath().c_str()));
}

platform::SharedRaster CDiagramQRCode::GetImage() const {
    EnsureSymbol();
    return m_image;
}

BOOL CDiagramQRCode::IsBitmapReady() const {
    EnsureSymbol();
    return m_image && m_image->IsValid();
}

void CDiagramQRCode::RefreshFromData() {
    SetData(GetData());
    SetImagePath(GetImagePath());
    RotateImage(0);
}

CDiagramEntity *CDiagramQRCode::Clone() const {
    // Clones (undo snapshots among them) share this symbol instead of encoding one.
    return objects::CloneOf(this);
}

void CDiagramQRCode::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    const auto *qr = dynamic_cast<const CDiagramQRCode *>(source);
    if (!qr)
        return;
    objects::CopySharedFields(*this, *qr, QRCodeObjectTail);
    m_props = qr->m_props;
    // The copy holds the source's symbol, made from the same content and settings: shared,
    // not encoded again.
    m_image = qr->m_image;
    m_built = qr->m_built;
    m_builtKey = qr->m_builtKey;
    m_imageRotation = qr->m_imageRotation;
    SetImagePath(qr->GetImagePath());
}

bool CDiagramQRCode::SameAs(const CDiagramEntity &other) const {
    // The symbol goes with the copy: the same one, made from the same content.
    if (!SameEntityAs(other))
        return false;
    const auto &qr = static_cast<const CDiagramQRCode &>(other);
    return m_props == qr.m_props && m_image == qr.m_image && m_built == qr.m_built &&
           m_builtKey == qr.m_builtKey && m_imageRotation == qr.m_imageRotation;
}

size_t CDiagramQRCode::HeldBytes() const {
    const size_t content = m_builtKey.content.capacity();
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity) +
           (content > std::string().capacity() ? content + 1 : 0);
}

CString CDiagramQRCode::ToLine() {
    return objects::WriteObjectLine(*this, QRCodeObjectTail);
}

std::optional<CString> CDiagramQRCode::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, QRCodeObjectTail);
}

BOOL CDiagramQRCode::FromLine(const CString &line) {
    if (!objects::ReadObjectLine(*this, line, QRCodeObjectTail))
        return FALSE;
    // Read as the page shows it, however often it is painted: a frame that is not square
    // (a label written elsewhere, a damaged one, or one square in inches that the pixels
    // round apart) is made square, and one that is left with no size takes the symbol's, as
    // the paints would do one after the other. So painting changes nothing, and a save
    // writes what the next open shows. Squaring needs no symbol; only a frame with no size
    // has the symbol made now (without one it keeps no size and shows the placeholder).
    SquareFrame();
    const CRect square = GetRect();
    if (square.Width() == 0 && square.Height() == 0 && IsBitmapReady())
        FrameToSymbol();
    return TRUE;
}

CDiagramEntity *CDiagramQRCode::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramQRCode>(line);
}

void CDiagramQRCode::DrawImage(CDC *dc, const CRect &rect) const {
    DrawImageInRect(*m_image, dc, rect, m_props.fixedRatio);
}

void CDiagramQRCode::Draw(CDC *dc, int mode, CRect rect) {
    const LOGBRUSH oldBrush = dc->SelectBrush(platform::NullBrush());
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    dc->Rectangle(rect);

    // The symbol follows the content and settings before anything is shown, so a content
    // fixed in the dialog shows its symbol at the next paint.
    BuildBitmap(CString(SymbolPath().c_str()));

    const bool printing = dc->IsPrinting() || IsDirectMode(mode);
    // On the page a QR code is square, to its shorter side, with its symbol or without.
    if (!printing)
        SquareFrame();

    if (!IsBitmapReady()) {
        DrawImagePlaceholder(dc, rect);
        dc->SelectPen(oldPen);
        dc->SelectBrush(oldBrush);
        if (IsDirectMode(mode))
            objects::ReportRefusal(
                L"QR 코드를 만들 수 없어 인쇄하지 못했습니다 (내용이 비었거나, 모드에 맞지 "
                L"않거나, 너무 깁니다).\r\n");
        return;
    }
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);

    if (printing) {
        PrintSymbol(dc, mode, rect);
        return;
    }

    // Placed with a click: the symbol's own side, where it was placed.
    if (rect.left == rect.right && rect.top == rect.bottom)
        FrameToSymbol();
    DrawImage(dc, rect);
}

void CDiagramQRCode::SquareFrame() {
    const double w = GetRight() - GetLeft(), h = GetBottom() - GetTop();
    if (w > h)
        SetRight(GetLeft() + h);
    else if (h > w)
        SetBottom(GetTop() + w);
}

void CDiagramQRCode::FrameToSymbol() {
    const CRect symbol = GetImageRect(*m_image);
    SetRect(GetLeft(), GetTop(), GetLeft() + symbol.Width(), GetTop() + symbol.Height());
}

void CDiagramQRCode::PrintSymbol(CDC *dc, int mode, const CRect &rect) {
    const int p = objects::ZoomPercent(GetZoom());
    CRect shifted = rect;
    shifted.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
    DrawImage(dc, shifted);

    const int size = ScaleSize(shifted.right, p) - ScaleSize(shifted.left, p);
    const int x =
        objects::ScaleToPrinter(objects::ApplyMargin(shifted.left, objects::MarginRule::Keep), p) + 6;
    const int y = objects::ScaleToPrinter(shifted.top, p) - 26;
    const int rotation = m_props.rotation >= 1 && m_props.rotation <= 3 ? m_props.rotation : 0;
    const int version = m_props.version >= 0 && m_props.version <= 5 ? m_props.version + 1 : 3;
    const wchar_t level =
        m_props.errorLevel >= 0 && m_props.errorLevel <= 3 ? L"LMQH"[m_props.errorLevel] : L'L';
    const int printerMode = m_props.mode == 0 || m_props.mode == 2 ? m_props.mode : 1;

    CString head;
    head.Format(L"R%d,%d,%d,%d,%c,%d,%d,", x, y, rotation, version, level, printerMode, size);
    CString content = GetTitle();
    UnescapeText(content);
    const objects::CommandLines lines = objects::TranslateFieldCodes(
        head.ToUtf8(), platform::WideToCp949(content.str()), objects::CounterStep::TwoChars);
    if (IsDirectMode(mode))
        objects::SendCommandLines(mode, lines);
}
