// The data-link functions: the only way the label objects, the document, the print dialog
// and the print loop reach the record browser. Each one first checks that the browser
// exists and otherwise answers as if no data source were open.
#pragma once

#include <functional>

#include "datasource/DataViewDlg.h"
#include "platform/MfcString.h"
#include "platform/Types.h"

// "database:<kind>,<escaped path>;" with kind "excel", "mdb" or "Unknown" by the path's ending.
CString GetDataSourceTag();
BOOL OpenDataSourceFromTag(CString tag);
void CloseDataSource();
CString GetFieldValueByName(CString name);
int GetDataRecordCount();
// Placeholder texts stay as written, doubled percent signs included; nothing is looked up.
CString ProcessFieldPlaceholders(const CString &text);
BOOL IsDataSourceOpen();
// 1-based; 0 when there is no browser.
int GetCurrentRecordNumber();
CString GetMagneticTag();

namespace datasource {
// Whether the main frame has an active view; opening a source from a tag needs one.
// The application shell installs the check; without it there is no view.
void SetActiveViewCheck(std::function<bool()> check);
bool HasActiveView();
// Tells the active view that the browser's current record changed (the frame installs it).
void SetRecordChangedSink(std::function<void()> sink);
// False when there is no active view to tell.
bool NotifyActiveView();
} // namespace datasource
