#include "app/SystemPrinters.h"

#include <cups/cups.h>

namespace app {

SystemPrinters ListSystemPrinters()
{
    SystemPrinters printers;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // Instances ("queue/instance") print on their queue; the list shows queues once.
        if (dests[i].instance)
            continue;
        if (dests[i].is_default)
            printers.defaultIndex = static_cast<int>(printers.names.size());
        printers.names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return printers;
}

} // namespace app
