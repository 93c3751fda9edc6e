/*
 * Times the editor's paint pass and one drag step over a side filled with box objects. Scene
 * installs a window-peer factory ahead of creating the editor, so the editor's window gets a
 * PaintingPeer whose Update paints at once into its own CountingDC. Members are built in
 * declaration order, which puts the installer before the sides and the editor, and destroyed in
 * reverse, so the factory is cleared last. The counting context draws nothing and tallies lines,
 * rectangles, ellipses, fills, text and images. The timings therefore cover the editor's own work,
 * and the count shows how much it asked to draw.
 */
#include <memory>
#include <utility>

#include <benchmark/benchmark.h>

#include "core/DiagramEntityContainer.h"
#include "core/TabrinoEditor.h"
#include "platform/DC.h"

namespace {

// Counts what it is asked to paint and draws nothing, so the figures are the editor's own.
class CountingDC : public CDC {
public:
    // Incremented by each LineTo, Rectangle, Ellipse, FillSolidRect, TextOut and StretchImage.
    // MoveTo, SetPixel, DrawText and the clip calls are not counted.
    long shapes = 0;
    // Pen and brush are stored and the previous one returned, as a real select does. The font,
    // colour, mode and alignment setters only echo their argument back.
    LOGPEN SelectPen(const LOGPEN &p) override { return std::exchange(m_pen, p); }
    LOGBRUSH SelectBrush(const LOGBRUSH &b) override { return std::exchange(m_brush, b); }
    LOGFONT SelectFont(const LOGFONT &f) override { return f; }
    COLORREF SetTextColor(COLORREF c) override { return c; }
    COLORREF SetBkColor(COLORREF c) override { return c; }
    int SetBkMode(int m) override { return m; }
    UINT SetTextAlign(UINT a) override { return a; }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override { ++shapes; }
    void Rectangle(const CRect &) override { ++shapes; }
    void Ellipse(const CRect &) override { ++shapes; }
    void FillSolidRect(const CRect &, COLORREF) override { ++shapes; }
    void TextOut(int, int, const CString &) override { ++shapes; }
    int DrawText(const CString &, CRect &, UINT) override { return 0; }
    CSize GetTextExtent(const CString &) override { return {}; }
    TEXTMETRIC GetTextMetrics() override { return {}; }
    void StretchImage(const platform::Raster &, const CRect &) override { ++shapes; }
    void SetPixel(int, int, COLORREF) override {}
    void PushClip(const CRect &) override {}
    void PopClip() override {}
    BOOL IsPrinting() const override { return FALSE; }
    int GetDeviceCaps(int) const override { return 0; }

private:
    LOGPEN m_pen;
    LOGBRUSH m_brush;
};

// Paints every requested update at once, as the real window does for a synchronous redraw.
struct PaintingPeer : IWindowPeer {
    // The size comes from the creation rectangle, so GetClientSize reports 1000 by 700 for Scene's
    // editor.
    PaintingPeer(CWnd &w, CSize s) : wnd(w), size(s) {}
    CSize GetClientSize() const override { return size; }
    // Paints straight into the peer's own dc, whose shape count therefore keeps growing over every
    // update for the peer's lifetime.
    void Update() override { wnd.Paint(dc); }
    CWnd &wnd;
    CSize size;
    CountingDC dc;
};

class BoxObject : public CDiagramEntity {
public:
    // Builds a new BoxObject and copies this object's state into it, so a clone stays a box with
    // the same rectangle.
    CDiagramEntity *Clone() const override {
        auto *obj = new BoxObject;
        obj->Copy(this);
        return obj;
    }
    // One Rectangle per object, so each visible box adds one to the count.
    void Draw(CDC *dc, int, CRect rect) override { dc->Rectangle(rect); }
};

struct Scene {
    // Side 0 gets a 600 by 400 paper, and the objects step 37 across and 23 down, wrapped at 560
    // and 370. For example, object 20 sits at x = 740 % 560 = 180, y = 460 % 370 = 90. Every 30 by
    // 20 box ends by 589, 389, inside the paper.
    explicit Scene(int objects) {
        sides[0].SetPaperSize(CSize(600, 400));
        editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, sides);
        for (int i = 0; i < objects; ++i) {
            auto *obj = new BoxObject;
            const double x = (i * 37) % 560, y = (i * 23) % 370;
            obj->SetRect(x, y, x + 30, y + 20);
            sides[0].Add(obj);
        }
    }
    // Declared before sides and editor so the factory is set when editor.Create runs and is
    // removed only after the editor is destroyed.
    struct PeerInstaller {
        PeerInstaller() {
            platform::SetWindowPeerFactory([](CWnd &w, CWnd *, DWORD, const CRect &r, UINT) {
                return std::make_unique<PaintingPeer>(w, r.Size());
            });
        }
        ~PeerInstaller() { platform::SetWindowPeerFactory(nullptr); }
    } installer;
    CDiagramEntityContainer sides[2];
    CTabrinoEditor editor;
};

// Paints with every object selected, into a fresh CountingDC each iteration, so each count covers
// one pass.
void BM_PaintPass(benchmark::State &state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.sides[0].SelectAll();
    for (auto _ : state) {
        CountingDC dc;
        scene.editor.Paint(dc);
        benchmark::DoNotOptimize(dc.shapes);
    }
}
BENCHMARK(BM_PaintPass)->Arg(100)->Arg(1000);

// One mouse move of a drag of every object: the move, then the synchronous repaint.
void BM_DragStep(benchmark::State &state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.editor.SetZoom(1.0);
    scene.sides[0].SelectAll();
    // The middle of the first object: its body, so the whole selection moves.
    scene.editor.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 10));
    int step = 0;
    for (auto _ : state) {
        // x cycles through 10 to 59 and then jumps back to 10, so consecutive moves always differ
        // and the dragged objects stay near their start.
        const int x = 10 + (step++ % 50);
        scene.editor.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
    }
    // The editor's peer is the PaintingPeer made by the factory, and its dc has counted every
    // repaint of the run. The count is divided by the number of moves plus one, which also avoids
    // dividing by zero when no iteration ran.
    auto *peer = static_cast<PaintingPeer *>(scene.editor.GetPeer());
    state.counters["shapes/paint"] = static_cast<double>(peer->dc.shapes) / static_cast<double>(step + 1);
    // Releases the button so the drag ends before the Scene is destroyed.
    scene.editor.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
}
BENCHMARK(BM_DragStep)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
