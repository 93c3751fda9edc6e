#include "platform/DialogControls.h"

namespace platform {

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
    c.value = (i >= 0 && static_cast<size_t>(i) < c.items.size()) ? i : -1;
}

void DialogControls::SetItems(int id, std::vector<CString> items) {
    ControlState &c = m_controls[id];
    c.items = std::move(items);
    c.itemsSet = true;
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
    if (maxLength > 0 && c.text.GetLength() > maxLength)
        c.text = c.text.Left(maxLength);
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
