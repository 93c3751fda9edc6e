// A stand-in for the printer command library that records every call the label objects
// make, answering with a scripted result.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "objects/PrinterOutput.h"

struct PrinterCall {
    std::string name; // "DirectCommand", "GP", "LT", "LB"
    int mode = 0;
    std::string text; // direct command bytes or file path
    std::vector<int> args;
    bool operator==(const PrinterCall &) const = default;
};

class RecordingPrinter : public objects::PrinterCommands {
public:
    // The objects send here for as long as the printer lives; a job of its own takes the
    // results when the test has no job to watch.
    RecordingPrinter() = default;

    std::vector<PrinterCall> calls;
    // Results answered in turn; 0 once they run out.
    std::deque<int> results;

    int DirectCommand(int mode, const char *bytes, int length) override {
        calls.push_back({"DirectCommand", mode, std::string(bytes, static_cast<size_t>(length)), {}});
        return Next();
    }
    int DirectGraphicPrintFile(int mode, int x, int y, const char *path, int length) override {
        calls.push_back({"GP", mode, std::string(path, static_cast<size_t>(length)), {x, y}});
        return Next();
    }
    int LineDrawDiagonal(int mode, int x1, int y1, int x2, int y2, int thickness) override {
        calls.push_back({"LT", mode, {}, {x1, y1, x2, y2, thickness}});
        return Next();
    }
    int BoxDraw(int mode, int x1, int y1, int x2, int y2, int thickness) override {
        calls.push_back({"LB", mode, {}, {x1, y1, x2, y2, thickness}});
        return Next();
    }

    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const PrinterCall &c : calls)
            if (c.name == "DirectCommand")
                out.push_back(c.text);
        return out;
    }

private:
    objects::PrintJobReport m_ownJob;
    objects::PrintOutput m_output{m_ownJob, *this};

    int Next() {
        if (results.empty())
            return 0;
        const int r = results.front();
        results.pop_front();
        return r;
    }
};

// Collects the report lines of one print job for as long as it lives; the job sends to the
// printer of the enclosing output.
struct JobReportCapture {
    objects::PrintJobReport job;
    std::vector<std::wstring> lines;
    explicit JobReportCapture(bool stopOnError = true) {
        job.stopOnError = stopOnError;
        job.report = [this](const CString &line) { lines.push_back(line.str()); };
    }

private:
    objects::PrintOutput m_output{job};
};
