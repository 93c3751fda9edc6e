// A memory drawing surface without a window system: it records the drawing and, when read
// back, paints each text it was given as a solid black box of the recording surface's fixed
// metrics (8 pixels a character, the font's height a line), turned as GDI turns text by the
// font's escapement. Enough to follow where rendered text lands in a printer bitmap.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/MemoryDC.h"
#include "tests/support/RecordingDC.h"

class FakeMemoryDC : public platform::MemoryDC {
public:
    struct Made {
        CSize size;
        std::vector<platform::DrawCall> calls;
    };
    // Every surface made since the last Install, with what was drawn on it.
    static std::vector<Made> &Log() {
        static std::vector<Made> log;
        return log;
    }
    static void Install() {
        Log().clear();
        platform::SetMemoryDCFactory(&Create);
    }
    static void Uninstall() { platform::SetMemoryDCFactory(nullptr); }

    FakeMemoryDC(int w, int h) : m_size(w, h) {}
    ~FakeMemoryDC() override { Log().push_back({m_size, m_dc.Calls()}); }

    CDC &Dc() override { return m_dc; }
    CSize GetSize() const override { return m_size; }

    std::vector<uint8_t> ReadPixels() override {
        const int w = m_size.cx, h = m_size.cy;
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 255);
        for (const platform::DrawCall &c : m_dc.CallsOf(platform::DrawKind::TextOut)) {
            const int length = c.text.GetLength() * m_dc.CharWidth();
            const int height = c.font.lfHeight == 0 ? 16 : std::abs(c.font.lfHeight);
            const int x = c.points[0].x, y = c.points[0].y;
            CRect box;
            switch (c.font.lfEscapement) {
            case 900:
                box = CRect(x, y - length, x + height, y);
                break; // reads upwards
            case 1800:
                box = CRect(x - length, y - height, x, y);
                break; // upside down
            case 2700:
                box = CRect(x - height, y, x, y + length);
                break; // reads downwards
            default:
                box = CRect(x, y, x + length, y + height);
                break;
            }
            for (int py = std::max(0, box.top); py < std::min(h, box.bottom); ++py)
                for (int px = std::max(0, box.left); px < std::min(w, box.right); ++px) {
                    uint8_t *p =
                        &rgb[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) *
                             3];
                    p[0] = p[1] = p[2] = 0;
                }
        }
        return rgb;
    }

private:
    static std::unique_ptr<platform::MemoryDC> Create(int w, int h) {
        return std::make_unique<FakeMemoryDC>(w, h);
    }
    platform::RecordingDC m_dc;
    CSize m_size;
};
