// Where the data sources and the record browser talk to the user: message boxes and the
// file dialog. The application installs a window-backed prompt; tests install a recorder.
#pragma once

#include "platform/MfcString.h"
#include "platform/Types.h"

// Message box styles the sources use (Win32 values).
enum : UINT { MB_OK = 0x00, MB_ICONERROR = 0x10 };

class CDataSourcePrompt {
public:
    virtual ~CDataSourcePrompt() = default;
    // A message box with an OK button; an empty caption means the program's own.
    virtual void ShowMessage(const CString &text, const CString &caption, UINT style) = 0;
    // An open-file dialog; FALSE when the user cancels.
    virtual BOOL AskOpenPath(const CString &filter, const CString &defaultName, CString &path) = 0;
};

namespace datasource {
// The prompt every source and the browser use; null restores the fallback, which writes
// messages to standard error and cancels every file dialog.
void SetPrompt(CDataSourcePrompt *prompt);
CDataSourcePrompt &Prompt();
} // namespace datasource
