/*
 * Keeps one process-wide wait-box maker in a function-local static; installing a maker answers the
 * one it replaces, and making a box without a maker answers null.
 */
#include "datasource/WaitBox.h"

#include <utility>

namespace datasource {

namespace {
WaitBoxMaker &MakerSlot() {
    static WaitBoxMaker maker;
    return maker;
}
} // namespace

WaitBoxMaker SetWaitBoxMaker(WaitBoxMaker maker) {
    return std::exchange(MakerSlot(), std::move(maker));
}

IWaitBox *MakeWaitBox(CWnd *owner, std::function<void()> onEnded) {
    return MakerSlot() ? MakerSlot()(owner, std::move(onEnded)) : nullptr;
}

} // namespace datasource
