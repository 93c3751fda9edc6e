// The window of a dialog as a CWnd: the parent of windows placed on the dialog and the
// target of messages sent to it. A message the window itself does not handle reaches the
// dialog's own message map (CDialog::OnMessage), as an application message sent to a
// dialog's window reaches its handler.
#pragma once

#include "platform/Wnd.h"

class CDialog;

namespace platform {

class DialogFace : public CWnd {
public:
    explicit DialogFace(CDialog &dialog) : m_dialog(dialog) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDialog &m_dialog;
};

} // namespace platform
