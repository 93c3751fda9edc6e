/*
 * Keeps one program-wide set of data-link hooks in a function-local static; the two forwarding
 * calls read it on every use, so hooks set later apply at once.
 */
#include "core/DataLinkHooks.h"

namespace core {
namespace {
DataLinkHooks &Hooks() {
    static DataLinkHooks hooks;
    return hooks;
}
} // namespace

void SetDataLinkHooks(DataLinkHooks hooks) {
    Hooks() = std::move(hooks);
}

CString ProcessPlaceholders(const CString &text) {
    const DataLinkHooks &h = Hooks();
    return h.processPlaceholders ? h.processPlaceholders(text) : text;
}

void CloseDataSource() {
    const DataLinkHooks &h = Hooks();
    if (h.closeDataSource)
        h.closeDataSource();
}

} // namespace core
