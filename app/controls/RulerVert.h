// CRulerVert: the ruler down the left side of the editing window. Its labels are written
// horizontally.
#pragma once

#include "app/controls/Ruler.h"

class CRulerVert : public app::Ruler {
public:
    CRulerVert() : Ruler(false) {}

protected:
    void DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) override;
    void DrawMarker(CDC *dc, CRect rect) override;
};
