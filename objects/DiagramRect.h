// CDiagramRect: the rectangle label object, a box with an optional outline and an
// optional fill. On the label printer it sends the printer's box command.
#pragma once

#include "core/DiagramEntity.h"

class CDiagramRect : public CDiagramEntity {
public:
    CDiagramRect();
    ~CDiagramRect() override;

    CDiagramEntity *Clone() const override;
    void Copy(const CDiagramEntity *source) override;
    bool SameAs(const CDiagramEntity &other) const override;
    size_t HeldBytes() const override;
    BOOL FromLine(const CString &line) override;
    CString ToLine() override;
    std::optional<CString> TextAnOpenWouldCut() const override;
    void Draw(CDC *dc, int mode, CRect rect) override;

    static CDiagramEntity *CreateFromLine(const CString &line);

private:
    void DrawBox(CDC *dc, const CRect &rect) const;
};
