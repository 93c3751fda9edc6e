// The record browser's windows as its logic drives them: the field rows, the field choice,
// the path box, the counter, the search text and the wait box. The toolkit's windows
// implement these (datasource/gui); tests drive the logic with fakes.
#pragma once

#include <functional>

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace datasource {

// The please-wait box, shown without blocking while the browser loads or searches. It lives
// on the user-interface thread, so the long loops call Yield to let the toolkit run.
class IWaitBox {
public:
    virtual ~IWaitBox() = default;
    virtual void SetMessageText(const CString &text) = 0;
    virtual void EnablePercentText(BOOL on) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void ShowProgress(bool show) = 0;
    virtual void ShowCancel(bool show) = 0;
    virtual void ShowOk(bool show) = 0;
    // Lets the toolkit handle waiting events (at most every 50 ms or so).
    virtual void Yield() = 0;
    // Closes the box from the program's side; the box is gone afterwards.
    virtual void End() = 0;
};

class IDataViewPeer {
public:
    virtual ~IDataViewPeer() = default;
    virtual bool HasWindow() const = 0;

    // One label and one edit per field, in field order.
    virtual void CreateFieldRow(int index, const CString &name) = 0;
    virtual void DeleteFieldRows() = 0;
    virtual void SetFieldText(int index, const CString &text) = 0;
    virtual CString GetFieldText(int index) const = 0;

    virtual void ResetFieldChoice() = 0;
    virtual void InsertFieldChoice(int index, const CString &name) = 0;
    virtual void SelectFieldChoice(int index) = 0;
    // The chosen entry, -1 when none.
    virtual int GetFieldChoice() const = 0;

    virtual void SetPathText(const CString &text) = 0;
    virtual void SetCounterText(const CString &text) = 0;
    virtual CString GetSearchText() const = 0;

    // Shows a new wait box (the main window stays disabled while it is up). onEnded runs
    // when the user closes it with OK or Cancel; the box is gone after that.
    virtual IWaitBox *StartWaitBox(std::function<void()> onEnded) = 0;
};

} // namespace datasource
