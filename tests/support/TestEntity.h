// A small label object type for tests and benchmarks: it writes and reads a tail like the
// real types (edges in inches, one escaped text field) and records where it was drawn.
#pragma once

#include <vector>

#include "core/DiagramEntity.h"
#include "objects/Utility.h"
#include "text/FieldTokenizer.h"

class TestEntity : public CDiagramEntity {
public:
    TestEntity() { SetType(L"test"); }

    CDiagramEntity *Clone() const override {
        auto *obj = new TestEntity;
        obj->Copy(this);
        return obj;
    }

    void Copy(const CDiagramEntity *source) override {
        CDiagramEntity::Copy(source);
        if (const auto *t = dynamic_cast<const TestEntity *>(source))
            payload = t->payload;
    }

    BOOL FromLine(const CString &line) override {
        CString rest = line;
        if (!ParseHeaderIfOwnType(rest))
            return FALSE;
        CFieldTokenizer tok(rest, L",");
        CString text;
        tok.GetField(0, text);
        UnescapeText(text);
        payload = text;
        // The header holds inches; objects keep pixels.
        SetRect(CRect(InchesToPixels(GetLeft()), InchesToPixels(GetTop()), InchesToPixels(GetRight()),
                      InchesToPixels(GetBottom())));
        return TRUE;
    }

    CString ToLine() override {
        CString text = payload;
        EscapeText(text);
        return FormatHeaderInInches() + L"," + text + L";";
    }

    void Draw(CDC *, int mode, CRect rect) override { drawn.push_back({mode, rect}); }

    static CDiagramEntity *CreateFromLine(const CString &line) {
        auto *obj = new TestEntity;
        if (!obj->FromLine(line)) {
            delete obj;
            return nullptr;
        }
        return obj;
    }

    struct Drawn {
        int mode;
        CRect rect;
    };
    CString payload;
    std::vector<Drawn> drawn;
};
