/*
 * Tests the ZV_ exports against a scripted USB backend: the fixture installs a FakeUsbBackend
 * before each case and removes it after, so every export sees only the devices that case adds. The
 * cases cover finding printers (count, serial list, first open), moving bytes with their timeouts,
 * faults reported through result and errno, the life of handles (dead, reopened, shared,
 * unplugged, replaced backend), and null arguments or throwing systems. The expected results are 1
 * for success and 0 for failure. The fake's counters (opens, liveConnections, writes, Calls) show
 * what actually reached a device.
 */
#include "printerlink/zorvek/ZORVEK.h"

#include "peers/FakeUsbBackend.h"
#include "platform/TextCodec.h"
#include "printerlink/zorvek/Transport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using peers::FakeUsbBackend;
using platform::UsbStatus;
using namespace std::string_literals;

namespace {

class ZorvekTest : public ::testing::Test {
protected:
    // Every export called during the case talks to this fake; TearDown installs nullptr so nothing
    // opened here carries into the next case.
    void SetUp() override { zorvek::InstallBackend(fake); }
    void TearDown() override { zorvek::InstallBackend(nullptr); }

    // Index 0 is the first printer in serial order. EXPECT rather than ASSERT, so a failed open
    // hands back nullptr and the case carries on.
    HANDLE OpenFirst() {
        HANDLE h = nullptr;
        EXPECT_EQ(1, ZV_Open(0, &h));
        return h;
    }

    // The length comes from size(), not from a terminator, so embedded zero bytes are sent too.
    static int Write(HANDLE h, const std::string &text, DWORD *written = nullptr) {
        return ZV_WriteFile(h, text.data(), static_cast<DWORD>(text.size()), written, 0);
    }

    // Each case gets its own fake, so devices added in one case never show in another.
    std::shared_ptr<FakeUsbBackend> fake = std::make_shared<FakeUsbBackend>();
};

// The buffer is filled with 'x' first so a missing terminator shows as trailing x's instead of
// passing by chance on zeroed memory.
std::string SerialAt(int index) {
    char out[256];
    std::memset(out, 'x', sizeof out);
    // Expects 1 even for indices past the list or negative: those succeed with an empty string, as
    // the checks after the listing loop require.
    EXPECT_EQ(1, ZV_GetDeviceSerialList(index, out));
    return out;
}

// --- Finding printers -------------------------------------------------------------------

struct Attached {
    std::string serial;
    bool openable;
};

struct DiscoveryCase {
    const char *name;
    // Plug order is not list order: two_sorted_by_serial plugs TB0200 first yet lists TB0100
    // first.
    std::vector<Attached> attached; // in the order they are plugged in
    // Counts only printers that open: first_does_not_open attaches three and expects 2.
    int count;
    std::vector<std::string> serials; // ZV_GetDeviceSerialList 0, 1, …
    std::string opened;               // the printer ZV_Open takes; empty: none
};
void PrintTo(const DiscoveryCase &c, std::ostream *os) {
    *os << c.name;
}

class Discovery : public ZorvekTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(Discovery, CountSerialListAndFirstOpenAgree) {
    const auto &c = GetParam();
    for (const auto &a : c.attached)
        fake->AddDevice(a.serial, a.openable);

    // Starts at -1 so a count that is never written fails even the "none" case, which expects 0.
    int count = -1;
    EXPECT_EQ(1, ZV_GetDeviceCount(&count));
    EXPECT_EQ(c.count, count);

    for (size_t i = 0; i < c.serials.size(); ++i)
        EXPECT_EQ(c.serials[i], SerialAt(static_cast<int>(i))) << "index " << i;
    // One past the last listed index must give an empty string, not stale text.
    EXPECT_EQ("", SerialAt(static_cast<int>(c.serials.size())));
    EXPECT_EQ("", SerialAt(-1));

    // Counting and listing open the printers only to try them.
    for (const auto &a : c.attached)
        EXPECT_EQ(0, fake->Dev(a.serial).liveConnections) << a.serial;

