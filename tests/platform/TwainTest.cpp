// The scanner class over a scripted source manager: its states, the manager calls each step
// makes, the transfer-count fallback and the end of the transfer loop.
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeTwainManager.h"
#include "platform/Twain.h"

namespace {

// Scripts the virtual hooks that the scanner calls during a transfer: DecideTransfer answers from
// a queue, AllowSourceClose answers from a flag, and ReceiveImage records each image that arrives.
class TestTwain : public CTwain {
public:
    using CTwain::CTwain;
    std::deque<int> decisions; // answers of DecideTransfer, then 0
    std::vector<int> received; // first byte and width of each image
    BOOL allowClose = TRUE;

    int DecideTransfer(const TW_IMAGEINFO &) override {
        if (decisions.empty())
            return 0;
        const int d = decisions.front();
        decisions.pop_front();
        return d;
    }
    BOOL AllowSourceClose() override { return allowClose; }
    void ReceiveImage(TW_HANDLE image, const TW_IMAGEINFO &info) override {
        const auto *bytes = static_cast<const uint8_t *>(GlobalLock(image));
        ASSERT_NE(bytes, nullptr);
        // Packs the first pixel byte and the width into one number, so an image with first byte 2
        // and width 101 is recorded as 2101, the form the transfer-loop table expects.
        received.push_back(bytes[0] * 1000 + info.ImageWidth);
        GlobalUnlock(image);
    }
};

// Each test gets a fresh shared state and a loader that counts its loads and hands the scanner a
// fake manager over that state, so a test can script answers and then read back the calls that
// were made.
class TwainTest : public testing::Test {
protected:
    void SetUp() override {
        state = std::make_shared<FakeTwainState>();
        // The lambda reads state through this when it is called, so a test that replaces state, as
        // the transfer-loop table does, has later loads use the new state.
        platform::SetTwainManagerLoader([this] {
            ++loads;
            return std::make_unique<FakeTwainManager>(state);
        });
        // The parent window must exist before a scanner is built on it; a scanner without a valid
        // window loads nothing.
        ASSERT_TRUE(parent.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), nullptr, 0));
    }
    // Clearing the loader keeps the fixture's lambda, which holds this, from being called after
    // the fixture is gone.
    void TearDown() override { platform::SetTwainManagerLoader({}); }

    // A scanner with its source open and enabled, ready for window messages.
    std::unique_ptr<TestTwain> EnabledScanner() {
        auto twain = std::make_unique<TestTwain>(&parent);
        // StartAcquisition opens the source, sets the count and enables the source in one call, as
        // the trace in the states test shows.
        EXPECT_TRUE(twain->StartAcquisition(-1));
        EXPECT_TRUE(twain->IsScanSourceEnabled());
        return twain;
    }
    // Only hwnd and message are filled in, with the message addressed to the parent window.
    MSG Message(UINT message) const {
        MSG msg;
        msg.hwnd = const_cast<CWnd *>(&parent);
        msg.message = message;
        return msg;
    }

    std::shared_ptr<FakeTwainState> state;
    int loads = 0;
    CWnd parent;
};

} // namespace

// Built with no window, the scanner never calls the loader, every operation returns false and the
// last return code is TWRC_FAILURE.
TEST_F(TwainTest, WithoutAWindowNothingLoadsAndEveryCallFails) {
    TestTwain twain;
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(twain.IsManagerLoaded());
    EXPECT_FALSE(twain.ChooseSource());
    EXPECT_FALSE(twain.OpenScanSource());
    EXPECT_FALSE(twain.StartAcquisition(1));
    EXPECT_FALSE(twain.EnableScanSource(TRUE));
    EXPECT_FALSE(twain.HandleWindowMessage(Message(0x200)));
    EXPECT_EQ(twain.GetLastReturnCode(), TWRC_FAILURE);

    // A handle that is not a window: refused, and the identity stays cleared.
    CWnd notCreated;
    twain.FillAppIdentity();
    EXPECT_FALSE(twain.LoadSourceManager(&notCreated));
    const TW_IDENTITY empty{};
    EXPECT_EQ(std::memcmp(&twain.GetAppIdentity(), &empty, sizeof empty), 0);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(state->calls.empty());
}

