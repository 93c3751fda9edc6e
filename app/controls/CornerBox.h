// CCornerBox: the raised square where the two rulers meet.
#pragma once

#include "platform/Wnd.h"

class CCornerBox : public CWnd {
public:
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

protected:
    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

private:
    int m_mode = 1;
};
