// CRulerHorz: the ruler along the top of the editing window.
#pragma once

#include "app/controls/Ruler.h"

class CRulerHorz : public app::Ruler {
public:
    CRulerHorz() : Ruler(true) {}

protected:
    void DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) override;
    void DrawMarker(CDC *dc, CRect rect) override;
};
