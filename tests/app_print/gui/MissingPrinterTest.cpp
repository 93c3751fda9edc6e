// A system-printer job whose printer is not there ends before the toolkit's print call (which
// waits for such a printer without end) with the reason in its report: no printer, a printer
// the system does not have, a print service that is not there or that takes the connection
// and never answers. Every question to the print service is answered within its bound.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "WxTestEnvironment.h"
#include "app/printroad/gui/DriverPrint.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "tests/support/JobFixture.h"

namespace {

namespace fs = std::filesystem;

// The print service this thread asks for the test's time: the machine's own, a socket
// nobody serves, or one that takes connections and never answers (it listens and accepts
// none).
class StandInService {
public:
    enum Kind { Machine, Nobody, Silent };
    StandInService(Kind kind, const fs::path &folder) {
        if (kind == Machine)
            return;
        m_path = (folder / "cups.sock").string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_path.size() >= sizeof address.sun_path) {
            ADD_FAILURE() << "socket path too long: " << m_path;
            m_path.clear();
            return;
        }
        std::strcpy(address.sun_path, m_path.c_str());
        if (kind == Silent) {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            EXPECT_EQ(::listen(m_socket, 64), 0);
        }
        cupsSetServer(m_path.c_str());
    }
    ~StandInService() {
        if (m_path.empty())
            return;
        cupsSetServer(nullptr); // back to the machine's
        if (m_socket >= 0)
            ::close(m_socket);
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

private:
    std::string m_path;
    int m_socket = -1;
};

class MissingPrinterTest : public JobTest {};

TEST_F(MissingPrinterTest, AJobForAPrinterThatIsNotThereEndsWithTheReasonAndPrintsNothing) {
    const std::string gone = "tabrino-gone-" + std::to_string(::getpid());
    const struct {
        const char *what;
        StandInService::Kind service;
        std::string printer;
        std::optional<app::PrintService> answer; // of the stand-in
        std::string reason;                      // the report's first lines
    } cases[] = {
        {"the machine's service, a printer it does not have", StandInService::Machine, gone, std::nullopt,
         "프린터 " + gone + " 을(를) 찾지 못했습니다.\r\n"},
        {"no print service, no printer listed", StandInService::Nobody, "", app::PrintService::Unreachable,
         "시스템 프린터가 없습니다.\r\n인쇄 서비스(CUPS)에 연결할 수 없습니다.\r\n"},
        {"no print service, the printer chosen before", StandInService::Nobody, "TabrinoPDF",
         app::PrintService::Unreachable,
         "프린터 TabrinoPDF 을(를) 찾지 못했습니다.\r\n인쇄 서비스(CUPS)에 연결할 수 없습니다.\r\n"},
        {"a print service that never answers", StandInService::Silent, "TabrinoPDF",
         app::PrintService::Silent,
         "프린터 TabrinoPDF 을(를) 찾지 못했습니다.\r\n인쇄 서비스(CUPS)가 5초 안에 응답하지 "
         "않았습니다.\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const StandInService service(c.service, m_home);
        if (c.answer) {
            const app::SystemPrinters printers = app::ListSystemPrinters();
            EXPECT_EQ(printers.service, *c.answer);
            EXPECT_TRUE(printers.names.empty());
            // The print setup's paper list asks the same service.
            EXPECT_TRUE(app::ListPrinterMedia(CString(c.printer)).media.empty());
        }

        progress = {};
        app::DriverJob job;
        job.printer = CString(c.printer);
        job.records = {1, 2};
        job.title = L"라벨1.LID";
        auto draw = [](wxDC &) { ADD_FAILURE() << "a page was drawn"; };
        EXPECT_EQ(app::DriverPrintJob(progress, draw, nullptr).Run(job), app::JobOutcome::Failed);
        // No record began: the report never says a job started or a page went.
        EXPECT_EQ(progress.records, 0);
        EXPECT_EQ(progress.everything.rfind(c.reason, 0), 0u) << progress.everything;
        EXPECT_TRUE(progress.everything.ends_with("인쇄를 마치지 못했습니다.\r\n")) << progress.everything;
        EXPECT_EQ(progress.everything.find("Start Job"), std::string::npos) << progress.everything;
    }
}

} // namespace
