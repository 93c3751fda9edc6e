/*
 * Lets the dialog's OnMessage answer each window message first; only messages it leaves unanswered
 * reach CWnd's own handling.
 */
#include "platform/DialogFace.h"

#include "platform/Dialog.h"

namespace platform {

LRESULT DialogFace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> answer = m_dialog.OnMessage(message, wParam, lParam))
        return *answer;
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace platform