    // An arbitrary non-null value; a failed open must leave the caller's handle exactly as it was.
    HANDLE sentinel = reinterpret_cast<HANDLE>(0x1234);
    HANDLE h = sentinel;
    if (c.opened.empty()) {
        EXPECT_EQ(0, ZV_Open(0, &h));
        EXPECT_EQ(sentinel, h);
        return;
    }
    ASSERT_EQ(1, ZV_Open(0, &h));
    // The write shows which printer index 0 reached: only the opened serial's fake may record the
    // bytes.
    ASSERT_EQ(1, Write(h, "PING\r\n"));
    for (const auto &a : c.attached)
        EXPECT_EQ(a.serial == c.opened ? "PING\r\n" : "", fake->WrittenText(a.serial)) << a.serial;
    EXPECT_EQ(1, ZV_Close(h));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Printers, Discovery,
    ::testing::Values(
        DiscoveryCase{"none", {}, 0, {}, ""},
        DiscoveryCase{"one", {{"TB0001", true}}, 1, {"TB0001"}, "TB0001"},
        DiscoveryCase{"two_sorted_by_serial", {{"TB0200", true}, {"TB0100", true}}, 2, {"TB0100", "TB0200"}, "TB0100"},
        DiscoveryCase{"first_does_not_open", {{"TB0100", false}, {"TB0200", true}, {"TB0300", true}}, 2, {"TB0200", "TB0300"}, "TB0200"},
        DiscoveryCase{"none_opens", {{"TB0100", false}}, 0, {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ZorvekTest, SerialListStopsAt255CharactersAndTerminates) {
    // 300 characters is longer than the export's output field.
    fake->AddDevice(std::string(300, 'S'));
    char out[300];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(1, ZV_GetDeviceSerialList(0, out));
    // The copy stops at 255 characters and adds a terminator; the 300-byte buffer keeps an
    // over-long copy in bounds.
    EXPECT_EQ(std::string(255, 'S'), std::string(out));
}

struct OpenExCase {
    const wchar_t *serial;
    // An empty string means ZV_OpenEx must fail and leave the handle untouched.
    const char *opened; // empty: the open fails
};
void PrintTo(const OpenExCase &c, std::ostream *os) {
    *os << platform::WideToUtf8(c.serial);
}

class OpenBySerial : public ZorvekTest, public ::testing::WithParamInterface<OpenExCase> {};

TEST_P(OpenBySerial, TakesOnlyTheExactSerial) {
    fake->AddDevice("TB0100");
    fake->AddDevice("TB0200");
    fake->AddDevice("TB0300", false);
    const auto &c = GetParam();

    HANDLE sentinel = reinterpret_cast<HANDLE>(0x1234);
    HANDLE h = sentinel;
    if (*c.opened == '\0') {
        EXPECT_EQ(0, ZV_OpenEx(c.serial, &h));
        EXPECT_EQ(sentinel, h);
        return;
    }
    ASSERT_EQ(1, ZV_OpenEx(c.serial, &h));
    ASSERT_EQ(1, Write(h, "X"));
    EXPECT_EQ("X", fake->WrittenText(c.opened));
    EXPECT_EQ(1, ZV_Close(h));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Serials, OpenBySerial,
    ::testing::Values(
        OpenExCase{L"TB0200", "TB0200"},
        OpenExCase{L"TB0100", "TB0100"},
        OpenExCase{L"tb0200", ""}, // letter case counts
        OpenExCase{L"TB020", ""}, // no prefix match
        OpenExCase{L"TB0300", ""}, // there but does not open
        OpenExCase{L"TB9999", ""}, // not attached
        OpenExCase{L"", "TB0100"}));
// clang-format on // no serial: the first

// --- Moving bytes -----------------------------------------------------------------------

TEST_F(ZorvekTest, WriteSendsEveryByteInOneBoundedTransfer) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    // Bytes of any value pass, 0x00 included.
    const std::string line = "A10,20,0,1,1,1,N,\"\xB0\xA1\x00\xFF\"\r\n"s;
    DWORD written = 0;
    EXPECT_EQ(1, Write(h, line, &written));
    EXPECT_EQ(line.size(), written);
    // The whole line goes out as one transfer, not split into pieces.
    ASSERT_EQ(1u, fake->Dev("TB0100").writes.size());
    EXPECT_EQ(line, fake->WrittenText("TB0100"));
    // One transfer means exactly one recorded write timeout, 5000.
    EXPECT_EQ(std::vector<unsigned>{5000u}, fake->Dev("TB0100").writeTimeouts);
}

TEST_F(ZorvekTest, ReadDeliversOneReplyInABoundedTransfer) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    // A short reply ends at its short packet; one that fills its last packet exactly is
    // still the whole reply when the transfer times out with it.
    const std::string replies[] = {
        // clang-format off
        std::string("\x10\x00OK", 4),
        std::string(64, 'S'),
        std::string(128, 'T'),
        std::string(65, 'U'),
        // clang-format on
    };
    for (const std::string &reply : replies) {
        SCOPED_TRACE(reply.size());
        fake->QueueReply("TB0100", reply);
        char buf[1024] = {};
        DWORD got = 0;
        EXPECT_EQ(1, ZV_ReadFile(h, buf, sizeof buf, &got, 0));
        EXPECT_EQ(reply.size(), got);
        EXPECT_EQ(reply, std::string(buf, got));
    }
    // Four replies, four transfers, each made with a read timeout of 1000.
    EXPECT_EQ(std::vector<unsigned>(std::size(replies), 1000u), fake->Dev("TB0100").readTimeouts);
}

struct WriteFault {
    const char *name;
    UsbStatus status;
    size_t through; // bytes the device took before the fault
    int error;      // errno after the failed write
};
void PrintTo(const WriteFault &c, std::ostream *os) {
    *os << c.name;
}

class WriteFaults : public ZorvekTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaults, AnythingButAWholeTransferFails) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    const auto &f = GetParam();
    // The next write transfer ends with status after the device has taken `through` bytes; "short"
    // shows that even an Ok status fails when fewer bytes are taken than sent.
    fake->FailNextWrite("TB0100", f.status, f.through);
    // written and errno are preset so the checks see only what the export sets: written must
    // report the bytes taken even though the write failed.
    DWORD written = 12345;
    errno = 0;
    EXPECT_EQ(0, Write(h, "0123456789", &written));
    EXPECT_EQ(errno, f.error);
    EXPECT_EQ(f.through, written);
    // The fault was one transfer's; the link carries on unless the device is gone.
    EXPECT_EQ(f.status == UsbStatus::Disconnected ? 0 : 1, Write(h, "AB"));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaults,
                         ::testing::Values(WriteFault{"short", UsbStatus::Ok, 3, EIO},
                                           WriteFault{"nothing_taken", UsbStatus::Ok, 0, EIO},
                                           WriteFault{"error", UsbStatus::Error, 0, EIO},
                                           WriteFault{"timeout_part_way", UsbStatus::Timeout, 7, ETIMEDOUT},
                                           WriteFault{"timeout", UsbStatus::Timeout, 0, ETIMEDOUT},
                                           WriteFault{"disconnect", UsbStatus::Disconnected, 0, ENODEV}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadFault {
    const char *name;
    UsbStatus status; // Ok: no fault injected, the reply script decides
    std::string reply;
};
void PrintTo(const ReadFault &c, std::ostream *os) {
    *os << c.name;
}

class ReadFaults : public ZorvekTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(ReadFaults, FailedOrUnansweredReadReportsFailure) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    const auto &f = GetParam();
    // Ok with an empty reply queues nothing, so the read gets no answer; reply_beyond_buffer
    // queues 17 bytes for a 16-byte buffer, which must fail too.
    if (f.status != UsbStatus::Ok)
        fake->FailNextRead("TB0100", f.status);
    else if (!f.reply.empty())
        fake->QueueReply("TB0100", f.reply);
    char buf[16] = {};
    // Every failed read on a live handle must reset the count to 0.
    DWORD got = 99;
    EXPECT_EQ(0, ZV_ReadFile(h, buf, sizeof buf, &got, 0));
    EXPECT_EQ(0u, got);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaults,
    ::testing::Values(
        ReadFault{"no_answer_times_out", UsbStatus::Ok, ""},
        ReadFault{"reply_beyond_buffer", UsbStatus::Ok, std::string(17, 'R')},
        ReadFault{"error", UsbStatus::Error, ""},
        ReadFault{"timeout", UsbStatus::Timeout, ""},
        ReadFault{"disconnect", UsbStatus::Disconnected, ""}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// --- Handles ------------------------------------------------------------------------------

// Every way of holding a handle that is not live: each export refuses it without touching
// the device.
struct DeadHandle {
    const char *name;
    // A function rather than a value, because the "closed" handle exists only after the case has
    // opened and closed a printer.
    HANDLE (*make)(); // made after one printer has been opened and closed
};
void PrintTo(const DeadHandle &c, std::ostream *os) {
    *os << c.name;
}

// Global because the table's lambdas capture nothing; it is set before make() is called.
HANDLE g_closed = nullptr;

class DeadHandles : public ZorvekTest, public ::testing::WithParamInterface<DeadHandle> {};

TEST_P(DeadHandles, AreRefusedWithoutAnyTransfer) {
    fake->AddDevice("TB0100");
    g_closed = OpenFirst();
    ASSERT_EQ(1, ZV_Close(g_closed));
    HANDLE h = GetParam().make();
    // Any backend call after this snapshot would mean an export touched the device.
    int callsBefore = fake->Calls();

    char buf[8] = {};
    DWORD n = 77;
    EXPECT_EQ(0, ZV_WriteFile(h, "P1\r\n", 4, &n, 0));
    EXPECT_EQ(0, ZV_ReadFile(h, buf, sizeof buf, &n, 0));
    // A dead handle leaves the count pointer untouched, unlike a failed read on a live handle,
    // which sets it to 0.
    EXPECT_EQ(77u, n);
    EXPECT_EQ(0, ZV_Close(h));
    EXPECT_EQ(callsBefore, fake->Calls());
    EXPECT_TRUE(fake->Dev("TB0100").writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Handles, DeadHandles,
    ::testing::Values(DeadHandle{"null", [] { return HANDLE{}; }},
                      DeadHandle{"invalid", [] { return INVALID_HANDLE_VALUE; }},
                      DeadHandle{"never_given", [] { return reinterpret_cast<HANDLE>(0xDEAD0); }},
                      DeadHandle{"closed", [] { return g_closed; }},
                      DeadHandle{"pointer_to_data", [] { return reinterpret_cast<HANDLE>(&g_closed); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZorvekTest, CloseTwiceAndCommandAfterClose) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    EXPECT_EQ(1, ZV_Close(h));
    // One close releases the device; the second close and the write after it are refused, and the
    // library then holds no handle.
    EXPECT_EQ(0, fake->Dev("TB0100").liveConnections);
    EXPECT_EQ(0, ZV_Close(h));
    EXPECT_EQ(0, Write(h, "P1\r\n"));
    EXPECT_TRUE(fake->Dev("TB0100").writes.empty());
    EXPECT_EQ(0u, zorvek::LiveHandleCount());
}

TEST_F(ZorvekTest, ReopenGivesAFreshHandleAndTheOldOneStaysDead) {
    fake->AddDevice("TB0100");
    HANDLE first = OpenFirst();
    ASSERT_EQ(1, ZV_Close(first));
    HANDLE second = OpenFirst();
    // The new handle's value differs, so the stale one cannot reach the new link.
    EXPECT_NE(first, second);
    EXPECT_EQ(0, Write(first, "OLD"));
    EXPECT_EQ(1, Write(second, "NEW"));
    EXPECT_EQ("NEW", fake->WrittenText("TB0100"));
    // The first close released the device, so opening again opens it a second time.
    EXPECT_EQ(2, fake->Dev("TB0100").opens);
    EXPECT_EQ(1, ZV_Close(second));
}

TEST_F(ZorvekTest, OpenTwiceSharesTheDeviceUntilTheLastClose) {
    fake->AddDevice("TB0100");
    HANDLE a = OpenFirst();
    HANDLE b = nullptr;
    ASSERT_EQ(1, ZV_OpenEx(L"TB0100", &b));
    EXPECT_NE(a, b);
    // Both handles share one open of the device.
    EXPECT_EQ(1, fake->Dev("TB0100").opens); // the interface is claimed once
    int count = 0;
    // Counting tries to open each printer; one already held must still count and list.
    EXPECT_EQ(1, ZV_GetDeviceCount(&count)); // a printer we hold still counts
    EXPECT_EQ(1, count);
    EXPECT_EQ("TB0100", SerialAt(0));

    EXPECT_EQ(1, Write(a, "A"));
    EXPECT_EQ(1, ZV_Close(a));
    // The device stays open while b remains.
    EXPECT_EQ(1, fake->Dev("TB0100").liveConnections);
    EXPECT_EQ(1, Write(b, "B"));
    EXPECT_EQ(1, ZV_Close(b));
    EXPECT_EQ(0, fake->Dev("TB0100").liveConnections);
    EXPECT_EQ("AB", fake->WrittenText("TB0100"));
}

TEST_F(ZorvekTest, AfterUnplugTheReplugGetsAFreshLink) {
    fake->AddDevice("TB0100");
    HANDLE old = OpenFirst();
    fake->Unplug("TB0100");
    // After an unplug, the held handle fails, the printer no longer counts and nothing opens.
    EXPECT_EQ(0, Write(old, "LOST"));
    int count = -1;
    EXPECT_EQ(1, ZV_GetDeviceCount(&count));
    EXPECT_EQ(0, count);
    HANDLE none = nullptr;
    EXPECT_EQ(0, ZV_Open(0, &none));

    // The caller never closed the old handle; the printer comes back all the same.
    fake->Replug("TB0100");
    HANDLE fresh = OpenFirst();
    EXPECT_EQ(1, Write(fresh, "BACK"));
    EXPECT_EQ(0, Write(old, "STILL LOST"));
    EXPECT_EQ("BACK", fake->WrittenText("TB0100"));
    // The dead handle still closes with 1, and closing it leaves the fresh link to its own close.
    EXPECT_EQ(1, ZV_Close(old));
    EXPECT_EQ(1, ZV_Close(fresh));
    EXPECT_EQ(0, fake->Dev("TB0100").liveConnections);
}

TEST_F(ZorvekTest, InstallingABackendClosesEveryHandle) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    // Replacing the backend closes the old backend's connections, after which h is refused even by
    // ZV_Close.
    zorvek::InstallBackend(std::make_shared<FakeUsbBackend>());
    EXPECT_EQ(0, fake->Dev("TB0100").liveConnections);
    EXPECT_EQ(0, Write(h, "X"));
    EXPECT_EQ(0, ZV_Close(h));
}

// --- Caller mistakes and failing systems ----------------------------------------------------

TEST_F(ZorvekTest, NullArgumentsAreRefused) {
    fake->AddDevice("TB0100");
    HANDLE h = OpenFirst();
    EXPECT_EQ(0, ZV_GetDeviceCount(nullptr));
    EXPECT_EQ(0, ZV_GetDeviceSerialList(0, nullptr));
    EXPECT_EQ(0, ZV_Open(0, nullptr));
    EXPECT_EQ(0, ZV_OpenEx(nullptr, &h));
    EXPECT_EQ(0, ZV_OpenEx(L"TB0100", nullptr));
    EXPECT_EQ(0, ZV_WriteFile(h, nullptr, 4, nullptr, 0));
    EXPECT_EQ(0, ZV_ReadFile(h, nullptr, 4, nullptr, 0));
    EXPECT_TRUE(fake->Dev("TB0100").writes.empty());
    // None of the refused calls wrote anything; the handle from OpenFirst is still the only live
    // one, so the null-output ZV_OpenEx leaked none.
    EXPECT_EQ(1u, zorvek::LiveHandleCount());

    // The count pointers are optional.
    fake->QueueReply("TB0100", "S");
    char c = 0;
    EXPECT_EQ(1, ZV_WriteFile(h, "^S\r\n", 4, nullptr, 0));
    EXPECT_EQ(1, ZV_ReadFile(h, &c, 1, nullptr, 0));
    EXPECT_EQ('S', c);
    EXPECT_EQ(1, ZV_Close(h));
}

// A system that fails in a way the library does not expect must still end in a result code.
class ThrowingBackend : public platform::UsbBackend {
public:
    // Enumerate and Open both throw, so every export that looks for or opens a device meets an
    // exception.
    std::vector<platform::UsbDeviceInfo> Enumerate() override { throw std::bad_alloc(); }
    std::unique_ptr<platform::UsbConnection> Open(const platform::UsbDeviceInfo &) override {
        throw std::runtime_error("usb");
    }
};

TEST_F(ZorvekTest, NoExceptionLeavesAnExport) {
    zorvek::InstallBackend(std::make_shared<ThrowingBackend>());
    int count = 5;
    char out[256] = "keep";
    HANDLE h = nullptr;
    EXPECT_EQ(0, ZV_GetDeviceCount(&count));
    EXPECT_EQ(0, ZV_GetDeviceSerialList(0, out));
    EXPECT_EQ(0, ZV_Open(0, &h));
    EXPECT_EQ(0, ZV_OpenEx(L"TB0100", &h));
    // h started null and must stay null after both failed opens.
    EXPECT_EQ(nullptr, h);
}

} // namespace
