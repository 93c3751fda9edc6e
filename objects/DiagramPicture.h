// CDiagramPicture: the label object that shows a picture file. The path is its data text;
// the picture is held decoded (shared with its copies), turned by its rotation. On the
// label printer it prints as a 1-bit graphic of its printed size.
#pragma once

#include "core/DiagramEntity.h"
#include "platform/Raster.h"

namespace objects {
struct PropertiesAccess;

// What a picture object stores of its own besides its file, in the order of its line.
struct PictureProperties {
    BOOL fixedRatio = FALSE;
    int rotation = 0; // quarter turns clockwise

    bool operator==(const PictureProperties &) const = default;
};
} // namespace objects

// What an object without a picture shows in its place (string 61451).
extern const wchar_t *const kImagePlaceholderText;

// Draws the image at the largest size that keeps its aspect ratio, from the rectangle's
// top-left corner (not centred). Nothing when the image is not valid.
void DrawImageFitted(const platform::Raster &image, CDC *dc, const CRect &rect);
// Fitted when the object keeps its ratio, else stretched over the whole rectangle.
void DrawImageInRect(const platform::Raster &image, CDC *dc, const CRect &rect, bool fixedRatio);

class CDiagramPicture : public CDiagramEntity {
public:
    CDiagramPicture();
    ~CDiagramPicture() override;

    void RefreshFromData() override;
    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

    // Stores the path and loads the picture it names; an empty path or a file that does
    // not load leaves no picture (never the previous one under the new name). The loaded
    // picture is unturned until SetRotation.
    void SetImageFile(CString path);
    CString GetImageFile() const { return GetData(); }
    // Quarter turns clockwise, 0-3. Kept even without a picture, so a missing file loses
    // nothing; the picture shown is the loaded one turned by it.
    void SetRotation(int quarterTurns);
    int GetRotation() const { return m_props.rotation; }
    void SetFixedRatio(BOOL fixed) { m_props.fixedRatio = fixed; }
    BOOL GetFixedRatio() const { return m_props.fixedRatio; }
    BOOL IsBitmapReady() const;

    // The picture as shown (turned); null without one.
    platform::SharedRaster GetImage() const { return m_image; }

private:
    friend struct objects::PropertiesAccess;

    void PrintPicture(CDC *dc, int mode, const CRect &rect);
    void DrawImage(CDC *dc, const CRect &rect) const;

    objects::PictureProperties m_props;
    platform::SharedRaster m_loaded; // as decoded, unturned
    platform::SharedRaster m_image;  // as shown
};
