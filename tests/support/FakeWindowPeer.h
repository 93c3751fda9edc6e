// A scripted stand-in for the real window behind a CWnd: it keeps a client size, counts
// invalidations and paints, remembers capture, cursor and focus, paints into a
// RecordingDC when asked to update, and answers popup menus from a script.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Wnd.h"
#include "tests/support/RecordingDC.h"

struct FakeWindowPeer : IWindowPeer {
    explicit FakeWindowPeer(CWnd &w, CSize client) : wnd(w), clientSize(client) {}

    CSize GetClientSize() const override { return clientSize; }
    void Move(const CRect &rect) override {
        clientSize = rect.Size();
        wnd.NotifySize(clientSize.cx, clientSize.cy);
    }
    void Invalidate(const CRect *) override { ++invalidations; }
    void Update() override {
        ++updates;
        if (paintOnUpdate) {
            lastPaint = std::make_unique<platform::RecordingDC>();
            wnd.Paint(*lastPaint);
        }
    }
    void SetCapture(bool on) override {
        captured = on;
        ++captureCalls;
    }
    void SetCursor(HCURSOR c) override { cursor = CursorId(c); }
    void SetFocus() override { focused = true; }
    bool HasFocus() const override { return focused; }
    void StyleChanged(DWORD, DWORD now) override { style = now; }
    void ScrollBarChanged(int bar, const SCROLLINFO &info, bool) override { bars[bar] = info; }
    UINT TrackPopupMenu(const CMenu &menu, UINT flags, CPoint screen) override {
        MenuShown shown{screen, flags, {}};
        for (const CMenu::Item &item : menu.Items())
            shown.items.push_back(item);
        menus.push_back(shown);
        return menuChoice ? menuChoice(menu) : 0;
    }
    // The client area sits at (100, 200) on the screen.
    CPoint ClientToScreen(CPoint p) const override { return {p.x + 100, p.y + 200}; }
    CPoint ScreenToClient(CPoint p) const override { return {p.x - 100, p.y - 200}; }

    struct MenuShown {
        CPoint screen;
        UINT flags;
        std::vector<CMenu::Item> items;
        const CMenu::Item *Find(UINT id) const {
            for (const auto &i : items)
                if (!(i.flags & MF_SEPARATOR) && i.id == id)
                    return &i;
            return nullptr;
        }
    };

    CWnd &wnd;
    CSize clientSize;
    int invalidations = 0;
    int updates = 0;
    bool paintOnUpdate = false;
    std::unique_ptr<platform::RecordingDC> lastPaint;
    bool captured = false;
    int captureCalls = 0;
    int cursor = 0;
    bool focused = false;
    DWORD style = 0;
    std::map<int, SCROLLINFO> bars;
    std::vector<MenuShown> menus;
    std::function<UINT(const CMenu &)> menuChoice;
};

// Installs a factory that gives every window created in its lifetime a FakeWindowPeer
// with the given client size, and removes it again.
class FakePeerScope {
public:
    explicit FakePeerScope(CSize client = CSize(500, 300)) {
        platform::SetWindowPeerFactory([this, client](CWnd &w, CWnd *, DWORD, const CRect &, UINT) {
            auto peer = std::make_unique<FakeWindowPeer>(w, client);
            peers[&w] = peer.get();
            return peer;
        });
    }
    ~FakePeerScope() {
        platform::SetWindowPeerFactory(nullptr);
        platform::DeliverPostedMessages();
        platform::ResetKeyState();
    }
    FakeWindowPeer &PeerOf(const CWnd &w) { return *peers.at(&w); }

private:
    std::map<const CWnd *, FakeWindowPeer *> peers;
};

// A parent window that writes down every message it receives (registered ones included),
// with the point or rectangle behind a pointer argument copied while it is valid.
class RecordingParent : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        CPoint point;
        CRect rect;
    };

    RecordingParent() { Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0); }

    // Messages whose wParam carries a pointer to a point or a rectangle.
    UINT pointMessage = 0;
    UINT rectMessage = 0;
    std::vector<Message> received;

    std::vector<Message> Of(UINT message) const {
        std::vector<Message> out;
        for (const auto &m : received)
            if (m.message == message)
                out.push_back(m);
        return out;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000) {
            Message m{message, wParam, {}, {}};
            if (message == pointMessage && wParam)
                m.point = *reinterpret_cast<const CPoint *>(wParam);
            if (message == rectMessage && wParam)
                m.rect = *reinterpret_cast<const CRect *>(wParam);
            received.push_back(m);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
