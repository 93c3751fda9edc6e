#include "objects/DiagramPicture.h"

#include <algorithm>
#include <cmath>

#include "objects/ObjectTail.h"
#include "objects/PictureFiles.h"
#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Numbers.h"
#include "platform/SharedPictures.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"

const wchar_t *const kImagePlaceholderText = platform::ResourceString(platform::IDS_IMAGE_PLACEHOLDER);

namespace {
constexpr UINT kPropertyTemplate = 104;

using objects::PictureProperties;
template <auto Member> constexpr objects::TailField Own() {
    return objects::Own<CDiagramPicture, Member>();
}

// The fields after the header of a picture line, in their order. The file is the data
// text; the picture is loaded and turned once the whole line is read.
constexpr objects::TailField PictureObjectTail[] = {
    objects::kDataText,
    Own<&PictureProperties::fixedRatio>(),
    objects::kLocked,
    objects::kLineColor,
    objects::kNoOutline,
    objects::kLineWidth,
    Own<&PictureProperties::rotation>(),
    objects::kActualSize,
};
} // namespace

void DrawImageFitted(const platform::Raster &image, CDC *dc, const CRect &rect) {
    if (!image.IsValid() || !dc)
        return;
    const double w = image.Width(), h = image.Height();
    const double sx = rect.Width() / w, sy = rect.Height() / h;
    const double s = sx <= sy ? sx : sy;
    const int dw = std::max(1, platform::SaturatingTrunc(w * s));
    const int dh = std::max(1, platform::SaturatingTrunc(h * s));
    dc->StretchImage(image, CRect(rect.left, rect.top, rect.left + dw, rect.top + dh));
}

void DrawImageInRect(const platform::Raster &image, CDC *dc, const CRect &rect, bool fixedRatio) {
    if (fixedRatio)
        DrawImageFitted(image, dc, rect);
    else
        dc->StretchImage(image, rect);
}

CDiagramPicture::CDiagramPicture() {
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    SetType(L"picture");
    SetParent(nullptr);
    Reset();
    SetGroup(0);
    SetNoOutline(FALSE);
    SetImageFile(L"");
    SetActualSize(FALSE);
}

CDiagramPicture::~CDiagramPicture() = default;

void CDiagramPicture::SetImageFile(CString path) {
    SetData(std::move(path));
    m_loaded.reset();
    m_image.reset();
    const CString title = GetTitle();
    if (title.IsEmpty())
        return;
    m_loaded = LoadPictureFile(title.ToUtf8().c_str());
    m_image = m_loaded;
}

void CDiagramPicture::SetRotation(int quarterTurns) {
    m_props.rotation = quarterTurns;
    if (!m_loaded)
        return;
    // Other values leave the picture as loaded, as the turn filters do. A turn that does not
    // fit the memory for pictures leaves no picture: the placeholder shows.
    if (quarterTurns >= 1 && quarterTurns <= 3)
        m_image = platform::TurnSharedPicture(m_loaded, quarterTurns);
    else
        m_image = m_loaded;
}

BOOL CDiagramPicture::IsBitmapReady() const {
    return m_image && m_image->IsValid();
}

void CDiagramPicture::RefreshFromData() {
    SetImageFile(GetData());
    SetRotation(m_props.rotation);
}

CDiagramEntity *CDiagramPicture::Clone() const {
    return objects::CloneOf(this);
}

void CDiagramPicture::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    const auto *picture = dynamic_cast<const CDiagramPicture *>(source);
    if (!picture) {
        SetImageFile(source->GetData());
        return;
    }
    objects::CopySharedFields(*this, *picture, PictureObjectTail);
    m_props = picture->m_props;
    // The copy shows the source's picture: shared, not decoded again.
    m_loaded = picture->m_loaded;
    m_image = picture->m_image;
}

bool CDiagramPicture::SameAs(const CDiagramEntity &other) const {
    // The picture goes with the copy: the same decoded pixels, as loaded and as shown.
    if (!SameEntityAs(other))
        return false;
    const auto &picture = static_cast<const CDiagramPicture &>(other);
    return m_props == picture.m_props && m_loaded == picture.m_loaded && m_image == picture.m_image;
}

size_t CDiagramPicture::HeldBytes() const {
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity);
}

CString CDiagramPicture::ToLine() {
    return objects::WriteObjectLine(*this, PictureObjectTail);
}

std::optional<CString> CDiagramPicture::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, PictureObjectTail);
}

BOOL CDiagramPicture::FromLine(const CString &line) {
    if (!objects::ReadObjectLine(*this, line, PictureObjectTail))
        return FALSE;
    SetImageFile(GetData());
    SetRotation(m_props.rotation);
    return TRUE;
}

CDiagramEntity *CDiagramPicture::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramPicture>(line);
}

void CDiagramPicture::DrawImage(CDC *dc, const CRect &rect) const {
    DrawImageInRect(*m_image, dc, rect, m_props.fixedRatio);
}

void CDiagramPicture::Draw(CDC *dc, int mode, CRect rect) {
    const LOGBRUSH oldBrush = dc->SelectBrush(platform::NullBrush());
    const LOGPEN oldPen = dc->SelectPen(GetOutlinePen());
    dc->Rectangle(rect);

    if (!IsBitmapReady()) {
        const int oldBkMode = dc->SetBkMode(TRANSPARENT);
        CRect text = rect;
        text.top = rect.top + (rect.bottom - rect.top) / 2;
        dc->DrawText(kImagePlaceholderText, text, DT_CENTER | DT_VCENTER);
        dc->SetBkMode(oldBkMode);
        dc->SelectPen(oldPen);
        dc->SelectBrush(oldBrush);
        // A picture that cannot print is said so, never silently left off the label.
        if (IsDirectMode(mode))
            objects::ReportRefusal(L"그림 파일을 읽을 수 없어 그림을 인쇄하지 못했습니다.\r\n");
        return;
    }
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);

    if (dc->IsPrinting() || IsDirectMode(mode)) {
        PrintPicture(dc, mode, rect);
        return;
    }
    DrawImage(dc, rect);
}

void CDiagramPicture::PrintPicture(CDC *dc, int mode, const CRect &rect) {
    const int p = objects::ZoomPercent(GetZoom());
    CRect shifted = rect;
    shifted.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
    DrawImage(dc, shifted);

    // The printer bitmap is written on every printer page, a system printer's too; only the
    // direct routes send it.
    const int width = objects::ScaleToPrinter(shifted.right, p) - objects::ScaleToPrinter(shifted.left, p);
    const int height = objects::ScaleToPrinter(shifted.bottom, p) - objects::ScaleToPrinter(shifted.top, p);
    const int x = objects::ScaleToPrinter(objects::ApplyMargin(shifted.left, objects::MarginRule::Clamp), p);
    const int y = objects::ApplyTopRule(objects::ScaleToPrinter(shifted.top, p));

    // The picture printed is the one shown: the held image, turned as it shows.
    const std::string path = platform::TempFile(platform::kTempImageBmp);
    std::string why;
    const bool written =
        !path.empty() && objects::WriteImageAsPrinterBmp(*m_image, width, height, path, &why);
    if (!IsDirectMode(mode))
        return;
    if (!written) {
        objects::ReportRefusal(L"그림을 프린터 그래픽으로 바꾸지 못해 인쇄하지 못했습니다.\r\n");
        return;
    }
    objects::SendGraphicFile(mode, x, y, path);
}
