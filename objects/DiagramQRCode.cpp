#include "objects/DiagramQRCode.h"

#include <climits>

#include "objects/DiagramPicture.h"
#include "objects/LabelObjects.h"
#include "objects/PrinterOutput.h"
#include "objects/QREncoder.h"
#include "objects/Utility.h"
#include <unistd.h>

#include "platform/DC.h"
#include "platform/MemoryDC.h"
#include "platform/Numbers.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"
#include "text/FieldTokenizer.h"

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
    SetEncodeOption1(1);
    SetMode(2);
    SetVersion(2);
    SetEncodeOption2(2);
    SetRotation(0);
    SetEncodeOption3(0);
    SetErrorLevel(0);
    SetEncoding(3);
    SetNoOutline(TRUE);
    SetData(kDefaultData);
    SetFixedRatio(TRUE);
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
    const int settings[7] = {m_encodeOption1, m_mode,       m_version, m_encodeOption2,
                             m_encodeOption3, m_errorLevel, m_encoding};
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
    const int moduleSize = m_encodeOption2 == INT_MAX ? INT_MAX : m_encodeOption2 + 1;
    const int result =
        objects::GetQREncoder().Encode(content.c_str(), file.c_str(), 81, 81, m_encodeOption1, m_mode,
                                       m_version, moduleSize, 1, m_encodeOption3, m_errorLevel, m_encoding);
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
    SetEncodeOption1(qr->GetEncodeOption1());
    SetMode(qr->GetMode());
    SetVersion(qr->GetVersion());
    SetEncodeOption2(qr->GetEncodeOption2());
    SetRotation(qr->GetRotation());
    SetEncodeOption3(qr->GetEncodeOption3());
    SetErrorLevel(qr->GetErrorLevel());
    SetEncoding(qr->GetEncoding());
    SetData(qr->GetData());
    // The copy holds the source's symbol, made from the same content and settings: shared,
    // not encoded again.
    m_image = qr->m_image;
    m_built = qr->m_built;
    m_builtKey = qr->m_builtKey;
    m_imageRotation = qr->m_imageRotation;
    SetImagePath(qr->GetImagePath());
    m_fixedRatio = qr->m_fixedRatio;
    SetLocked(qr->IsLocked());
    SetLineColor(qr->GetLineColor());
    SetNoOutline(qr->GetNoOutline());
    SetLineWidth(qr->GetLineWidth());
}

CString CDiagramQRCode::ToLine() {
    CString data = GetData();
    EscapeText(data);
    CString tail;
    tail.Format(L",%s,%i,%i,%i,%i,%f,%i,%i,%i,%i,%i,%i,%i,%i;", data.c_str(), m_fixedRatio, IsLocked(),
                static_cast<int>(GetLineColor()), GetNoOutline(), PixelsToInches(GetLineWidth()),
                m_encodeOption1, m_mode, m_version, m_encodeOption2, m_rotation, m_encodeOption3,
                m_errorLevel, m_encoding);
    return FormatHeaderInInches() + tail;
}

BOOL CDiagramQRCode::FromLine(const CString &text) {
    CString line = text;
    if (!ParseHeaderIfOwnType(line))
        return FALSE;
    CFieldTokenizer tok(line, L",");
    CString data;
    int fixedRatio = 0, locked = 0, noOutline = 0;
    COLORREF lineColor = 0;
    double lineWidth = 0.0;
    int settings[8] = {};
    tok.GetField(0, data);
    tok.GetField(1, fixedRatio);
    tok.GetField(2, locked);
    tok.GetField(3, lineColor);
    tok.GetField(4, noOutline);
    tok.GetField(5, lineWidth);
    for (int i = 0; i < 8; ++i)
        tok.GetField(6 + i, settings[i]);

    // Kept as read, escape words and all: every use of the content undoes them.
    SetData(data);
    SetFixedRatio(fixedRatio);
    SetLocked(locked);
    SetLineColor(lineColor);
    SetNoOutline(noOutline);
    SetLineWidthFromInches(lineWidth);
    SetEncodeOption1(settings[0]);
    SetMode(settings[1]);
    SetVersion(settings[2]);
    SetEncodeOption2(settings[3]);
    SetRotation(settings[4]);
    SetEncodeOption3(settings[5]);
    SetErrorLevel(settings[6]);
    SetEncoding(settings[7]);
    SetRectFromInches();
    return TRUE;
}

CDiagramEntity *CDiagramQRCode::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramQRCode>(line);
}

void CDiagramQRCode::DrawImage(CDC *dc, const CRect &rect) const {
    DrawImageInRect(*m_image, dc, rect, m_fixedRatio);
}

void CDiagramQRCode::Draw(CDC *dc, int mode, CRect rect) {
    const LOGBRUSH oldBrush = dc->SelectBrush(platform::NullBrush());
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    dc->Rectangle(rect);

    // The symbol follows the content and settings before anything is shown, so a content
    // fixed in the dialog shows its symbol at the next paint.
    BuildBitmap(CString(SymbolPath().c_str()));

    if (!IsBitmapReady()) {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.bottom);
        const int oldBkMode = dc->SetBkMode(TRANSPARENT);
        CRect text = rect;
        dc->DrawText(kImagePlaceholderText, text, DT_CENTER | DT_VCENTER);
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.left, rect.bottom);
        dc->SetBkMode(oldBkMode);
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

    if (dc->IsPrinting() || IsDirectMode(mode)) {
        PrintSymbol(dc, mode, rect);
        return;
    }

    // On screen the object is square, to its shorter side, from its own top-left corner.
    const double w = GetRight() - GetLeft(), h = GetBottom() - GetTop();
    if (w > h)
        SetRight(GetLeft() + h);
    else if (h > w)
        SetBottom(GetTop() + w);
    // Placed with a click: the symbol's own side, where it was placed.
    if (rect.left == rect.right && rect.top == rect.bottom) {
        const CRect symbol = GetImageRect(*m_image);
        SetRect(GetLeft(), GetTop(), GetLeft() + symbol.Width(), GetTop() + symbol.Height());
    }
    DrawImage(dc, rect);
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
    const int rotation = m_rotation >= 1 && m_rotation <= 3 ? m_rotation : 0;
    const int version = m_version >= 0 && m_version <= 5 ? m_version + 1 : 3;
    const wchar_t level = m_errorLevel >= 0 && m_errorLevel <= 3 ? L"LMQH"[m_errorLevel] : L'L';
    const int printerMode = m_mode == 0 || m_mode == 2 ? m_mode : 1;

    CString head;
    head.Format(L"R%d,%d,%d,%d,%c,%d,%d,", x, y, rotation, version, level, printerMode, size);
    CString content = GetTitle();
    UnescapeText(content);
    const objects::CommandLines lines = objects::TranslateFieldCodes(
        head.ToUtf8(), platform::WideToCp949(content.str()), objects::CounterStep::TwoChars);
    if (IsDirectMode(mode))
        objects::SendCommandLines(mode, lines);
}
