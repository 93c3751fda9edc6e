// A label in the editor, as the print command finds it: default paper, zoom 2.0, a text, a
// line and a box. The job's progress window is a script that records the report and
// answers the abort checks and the cancel question.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/printroad/PrintRoad.h"
#include "core/DiagramEntityContainer.h"
#include "core/TabrinoEditor.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "platform/Wnd.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/TempHomeTest.h"

class ScriptedProgress : public app::PrintProgress {
public:
    void BeginRecord() override {
        ++records;
        report.clear();
    }
    void Report(const CString &text) override {
        report += text.ToUtf8();
        everything += text.ToUtf8();
    }
    bool KeepGoing() override {
        ++abortChecks;
        if (keepGoing.empty())
            return true;
        const bool go = keepGoing.front();
        keepGoing.pop_front();
        return go;
    }
    bool ConfirmCancel() override {
        ++questions;
        if (cancelAnswers.empty())
            return true;
        const bool cancel = cancelAnswers.front();
        cancelAnswers.pop_front();
        return cancel;
    }

    int records = 0;
    int abortChecks = 0;
    int questions = 0;
    std::string report;     // since the last record began
    std::string everything; // the whole job
    std::deque<bool> keepGoing;
    std::deque<bool> cancelAnswers;
};

// Counts the passes that send and lets a test act in the middle of one (the printer going
// away); the job's check of the label before its first byte is counted apart.
class CountingPass : public app::LabelPass {
public:
    explicit CountingPass(app::LabelPass &inner) : m_inner(inner) {}
    void PrintPass(int mode) override {
        modes.push_back(mode);
        if (beforePass)
            beforePass();
        m_inner.PrintPass(mode);
    }
    void CheckPass(int mode) override {
        checks.push_back(mode);
        m_inner.CheckPass(mode);
    }
    std::vector<int> modes;
    std::vector<int> checks;
    std::function<void()> beforePass;

private:
    app::LabelPass &m_inner;
};

class JobTest : public TempHomeTest {
protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        m_savedDpi = g_screenDpi;
        g_screenDpi = 96;
        objects::RegisterLabelObjectTypes();
        ASSERT_TRUE(editor.Create(WS_CHILD, CRect(0, 0, 800, 600), &parent, sides));
        // The view's first update: 78 x 100 mm at 96 dots per inch, zoom 2.0.
        editor.ChangePaperSize(
            CSize(static_cast<LONG>(96 * 78 / 25.399 + 0.5), static_cast<LONG>(96 * 100 / 25.399 + 0.5)));
        editor.SetZoom(2.0);

        auto *text = new CDiagramText;
        text->SetRect(50, 25, 250, 85);
        sides[0].Add(text);
        auto *line = new CDiagramLine;
        line->SetRect(40, 120, 240, 120);
        sides[0].Add(line);
        auto *box = new CDiagramRect;
        box->SetRect(30, 150, 260, 300);
        sides[0].Add(box);
        dc.SetPrinting(true);
    }
    void TearDown() override {
        g_screenDpi = m_savedDpi;
        TempHomeTest::TearDown();
    }

    app::DirectJob Job(int route) const {
        app::DirectJob job;
        job.route = route;
        job.formDownload = true;
        job.formNo = 0;
        job.rotation = 0;
        const CSize paperMm = app::JobPaperMm(editor);
        job.paperWidthMm = paperMm.cx;
        job.paperHeightMm = paperMm.cy;
        job.copies = 3;
        job.records = {1, 1};
        job.title = L"라벨1.LID";
        return job;
    }

    CWnd parent;
    CDiagramEntityContainer sides[2];
    CTabrinoEditor editor;
    platform::RecordingDC dc;
    app::EditorLabelPass editorPass{editor, dc};
    CountingPass pass{editorPass};
    ScriptedProgress progress;

private:
    int m_savedDpi = 0;
};

// The label's own lines at zoom 2.0: text, line, box.
inline const std::string kLabelLines = "A93,46,0,3,1,1,N,\"Label Text Data\"\r\n"
                                       "LT73,236,473,236,1\r\n"
                                       "LB53,296,513,611,1\r\n";
