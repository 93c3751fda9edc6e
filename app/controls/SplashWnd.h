// COXSplashWnd: the start-up splash window, its bitmap with the build line written over it.
// Nothing in the program shows a splash window.
#pragma once

#include "platform/DC.h"
#include "platform/MfcString.h"
#include "platform/Raster.h"
#include "platform/Wnd.h"

class COXSplashWnd : public CWnd {
public:
    COXSplashWnd() = default;

    void SetSplashImage(platform::Raster image) { m_image = std::move(image); }
    const platform::Raster &GetSplashImage() const { return m_image; }

    // "Build Version : " and the build date in the compiler's form ("Nov  1 2017").
    static CString BuildLine();

protected:
    void OnPaint(CDC *dc) override;

private:
    platform::Raster m_image;
};
