// CDiagramLine: the straight-line label object. The line runs from the rectangle's
// (left, top) to its (right, bottom), and the rectangle keeps the direction the user drew
// it in. It hits and selects along the line itself, shows two end handles, and on the label
// printer sends the printer's diagonal-line command.
#pragma once

#include <vector>

#include "core/DiagramEntity.h"

class CDiagramLine : public CDiagramEntity {
public:
    CDiagramLine();
    ~CDiagramLine() override;

    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    // Keeps the direction: no normalising, no size limits.
    void SetRect(CRect rect) override;
    using CDiagramEntity::SetRect;
    BOOL IntersectsRect(const CRect &rect) const override;
    int HitTestRect(const CDiagramEntity *obj, const CPoint &point, const CRect &rect) const override;
    int HitTest(const CDiagramEntity *obj, CPoint point) const override;
    void Draw(CDC *dc, int mode, CRect rect) override;
    HCURSOR GetCursor(int hitCode) const override;
    void DrawHandles(CDC *dc, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);
};