// With an empty loader the manager cannot load, so no later step can succeed.
TEST_F(TwainTest, TheSystemHasNoManagerSoEveryCallFails) {
    platform::SetTwainManagerLoader({});
    TestTwain twain(&parent);
    EXPECT_FALSE(twain.IsManagerLoaded());
    EXPECT_FALSE(twain.ChooseSource());
    EXPECT_FALSE(twain.StartAcquisition(1));
    EXPECT_EQ(twain.GetLastReturnCode(), TWRC_FAILURE);
}

TEST_F(TwainTest, StatesStepDownAndCloseBackInOrder) {
    {
        TestTwain twain(&parent);
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(twain.IsManagerOpen());
        EXPECT_FALSE(twain.IsScanSourceOpen());
        EXPECT_EQ(twain.GetAppIdentity().ProtocolMinor, 8);
        EXPECT_STREQ(twain.GetAppIdentity().ProductFamily, "Generic");
        EXPECT_STREQ(twain.GetAppIdentity().Version.Info, "3.5");
        EXPECT_TRUE(twain.LoadSourceManager(&parent)); // loaded already: nothing new
        EXPECT_EQ(loads, 1);

        EXPECT_TRUE(twain.ChooseSource());
        EXPECT_EQ(TW_UINT32(twain.GetSourceIdentity().Id), 8u); // the user's choice replaced the default

        // modalUI makes the fake report a modal interface on enable, which IsModalInterface then
        // reflects.
        state->modalUI = TRUE;
        EXPECT_TRUE(twain.StartAcquisition(3));
        EXPECT_TRUE(twain.IsScanSourceOpen());
        EXPECT_TRUE(twain.IsScanSourceEnabled());
        EXPECT_TRUE(twain.IsModalInterface());
        EXPECT_EQ(twain.GetTransferCount(), 3);
        // StartAcquisition sets the transfer count exactly once, as a signed 16-bit item holding
        // 3.
        ASSERT_EQ(state->setValues.size(), 1u);
        EXPECT_EQ(state->setValues[0].ItemType, TWTY_INT16);
        EXPECT_EQ(TW_UINT32(state->setValues[0].Item), 3u);

        // Enabling twice asks nothing of the manager.
        const size_t before = state->calls.size();
        EXPECT_FALSE(twain.EnableScanSource(TRUE));
        EXPECT_EQ(state->calls.size(), before);
        // The trace lists the steps in order: open the manager, get the default source, let the
        // user select one, open it, set the capability and enable it.
        EXPECT_EQ(state->Trace(), "opendsm default select open capset enable");
    }
    // The destructor walks back up.
    EXPECT_EQ(state->Trace(), "opendsm default select open capset enable disable close closedsm");
    // Capability and user-interface calls must go to the source and every other call to the
    // manager; status queries are left out of this check.
    for (const auto &call : state->calls) {
        const bool sourceCall = call.dat == DAT_CAPABILITY || call.dat == DAT_USERINTERFACE;
        if (call.dat != DAT_STATUS) {
            EXPECT_EQ(call.toSource, sourceCall) << call.dat << "/" << call.msg;
        }
    }
}

// A failed MSG_OPENDSM leaves the manager loaded but not open, keeps the condition code the fake
// reports, and makes opening a source fail without any further manager call.
TEST_F(TwainTest, AManagerThatWillNotOpenStillLoads) {
    state->answers[{DAT_PARENT, MSG_OPENDSM}] = TWRC_FAILURE;
    state->conditionCode = 9;
    TestTwain twain(&parent);
    EXPECT_TRUE(twain.IsManagerLoaded());
    EXPECT_FALSE(twain.IsManagerOpen());
    EXPECT_EQ(twain.GetLastReturnCode(), TWRC_FAILURE);
    EXPECT_EQ(twain.GetStatus().ConditionCode, 9);
    EXPECT_FALSE(twain.OpenScanSource());
    EXPECT_EQ(state->Trace(), "opendsm");
}

