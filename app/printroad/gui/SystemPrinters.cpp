#include "app/printroad/gui/SystemPrinters.h"

#include <algorithm>
#include <string>

#include <cups/cups.h>

namespace app {

SystemPrinters ListSystemPrinters() {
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

PrinterMediaList ListPrinterMedia(const CString &printer) {
    // A driver may list many sizes; a list longer than this is cut, not taken whole.
    constexpr int kMaxMedia = 500;
    PrinterMediaList list;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t *dest = cupsGetDest(printer.ToUtf8().c_str(), nullptr, count, dests);
    cups_dinfo_t *info = dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
    if (info) {
        const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
        const int sizes = std::min(cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, flags), kMaxMedia);
        cups_size_t preferred{};
        const bool hasDefault =
            cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, flags, &preferred) != 0;
        for (int i = 0; i < sizes; ++i) {
            cups_size_t size{};
            if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, flags, &size) || size.width <= 0 ||
                size.length <= 0)
                continue;
            // Bordered and borderless forms of a size print on the same paper.
            const auto same = std::find_if(list.media.begin(), list.media.end(), [&](const PrinterMedia &m) {
                return m.width == size.width && m.length == size.length;
            });
            const int index = static_cast<int>(same - list.media.begin());
            if (same == list.media.end())
                list.media.push_back({size.media, size.width, size.length});
            if (hasDefault && std::string(size.media) == preferred.media)
                list.defaultIndex = index;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, dests);
    return list;
}

} // namespace app
