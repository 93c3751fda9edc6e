/*
 * Holds the one prompt the sources and the browser use: the installed one while it is set,
 * otherwise a fallback that prints to standard error and cancels every file dialog.
 */
#include "datasource/DataSourcePrompt.h"

#include <cstdio>

namespace {

class StandardErrorPrompt : public CDataSourcePrompt {
public:
    void ShowMessage(const CString &text, const CString &caption, UINT) override {
        // A non-empty caption and a colon go before the text.
        std::fprintf(stderr, "%s%s%s\n", caption.ToUtf8().c_str(), caption.IsEmpty() ? "" : ": ",
                     text.ToUtf8().c_str());
    }
    BOOL AskOpenPath(const CString &, const CString &, CString &) override { return FALSE; }
};

StandardErrorPrompt g_fallback;
CDataSourcePrompt *g_prompt = nullptr;

} // namespace

namespace datasource {
void SetPrompt(CDataSourcePrompt *prompt) {
    g_prompt = prompt;
}
CDataSourcePrompt &Prompt() {
    return g_prompt ? *g_prompt : g_fallback;
}
} // namespace datasource