// A failed enable still records the modal answer; a later enable with modalUI false clears it, and
// a failed disable leaves the source enabled.
TEST_F(TwainTest, EnablingThatFailsLeavesTheSourceDisabledWithAModalInterface) {
    TestTwain twain(&parent);
    ASSERT_TRUE(twain.OpenScanSource());
    state->answers[{DAT_USERINTERFACE, MSG_ENABLEDS}] = TWRC_FAILURE;
    EXPECT_FALSE(twain.EnableScanSource(FALSE));
    EXPECT_FALSE(twain.IsScanSourceEnabled());
    EXPECT_TRUE(twain.IsModalInterface());
    state->answers.clear();
    state->modalUI = FALSE;
    EXPECT_TRUE(twain.EnableScanSource(FALSE));
    EXPECT_FALSE(twain.IsModalInterface());
    state->answers[{DAT_USERINTERFACE, MSG_DISABLEDS}] = TWRC_FAILURE;
    EXPECT_FALSE(twain.DisableScanSource());
    EXPECT_TRUE(twain.IsScanSourceEnabled());
}

TEST_F(TwainTest, TransferCountFallsBackToTheSourcesOwnCount) {
    TestTwain twain(&parent);
    ASSERT_TRUE(twain.OpenScanSource());
    // The signed count is refused with CHECKSTATUS; the source's own count goes back unsigned.
    state->setAnswers = {TWRC_CHECKSTATUS};
    // Only the low 16 bits of the source's current value become the count: 0x0001FFFE gives
    // 0xFFFE.
    state->currentItem = 0x0001FFFE;
    EXPECT_TRUE(twain.SetTransferCount(-1));
    ASSERT_EQ(state->setValues.size(), 2u);
    EXPECT_EQ(state->setValues[0].ItemType, TWTY_INT16);
    EXPECT_EQ(TW_UINT32(state->setValues[0].Item), 0xFFFFFFFFu); // -1 widened with its sign
    EXPECT_EQ(state->setValues[1].ItemType, TWTY_UINT16);
    EXPECT_EQ(TW_UINT32(state->setValues[1].Item), 0xFFFEu);
    EXPECT_EQ(twain.GetTransferCount(), 0xFFFE);

    // Any other refusal fails without asking for the current count.
    const size_t queries = state->Count(DAT_CAPABILITY, MSG_GET);
    state->setAnswers = {TWRC_FAILURE};
    EXPECT_FALSE(twain.SetTransferCount(4));
    EXPECT_EQ(state->Count(DAT_CAPABILITY, MSG_GET), queries);
    EXPECT_EQ(twain.GetTransferCount(), 0xFFFE);

    // A query that brings no container to read gives no value.
    TW_UINT32 item = 123;
    // When the returned container cannot be locked, QueryOneValue returns false and leaves its
    // output alone, so 123 survives.
    state->unlockableContainer = true;
    EXPECT_FALSE(twain.QueryOneValue(CAP_XFERCOUNT, item));
    EXPECT_EQ(item, 123u);
}

// While the source is only open, messages are not passed on and no call is made; once it is
// enabled each message goes to MSG_PROCESSEVENT, and a TWRC_NOTDSEVENT answer makes the handler
// return FALSE.
TEST_F(TwainTest, WindowMessagesReachTheSourceOnlyWhileEnabled) {
    TestTwain twain(&parent);
    ASSERT_TRUE(twain.OpenScanSource());
    const size_t before = state->calls.size();
    EXPECT_FALSE(twain.HandleWindowMessage(Message(0x100)));
    EXPECT_EQ(state->calls.size(), before);

    ASSERT_TRUE(twain.EnableScanSource(TRUE));
    EXPECT_TRUE(twain.HandleWindowMessage(Message(0x100)));
    ASSERT_NE(state->lastEvent, nullptr);
    state->answers[{DAT_EVENT, MSG_PROCESSEVENT}] = TWRC_NOTDSEVENT;
    EXPECT_FALSE(twain.HandleWindowMessage(Message(0x101)));
    // Event processing never asks for the status.
    EXPECT_EQ(state->Count(DAT_STATUS, MSG_GET), 0u);
}

