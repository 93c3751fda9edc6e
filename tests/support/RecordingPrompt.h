// A prompt that records every message and answers file dialogs from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "datasource/DataSourcePrompt.h"

struct RecordedMessage {
    std::wstring text;
    std::wstring caption;
    UINT style;
};

class RecordingPrompt : public CDataSourcePrompt {
public:
    // Registers itself as the data source prompt for its whole lifetime; the destructor sets the
    // prompt to null rather than back to any earlier one.
    RecordingPrompt() { datasource::SetPrompt(this); }
    ~RecordingPrompt() override { datasource::SetPrompt(nullptr); }

    void ShowMessage(const CString &text, const CString &caption, UINT style) override {
        messages.push_back({text.str(), caption.str(), style});
    }
    BOOL AskOpenPath(const CString &filter, const CString &defaultName, CString &path) override {
        dialogs.push_back(filter.str() + L" / " + defaultName.str());
        // Each call is logged as "filter / defaultName"; an empty queue or an empty front answer
        // cancels, and the empty answer is used up, so answers {"", "a.csv"} cancel the first
        // dialog and give the second "a.csv".
        if (answers.empty() || answers.front().empty()) {
            if (!answers.empty())
                answers.pop_front();
            return FALSE;
        }
        path = answers.front().c_str();
        answers.pop_front();
        return TRUE;
    }

    std::vector<RecordedMessage> messages;
    std::vector<std::wstring> dialogs;
    std::deque<std::wstring> answers; // an empty answer cancels the dialog
};
