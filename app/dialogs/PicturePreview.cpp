/*
 * Loads the preview picture from a file and draws it into a client rectangle.
 */
#include "app/dialogs/PicturePreview.h"

#include "objects/PictureFiles.h"
#include "platform/DC.h"

void CPicturePreview::SetImagePath(const CString &path) {
    if (path.IsEmpty())
        return;
    // The path is stored even when loading fails, so GetImagePath can name a file other than the
    // one shown.
    m_path = path;
    if (platform::SharedRaster loaded = LoadPictureFile(path.ToUtf8().c_str()))
        m_image = std::move(loaded);
}

void CPicturePreview::Paint(CDC *dc, const CRect &client) const {
    if (!m_image || !dc)
        return;
    dc->StretchImage(*m_image, CRect(client.left + 10, client.top + 5, client.right - 10, client.bottom - 5));
}