// The close request arrives as the event's message: while AllowSourceClose says no the source
// stays open, and once it says yes the scanner disables and closes the source but keeps the
// manager open.
TEST_F(TwainTest, CloseRequestClosesTheSourceWhenAllowed) {
    auto twain = EnabledScanner();
    state->eventMessage = MSG_CLOSEDSREQ;
    twain->allowClose = FALSE;
    twain->HandleWindowMessage(Message(0x100));
    EXPECT_TRUE(twain->IsScanSourceOpen());
    twain->allowClose = TRUE;
    const size_t from = state->calls.size();
    twain->HandleWindowMessage(Message(0x100));
    EXPECT_FALSE(twain->IsScanSourceOpen());
    EXPECT_FALSE(twain->IsScanSourceEnabled());
    EXPECT_TRUE(twain->IsManagerOpen());
    EXPECT_EQ(state->Trace(from), "event disable close");
}

TEST_F(TwainTest, TransferLoopRunsWhileImagesArePendingAndAlwaysEnds) {
    struct Case {
        const char *name;
        std::deque<int> decisions;
        std::deque<TW_UINT16> pending;
        std::map<std::pair<TW_UINT16, TW_UINT16>, TW_UINT16> answers;
        std::vector<int> received;
        const char *trace;
    } cases[] = {
        // clang-format off
        {"two images, open count then none", {0, 0}, {0xFFFF, 0}, {}, {1100, 2101}, "event info xfer end info xfer end"},
        {"skip one, take the next", {1, 0}, {1, 0}, {}, {1100}, "event info end info xfer end"},
        {"cancel the rest", {2}, {5}, {}, {}, "event info reset"},
        {"an unknown answer cancels too", {7}, {5}, {}, {}, "event info reset"},
        {"no image information", {}, {5}, {{{DAT_IMAGEINFO, MSG_GET}, TWRC_FAILURE}}, {}, "event info reset"},
        {"failed transfer", {}, {5}, {{{DAT_IMAGENATIVEXFER, MSG_GET}, TWRC_FAILURE}}, {}, "event info xfer reset"},
        {"cancelled transfer delivers nothing", {}, {0}, {{{DAT_IMAGENATIVEXFER, MSG_GET}, TWRC_CANCEL}}, {}, "event info xfer end"},
        {"ending fails", {}, {3}, {{{DAT_PENDINGXFERS, MSG_ENDXFER}, TWRC_FAILURE}}, {1100}, "event info xfer end"},
        // clang-format on
    };
    // From the table: decision 0 transfers, 1 ends the current image without transferring it, and
    // 2 or any other value resets the remaining transfers. A failed image-info or transfer request
    // resets, a cancelled transfer ends without delivering anything, and a failed end stops the
    // loop even with images still pending. The pending list gives the count the fake reports after
    // each end, so 0xFFFF then 0 allows two images.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case keeps one case's calls and images out of the next, and the
        // fixture's loader picks it up because it reads state when called.
        state = std::make_shared<FakeTwainState>();
        auto twain = EnabledScanner();
        state->eventMessage = MSG_XFERREADY;
        state->pendingCounts = c.pending;
        state->answers = c.answers;
        twain->decisions = c.decisions;
        // The trace is compared only from the calls made after EnabledScanner, so only the
        // handling of the event is checked.
        const size_t from = state->calls.size();
        EXPECT_NO_THROW(twain->HandleWindowMessage(Message(0x100)));
        EXPECT_EQ(twain->received, c.received);
        EXPECT_EQ(state->Trace(from), c.trace);
        // Every image handle is freed once the derived class has had it.
        for (TW_HANDLE image : state->images)
            EXPECT_EQ(GlobalSize(image), 0u);
        // Forced answers are cleared before the scanner is destroyed at the end of the iteration,
        // so its closing calls meet no scripted failures.
        state->answers.clear();
    }
}
