// What the label core asks of the data source without depending on it: the text an
// object shows for its content, and closing the source with the document. The program
// passes the data-link functions in at start; until then content shows as written and
// there is nothing to close.
#pragma once

#include <functional>

#include "platform/MfcString.h"

namespace core {

struct DataLinkHooks {
    std::function<CString(const CString &)> processPlaceholders;
    std::function<void()> closeDataSource;
};

// Replaces both hooks; an empty member falls back to the default.
void SetDataLinkHooks(DataLinkHooks hooks);

CString ProcessPlaceholders(const CString &text);
void CloseDataSource();

} // namespace core
