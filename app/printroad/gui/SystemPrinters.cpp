#include "app/printroad/gui/SystemPrinters.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <cups/cups.h>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// One connection to the print service, every wait on it ending at one deadline. CUPS's own
// connection waits for an answer as long as the service keeps the connection open (minutes
// in all, with its retries), and the windows wait with it.
class ServiceConnection {
public:
    ServiceConnection() : m_deadline(Clock::now() + std::chrono::seconds(kPrintServiceSeconds)) {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kPrintServiceSeconds * 1000, nullptr);
        // A wait for an answer asks every quarter second whether to go on.
        if (m_http)
            httpSetTimeout(m_http, 0.25, &ServiceConnection::KeepWaiting, this);
    }
    ~ServiceConnection() {
        if (m_http)
            httpClose(m_http);
    }
    ServiceConnection(const ServiceConnection &) = delete;
    ServiceConnection &operator=(const ServiceConnection &) = delete;

    // Null when no service took the connection: never CUPS's own default connection.
    http_t *Get() const { return m_http; }
    // Whether a question may still be asked.
    bool Open() const { return m_http && !m_late; }
    PrintService State() const {
        return !m_http ? PrintService::Unreachable : m_late ? PrintService::Silent : PrintService::Answered;
    }

private:
    static int KeepWaiting(http_t *, void *self) {
        auto *connection = static_cast<ServiceConnection *>(self);
        if (Clock::now() < connection->m_deadline)
            return 1;
        connection->m_late = true;
        return 0;
    }

    Clock::time_point m_deadline;
    http_t *m_http = nullptr;
    bool m_late = false;
};

// The destinations the service lists, freed with the list.
struct Destinations {
    explicit Destinations(const ServiceConnection &service) {
        if (service.Open())
            count = cupsGetDests2(service.Get(), &dests);
    }
    ~Destinations() { cupsFreeDests(count, dests); }
    Destinations(const Destinations &) = delete;
    Destinations &operator=(const Destinations &) = delete;

    cups_dest_t *dests = nullptr;
    int count = 0;
};

} // namespace

SystemPrinters ListSystemPrinters() {
    SystemPrinters printers;
    const ServiceConnection service;
    const Destinations list(service);
    printers.service = service.State();
    if (printers.service != PrintService::Answered)
        return printers;
    for (int i = 0; i < list.count; ++i) {
        const cups_dest_t &dest = list.dests[i];
        // Instances ("queue/instance") print on their queue; the list shows queues once.
        if (dest.instance)
            continue;
        if (dest.is_default)
            printers.defaultIndex = static_cast<int>(printers.names.size());
        printers.names.emplace_back(dest.name);
    }
    return printers;
}

std::optional<CString> MissingPrinterReason(const CString &printer, const SystemPrinters &printers) {
    const bool listed =
        std::find(printers.names.begin(), printers.names.end(), printer) != printers.names.end();
    if (!printer.IsEmpty() && listed)
        return std::nullopt;
    CString why = printer.IsEmpty() ? CString(L"시스템 프린터가 없습니다.\r\n")
                                    : FormatString(L"프린터 %s 을(를) 찾지 못했습니다.\r\n", printer.c_str());
    switch (printers.service) {
    case PrintService::Unreachable:
        why += L"인쇄 서비스(CUPS)에 연결할 수 없습니다.\r\n";
        break;
    case PrintService::Silent:
        why += FormatString(L"인쇄 서비스(CUPS)가 %d초 안에 응답하지 않았습니다.\r\n", kPrintServiceSeconds);
        break;
    case PrintService::Answered:
        why += printers.names.empty()
                   ? L"시스템에 설치된 프린터가 없습니다.\r\n"
                   : L"그 프린터는 시스템에 없습니다. 인쇄 창에서 다른 프린터를 고르십시오.\r\n";
        break;
    }
    if (printers.names.empty())
        why += L"프린터를 설치하거나, 라벨 프린터라면 인쇄 창의 인쇄 모드에서 시리얼포트 사용이나 USB포트 "
               L"사용을 고르십시오.\r\n";
    return why;
}

PrinterMediaList ListPrinterMedia(const CString &printer) {
    // A driver may list many sizes; a list longer than this is cut, not taken whole.
    constexpr int kMaxMedia = 500;
    PrinterMediaList list;
    const ServiceConnection service;
    const Destinations all(service);
    cups_dest_t *dest = cupsGetDest(printer.ToUtf8().c_str(), nullptr, all.count, all.dests);
    cups_dinfo_t *info = dest && service.Open() ? cupsCopyDestInfo(service.Get(), dest) : nullptr;
    if (info && service.Open()) {
        http_t *http = service.Get();
        const unsigned flags = CUPS_MEDIA_FLAGS_DEFAULT;
        const int sizes = std::min(cupsGetDestMediaCount(http, dest, info, flags), kMaxMedia);
        cups_size_t preferred{};
        const bool hasDefault = cupsGetDestMediaDefault(http, dest, info, flags, &preferred) != 0;
        for (int i = 0; i < sizes && service.Open(); ++i) {
            cups_size_t size{};
            if (!cupsGetDestMediaByIndex(http, dest, info, i, flags, &size) || size.width <= 0 ||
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
    }
    if (info)
        cupsFreeDestInfo(info);
    return list;
}

} // namespace app
