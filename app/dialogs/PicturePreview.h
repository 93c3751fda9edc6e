// CPicturePreview: the picture box of the picture and QR code dialogs. It holds the picture
// it shows; the dialog window draws it stretched into the control, less 10 pixels left and
// right and 5 at the top and bottom.
#pragma once

#include "platform/DialogControls.h"
#include "platform/MfcString.h"
#include "platform/Raster.h"

class CDC;

class CPicturePreview {
public:
    explicit CPicturePreview(int controlId) : m_controlId(controlId) {}

    // Loads the file (by content). An empty path changes nothing; a file that does not load
    // leaves the picture shown before.
    void SetImagePath(const CString &path);
    CString GetImagePath() const { return m_path; }
    // Shows a picture the caller already holds (a QR code object's own symbol).
    void SetImage(platform::SharedRaster image) { m_image = std::move(image); }
    // Takes a rotation index and changes nothing: the preview shows the file as it is.
    void SetRotation(int) {}
    platform::SharedRaster GetImage() const { return m_image; }

    // The picture into the dialog's controls, for the window to draw.
    void Publish(platform::DialogControls &controls) const { controls[m_controlId].image = m_image; }
    // Draws into a client area as the window does.
    void Paint(CDC *dc, const CRect &client) const;

private:
    int m_controlId;
    CString m_path;
    platform::SharedRaster m_image;
};
