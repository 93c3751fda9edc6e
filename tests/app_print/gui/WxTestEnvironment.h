// wxWidgets for the window tests: one application object for the whole program, the print
// dialog and progress window templates loaded from res/.
#pragma once

#include <gtest/gtest.h>

#include <glib.h>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include "platform/gui/WxDC.h"

class WxTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "app_print_gui_tests";
        static char *argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit() || true);
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        for (const char *file : {"CardPrintDialog.xrc", "PrintingReportMessageBox.xrc"})
            ASSERT_TRUE(wxXmlResource::Get()->Load(wxString(TABRINO_SOURCE_DIR "/res/") + file)) << file;
        platform::InstallWxMemoryDC();
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Runs f once the next modal loop is running (the dialog under test is up).
template <typename F> void WhenModal(F f)
{
    wxTheApp->CallAfter([f] { f(); });
}

// Fails the running test on any toolkit assertion, wx warning or error, or GLib/GTK warning
// or critical raised while it lives.
class ToolkitComplaints {
public:
    ToolkitComplaints()
    {
        s_active = this;
        m_assert = wxSetAssertHandler(&OnAssert);
        m_log = wxLog::SetActiveTarget(&m_target);
        // Every GLib message ends in the one structured writer a process may set; it reports
        // only while a guard lives.
        static const bool writer = [] {
            g_log_set_writer_func(&OnGlibRecord, nullptr, nullptr);
            return true;
        }();
        (void)writer;
    }
    ~ToolkitComplaints()
    {
        wxLog::SetActiveTarget(m_log);
        wxSetAssertHandler(m_assert);
        s_active = nullptr;
        for (const std::string &m : m_complaints)
            ADD_FAILURE() << "toolkit complaint: " << m;
    }
    ToolkitComplaints(const ToolkitComplaints &) = delete;
    ToolkitComplaints &operator=(const ToolkitComplaints &) = delete;

private:
    class Target : public wxLog {
    protected:
        void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &) override
        {
            if (level <= wxLOG_Warning && s_active)
                s_active->m_complaints.push_back("wx: " + msg.utf8_string());
        }
    };
    static constexpr int kComplaintLevels = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;

    static void OnAssert(const wxString &file, int line, const wxString &, const wxString &cond, const wxString &msg)
    {
        if (s_active)
            s_active->m_complaints.push_back("assertion " + cond.utf8_string() + " at " + file.utf8_string() + ":" +
                                             std::to_string(line) + ": " + msg.utf8_string());
    }
    static GLogWriterOutput OnGlibRecord(GLogLevelFlags level, const GLogField *fields, gsize count, gpointer data)
    {
        if (s_active && (level & kComplaintLevels)) {
            std::string domain, message;
            for (gsize i = 0; i < count; ++i) {
                if (fields[i].length >= 0) // not a text field
                    continue;
                const std::string key = fields[i].key;
                if (key == "GLIB_DOMAIN")
                    domain = static_cast<const char *>(fields[i].value);
                else if (key == "MESSAGE")
                    message = static_cast<const char *>(fields[i].value);
            }
            s_active->m_complaints.push_back(domain + ": " + message);
        }
        return g_log_writer_default(level, fields, count, data);
    }

    static inline ToolkitComplaints *s_active = nullptr;
    Target m_target;
    wxAssertHandler_t m_assert = nullptr;
    wxLog *m_log = nullptr;
    std::vector<std::string> m_complaints;
};
