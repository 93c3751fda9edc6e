/*
 * Holds each control's state in a map keyed by control id, and counts text the way an edit's
 * length limit does. Getters look up through Find and answer a default for an id never set (empty
 * text, unchecked, selection -1, enabled) without adding an entry. Setters reach through the map's
 * operator[] and so create the entry. LimitText relies on FittingPrefix, which relies on
 * EditTextLength's counting.
 */
#include "platform/DialogControls.h"

namespace platform {

namespace {

// What one more character adds to the length, after `previous`.
size_t Adds(wchar_t previous, wchar_t c) {
    // Example: "a\r\nb" counts a as 1, CR as 2, the LF after it as 0 and b as 1, a total of 4; a
    // lone LF counts 2 and a NUL 0.
    if (c == L'\0' || (c == L'\n' && previous == L'\r'))
        return 0;
    return c == L'\r' || c == L'\n' ? 2 : 1;
}

wchar_t Last(std::wstring_view s) {
    return s.empty() ? L'\0' : s.back();
}

// A CR ending one piece and an LF starting the next are one line break, not two.
size_t Joined(wchar_t last, std::wstring_view next) {
    // Counted separately, before's CR and after's LF add 2 each; subtracting 2 leaves the single
    // break's 2.
    return last == L'\r' && !next.empty() && next.front() == L'\n' ? 2 : 0;
}

} // namespace

size_t EditTextLength(std::wstring_view text) {
    size_t length = 0;
    wchar_t previous = L'\0';
    for (wchar_t c : text) {
        length += Adds(previous, c);
        previous = c;
    }
    return length;
}

size_t FittingPrefix(std::wstring_view before, std::wstring_view inserted, std::wstring_view after,
                     size_t limit) {
    const size_t afterLength = EditTextLength(after);
    size_t length = EditTextLength(before); // of before and the first k inserted characters
    wchar_t last = Last(before);
    size_t fitting = 0;
    // A CR LF cut after its CR counts as much as the pair (the CR alone becomes one), so the
    // longest fitting part never ends between them when the pair fits.
    for (size_t k = 0;; ++k) {
        // Every prefix length k from 0 to the whole is tried, and the last one that fits is kept.
        // Example: with before and after empty and inserted "ab\r\n", a limit of 3 lets 2 fit
        // because the CR makes 4. With a limit of 4, both k=3 and k=4 count 4, so all 4 fit and
        // the pair stays whole.
        if (length + afterLength - Joined(last, after) <= limit)
            fitting = k;
        if (k == inserted.size())
            break;
        length += Adds(last, inserted[k]);
        last = inserted[k];
    }
    return fitting;
}

const ControlState *DialogControls::Find(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

CString DialogControls::Text(int id) const {
    const ControlState *c = Find(id);
    return c ? c->text : CString();
}

void DialogControls::SetText(int id, const CString &text) {
    m_controls[id].text = text;
}

bool DialogControls::Checked(int id) const {
    const ControlState *c = Find(id);
    return c && c->value != 0;
}

void DialogControls::SetCheck(int id, bool checked) {
    m_controls[id].value = checked ? 1 : 0;
}

int DialogControls::FitWidth(int id) const {
    const ControlState *c = Find(id);
    return c ? c->fitWidth : 0;
}

int DialogControls::Selection(int id) const {
    const ControlState *c = Find(id);
    return c ? c->value : -1;
}

void DialogControls::SetSelection(int id, int i) {
    ControlState &c = m_controls[id];
    // Example: with 3 items, 2 selects the last, while 3 or -2 select nothing.
    c.value = (i >= 0 && static_cast<size_t>(i) < c.items.size()) ? i : -1;
}

void DialogControls::SetItems(int id, std::vector<CString> items) {
    ControlState &c = m_controls[id];
    c.items = std::move(items);
    c.itemsSet = true;
    // A selection past the end of the new list becomes -1; a lower one is kept, even though the
    // entry at it may now differ.
    if (c.value >= static_cast<int>(c.items.size()))
        c.value = -1;
}

void DialogControls::Enable(int id, bool enabled) {
    m_controls[id].enabled = enabled;
}

bool DialogControls::IsEnabled(int id) const {
    const ControlState *c = Find(id);
    return !c || c->enabled.value_or(true);
}

void DialogControls::Show(int id, bool shown) {
    m_controls[id].shown = shown;
}

COLORREF DialogControls::Colour(int id) const {
    const ControlState *c = Find(id);
    return c ? c->colour : 0;
}

void DialogControls::SetColour(int id, COLORREF colour) {
    m_controls[id].colour = colour;
}

void DialogControls::LimitText(int id, int maxLength) {
    ControlState &c = m_controls[id];
    c.maxLength = maxLength;
    if (maxLength > 0) {
        const std::wstring &text = c.text.str();
        // Existing text is cut to the longest prefix the new limit holds; a limit of 0 or less
        // cuts nothing.
        const size_t fitting = FittingPrefix({}, text, {}, static_cast<size_t>(maxLength));
        if (fitting < text.size())
            c.text = CString(text.substr(0, fitting));
    }
}

void DialogControls::Add(int id, AddedControl kind, const CString &text) {
    ControlState &c = m_controls[id];
    c.added = kind;
    c.text = text;
}

void DialogControls::Remove(int id) {
    m_controls.erase(id);
}

void DialogControls::Move(int id, int x, int y, int width, int height) {
    m_controls[id].place = CRect(x, y, x + width, y + height);
}

void DialogControls::SelectRadio(std::initializer_list<int> group, int index) {
    int i = 0;
    for (int id : group)
        SetCheck(id, i++ == index);
}

int DialogControls::RadioIndex(std::initializer_list<int> group) const {
    int i = 0;
    for (int id : group) {
        if (Checked(id))
            return i;
        ++i;
    }
    return -1;
}

} // namespace platform
