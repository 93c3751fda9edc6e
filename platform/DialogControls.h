// The controls of a dialog as plain state, by control id. Dialog logic reads and writes
// only this; the dialog's window copies it to the toolkit's controls after every handler
// and back before the next one, so the same logic runs without a display.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/MfcString.h"
#include "platform/Raster.h"
#include "platform/Types.h"

namespace platform {

// The length an edit's limit holds: the text's characters as the text the edit stands for
// keeps them, a line break as CR LF (two characters, however the control holds it) and a NUL
// as nothing.
size_t EditTextLength(std::wstring_view text);
// How many characters of `inserted`, put between `before` and `after`, an edit with that
// limit takes: as many as keep its text within the limit.
size_t FittingPrefix(std::wstring_view before, std::wstring_view inserted, std::wstring_view after,
                     size_t limit);

// A control the dialog makes at run time, beside those of its template: a label or an edit,
// each with a thin border. Its window comes and goes with its state.
enum class AddedControl { None, Label, Edit };

struct ControlState {
    CString text;                // edits, labels, captions
    int value = 0;               // check and radio: 0/1; list: selection (-1 none); up-down: position
    std::vector<CString> items;  // list entries
    bool itemsSet = false;       // the entries replace the template's own, even when there are none
    std::optional<bool> enabled; // unset: as the template has it
    std::optional<bool> shown;
    int maxLength = 0; // edits, number fields: most characters accepted (EditTextLength), 0 no limit
    int rangeLow = 0;  // up-downs
    int rangeHigh = 100;
    COLORREF colour = 0;          // colour pickers
    platform::SharedRaster image; // picture previews: drawn stretched into the control
    AddedControl added = AddedControl::None;
    std::optional<CRect> place; // where the dialog put it, in client pixels; unset: the template's place
    // Lists: the width the window found their entries need, arrow button included (0 until it
    // knows). A dialog that places a list itself reads it; the window then asks it to place
    // its controls again.
    int fitWidth = 0;
};

class DialogControls {
public:
    ControlState &operator[](int id) { return m_controls[id]; }
    const ControlState *Find(int id) const;
    std::map<int, ControlState> &All() { return m_controls; }
    const std::map<int, ControlState> &All() const { return m_controls; }

    CString Text(int id) const;
    void SetText(int id, const CString &text);
    bool Checked(int id) const;
    void SetCheck(int id, bool checked);
    int Selection(int id) const; // -1 when nothing is chosen
    // Selects entry i; a position outside the list selects nothing.
    void SetSelection(int id, int i);
    void SetItems(int id, std::vector<CString> items);
    void Enable(int id, bool enabled);
    bool IsEnabled(int id) const; // unset counts as enabled
    void Show(int id, bool shown);
    COLORREF Colour(int id) const;
    void SetColour(int id, COLORREF colour);
    void LimitText(int id, int maxLength);
    // Run-time controls: Add makes one (its window follows), Remove takes it away with its state.
    void Add(int id, AddedControl kind, const CString &text = CString());
    void Remove(int id);
    // Places a control at x, y with that size (client pixels of the dialog).
    void Move(int id, int x, int y, int width, int height);
    // The width a list's entries need, as the window measured it; 0 when unknown.
    int FitWidth(int id) const;

    // Radio groups: the buttons in order; one is checked, the others cleared.
    void SelectRadio(std::initializer_list<int> group, int index);
    int RadioIndex(std::initializer_list<int> group) const; // -1 when none is checked

private:
    std::map<int, ControlState> m_controls;
};

} // namespace platform
