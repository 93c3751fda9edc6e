// The view's copy-data senders and the lookup of a process's first window, over the window
// messages of the platform layer: a receiving window reads the text during the call.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "app/shell/TabrinoView.h"
#include "platform/TextCodec.h"

namespace {

// A window that keeps what each WM_COPYDATA carried and answers a result of its own.
class CopyDataReceiver : public CWnd {
public:
    struct Received {
        WPARAM sender = 0;
        uintptr_t value = 0;
        std::string bytes; // all cbData bytes, the terminating zero included
    };
    std::vector<Received> received;
    LRESULT answer = 7;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_COPYDATA)
            return CWnd::WindowProc(message, wParam, lParam);
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        received.push_back(
            {wParam, data->dwData, std::string(static_cast<const char *>(data->lpData), data->cbData)});
        return answer;
    }
};

std::string WithZero(const std::string &s) {
    return s + std::string(1, '\0');
}

std::string WideBytes(const std::wstring &s) {
    return std::string(reinterpret_cast<const char *>(s.c_str()), (s.size() + 1) * sizeof(wchar_t));
}

} // namespace

TEST(ViewCopyData, EightBitTextArrivesInTheCodePageCutBetweenCharactersAtTheBuffer) {
    const struct {
        std::wstring text;
        std::string bytes; // without the zero
    } cases[] = {
        {L"라벨 A-1", platform::WideToCp949(L"라벨 A-1")},
        {L"", ""},
        {std::wstring(300, L'A'), std::string(259, 'A')},
        // Two bytes per syllable: 129 of them fill 258 bytes; a 130th would pass 259.
        {std::wstring(200, L'가'), platform::WideToCp949(std::wstring(129, L'가'))},
        {L"A" + std::wstring(200, L'가'), platform::WideToCp949(L"A" + std::wstring(129, L'가'))},
    };
    for (const auto &c : cases) {
        CTabrinoView view;
        CopyDataReceiver target;
        ASSERT_TRUE(target.Create(nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
        EXPECT_EQ(view.SendCopyDataA(&target, 42, CString(c.text)), 7);
        ASSERT_EQ(target.received.size(), 1u);
        EXPECT_EQ(target.received[0].value, 42u);
        EXPECT_EQ(target.received[0].bytes, WithZero(c.bytes)) << c.text.size();
        EXPECT_LE(target.received[0].bytes.size(), 260u);
    }
}

TEST(ViewCopyData, WideTextArrivesWholeWithItsZeroAndAGoneWindowGetsNothing) {
    CTabrinoView view;
    CopyDataReceiver target;
    ASSERT_TRUE(target.Create(nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
    target.answer = 3;
    const std::wstring text = L"라벨 " + std::wstring(400, L'가');
    EXPECT_EQ(view.SendCopyDataW(&target, 5, CString(text)), 3);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].value, 5u);
    EXPECT_EQ(target.received[0].bytes, WideBytes(text));

    target.DestroyWindow();
    EXPECT_EQ(view.SendCopyDataW(&target, 5, L"x"), 0);
    EXPECT_EQ(view.SendCopyDataA(&target, 5, L"x"), 0);
    EXPECT_EQ(view.SendCopyDataA(nullptr, 5, L"x"), 0);
    EXPECT_EQ(target.received.size(), 1u);
}

TEST(ViewCopyData, ProcessWindowIsTheOldestTopLevelWindowOfThatProcess) {
    const DWORD self = GetCurrentProcessId();
    EXPECT_EQ(self, static_cast<DWORD>(::getpid()));
    EXPECT_EQ(FindProcessWindow(self), nullptr);

    CWnd first, second, child;
    ASSERT_TRUE(first.Create(nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(second.Create(nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &second, 1));
    EXPECT_EQ(FindProcessWindow(self), &first);
    EXPECT_EQ(FindProcessWindow(self + 1), nullptr);

    first.DestroyWindow();
    EXPECT_EQ(FindProcessWindow(self), &second); // the child is no top-level window
    second.DestroyWindow();
    child.DestroyWindow();
    EXPECT_EQ(FindProcessWindow(self), nullptr);
}
