// Fails the running test on every toolkit error or warning logged while it stands; the
// message still reaches standard error. Toolkit assertions fail the test already (see the
// test program's main).
#pragma once

#include <cstdio>

#include <gtest/gtest.h>
#include <wx/log.h>

class ToolkitLogCheck : public wxLog {
public:
    ToolkitLogCheck() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ToolkitLogCheck() override { wxLog::SetActiveTarget(m_previous); }
    ToolkitLogCheck(const ToolkitLogCheck &) = delete;
    ToolkitLogCheck &operator=(const ToolkitLogCheck &) = delete;

protected:
    void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &) override {
        std::fprintf(stderr, "%s\n", msg.utf8_string().c_str());
        if (level <= wxLOG_Warning)
            ADD_FAILURE() << "toolkit " << (level == wxLOG_Warning ? "warning" : "error") << ": "
                          << msg.utf8_string();
    }

private:
    wxLog *m_previous;
};
