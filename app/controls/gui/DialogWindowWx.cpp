#include "app/controls/gui/DialogWindowWx.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogKeys.h"
#include "app/controls/gui/FontDialog.h"
#include "platform/Dialog.h"
#include "platform/DialogFace.h"
#include "platform/gui/ControlMakers.h"
#include "platform/gui/EditLimit.h"
#include "platform/gui/FocusReturn.h"
#include "platform/gui/ListWidth.h"
#include "platform/gui/NativeWindow.h"
#include "platform/gui/NumberField.h"
#include "platform/gui/OpenChooser.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"
#include "platform/gui/WxWindowPeer.h"

namespace app {

namespace {

using platform::FromWx;
using platform::ToWx;

// Control id of a window named by its number, else 0.
int ControlId(const wxWindow *w) {
    const wxString name = w->GetName();
    long id = 0;
    if (name.empty() || !name.ToLong(&id) || id <= 0)
        return 0;
    return static_cast<int>(id);
}

// The arrows of a number field follow the number typed into it at once: the toolkit takes a
// typed number only when the focus leaves, and until then greys the arrows by the old one. A
// number being typed is not rewritten; one half typed is left to the focus, and one out of
// range stays as it was typed (KeepTypedNumber).
void FollowTypedNumber(wxSpinCtrl &number) {
    long typed = 0;
    const wxString text = number.GetTextValue();
    if (!text.ToLong(&typed) || wxString::Format("%ld", typed) != text || typed < number.GetMin() ||
        typed > number.GetMax())
        return;
    number.SetValue(static_cast<int>(typed));
}

template <typename F> void ForEachControl(wxWindow *root, F f) {
    for (wxWindow *child : root->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (const int id = ControlId(child))
            f(id, child);
        ForEachControl(child, f);
    }
}

class WxDialogWindow : public platform::DialogWindow {
public:
    explicit WxDialogWindow(CDialog &model) : m_model(model) {}

    ~WxDialogWindow() override {
        if (m_window)
            Forget();
        // Handlers still queued for the window must not reach the model or this object.
        *m_alive = false;
        if (m_destroying) {
            m_destroying->Hide();
            m_destroying->Destroy();
        }
    }

    bool Create(CWnd *parent) override {
        if (m_window)
            return true;
        wxXmlResource *res = wxXmlResource::Get();
        const wxString name = wxString::Format("%u", m_model.GetTemplateId());
        wxWindow *const parentWindow = parent ? platform::WxWindowOf(parent) : nullptr;
        wxWindow *window = nullptr;
        if (IsChildTemplate()) {
            // A child lives inside its parent: without one it has nowhere to be.
            auto *panel = new wxPanel;
            if (parentWindow && res->LoadPanel(panel, parentWindow, name))
                window = panel;
            else
                delete panel;
        } else {
            auto *dialog = new wxDialog;
            if (res->LoadDialog(dialog, parentWindow ? parentWindow : wxTheApp->GetTopWindow(), name)) {
                // It takes the size its lists and numbers need before it shows.
                platform::MakeNativeWindow(dialog);
                window = dialog;
            } else {
                delete dialog;
            }
        }
        if (!window)
            return false;
        if (!platform::PlaceMadeControls(window, m_model.GetTemplateId())) {
            window->Destroy();
            return false;
        }
        m_window = window;
        m_face.Attach(std::make_unique<platform::WxWindowFace>(m_window, &m_face), nullptr,
                      IsChildTemplate() ? WS_CHILD | WS_VISIBLE : WS_VISIBLE);
        BindAll();
        m_model.OnInitDialog();
        m_sizeTold = m_window->GetClientSize();
        m_model.OnSize(m_sizeTold.x, m_sizeTold.y);
        Push();
        if (AsDialog()) {
            m_window->Fit();
            m_window->CentreOnParent();
        }
        return true;
    }

    int RunModal(CWnd *parent) override {
        if (IsChildTemplate() || !Create(parent))
            return IDCANCEL;
        m_modal = true;
        const int result = AsDialog()->ShowModal();
        m_modal = false;
        return result == wxID_OK ? IDOK : IDCANCEL;
    }

    bool IsWindow() const override { return m_window != nullptr; }

    void Show(bool show) override {
        if (!m_window)
            return;
        // A modeless dialog gives the focus back to where it was when it came up.
        if (show && !m_window->IsShown() && AsDialog())
            m_focusBack.emplace();
        m_window->Show(show);
        if (show && AsDialog())
            m_window->Raise();
        if (!show)
            m_focusBack.reset();
    }

    bool IsShown() const override { return m_window && m_window->IsShown(); }

    void SetFocus() override {
        if (m_window)
            m_window->SetFocus();
    }

    void End(int result) override {
        if (!m_window)
            return;
        if (m_modal) {
            AsDialog()->EndModal(result == IDOK ? wxID_OK : wxID_CANCEL);
        } else {
            m_window->Hide();
            m_focusBack.reset();
        }
    }

    void Push() override {
        if (!m_window)
            return;
        m_updating = true;
        bool widened = false;
        bool relayout = false;
        bool placeAgain = false;
        platform::DialogControls &controls = m_model.Controls();
        SyncAddedControls();
        ForEachControl(m_window, [&](int id, wxWindow *w) {
            const platform::ControlState *c = controls.Find(id);
            if (!c)
                return;
            if (c->place) {
                // A made control fills the place its template keeps for it: that place moves.
                wxWindow *placed = IsPlaceOf(w->GetParent(), w) ? w->GetParent() : w;
                const CRect &r = *c->place;
                if (placed->GetRect() != wxRect(r.left, r.top, r.Width(), r.Height()))
                    placed->SetSize(r.left, r.top, r.Width(), r.Height());
            }
            if (c->enabled && w->IsEnabled() != *c->enabled)
                w->Enable(*c->enabled);
            if (c->shown && w->IsShown() != *c->shown)
                w->Show(*c->shown);
            if (auto *number = dynamic_cast<wxSpinCtrl *>(w)) {
                if (number->GetMin() != c->rangeLow || number->GetMax() != c->rangeHigh) {
                    number->SetRange(c->rangeLow, c->rangeHigh);
                    // The toolkit makes the field as wide as the range's longest number: the
                    // controls are laid out again, or it gets less room than it needs.
                    number->InvalidateBestSize();
                    relayout = true;
                }
                if (number->GetTextValue() != ToWx(c->text)) {
                    platform::LimitEditText(number, 0);
                    number->SetValue(ToWx(c->text));
                }
                platform::LimitEditText(number, c->maxLength);
                relayout = platform::FitNumberToLength(number, c->maxLength) || relayout;
            } else if (auto *text = dynamic_cast<wxTextCtrl *>(w)) {
                // The limit holds what the user types and pastes, not what the dialog sets.
                if (text->GetValue() != ToWx(c->text)) {
                    platform::LimitEditText(text, 0);
                    text->ChangeValue(ToWx(c->text));
                }
                platform::LimitEditText(text, c->maxLength);
            } else if (auto *check = dynamic_cast<wxCheckBox *>(w)) {
                check->SetValue(c->value != 0);
            } else if (auto *radio = dynamic_cast<wxRadioButton *>(w)) {
                // A toolkit radio cannot be cleared by itself; checking another clears it.
                if (c->value != 0)
                    radio->SetValue(true);
            } else if (auto *choice = dynamic_cast<wxChoice *>(w)) {
                if (c->itemsSet) {
                    bool same = choice->GetCount() == c->items.size();
                    for (size_t i = 0; same && i < c->items.size(); ++i)
                        same = choice->GetString(static_cast<unsigned>(i)) == ToWx(c->items[i]);
                    if (!same) {
                        choice->Clear();
                        for (const CString &item : c->items)
                            choice->Append(ToWx(item));
                        // A list the template lays out grows in its sizer; a list the dialog
                        // places itself is placed again with the width it needs.
                        int &fit = controls[id].fitWidth;
                        const int needed = platform::ListWidthForItems(choice);
                        if (c->place)
                            placeAgain = placeAgain || fit != needed;
                        else
                            widened = platform::WidenListToItems(choice) || widened;
                        fit = needed;
                    }
                }
                const bool valid = c->value >= 0 && static_cast<unsigned>(c->value) < choice->GetCount();
                choice->SetSelection(valid ? c->value : wxNOT_FOUND);
            } else if (auto *spin = dynamic_cast<wxSpinButton *>(w)) {
                spin->SetRange(c->rangeLow, c->rangeHigh);
                spin->SetValue(c->value);
            } else if (auto *picker = dynamic_cast<wxColourPickerCtrl *>(w)) {
                picker->SetColour(ToWx(c->colour));
            } else if (auto *label = dynamic_cast<wxStaticText *>(w)) {
                if (label->GetLabel() != ToWx(c->text))
                    label->SetLabel(ToWx(c->text));
            } else if (dynamic_cast<wxPanel *>(w)) {
                platform::SharedRaster &shown = m_previews[id];
                if (shown != c->image) {
                    shown = c->image;
                    w->Refresh();
                    w->Update();
                }
            }
        });
        ForEachControl(m_window, [&](int id, wxWindow *w) {
            if (auto *radio = dynamic_cast<wxRadioButton *>(w))
                m_radiosShown[id] = radio->GetValue();
        });
        if (widened || relayout)
            platform::MakeRoomForWiderLists(m_window);
        m_updating = false;
        if (placeAgain) {
            // The lists' entries stay as they are now, so the second round places only.
            m_model.OnSize(m_sizeTold.x, m_sizeTold.y);
            Push();
        }
    }

    void Pull() override {
        if (!m_window)
            return;
        platform::DialogControls &controls = m_model.Controls();
        ForEachControl(m_window, [&](int id, wxWindow *w) {
            if (auto *number = dynamic_cast<wxSpinCtrl *>(w)) {
                if (controls.Find(id))
                    controls[id].text = FromWx(number->GetTextValue());
            } else if (auto *text = dynamic_cast<wxTextCtrl *>(w))
                controls[id].text = FromWx(text->GetValue());
            else if (auto *check = dynamic_cast<wxCheckBox *>(w))
                controls[id].value = check->GetValue() ? 1 : 0;
            else if (auto *radio = dynamic_cast<wxRadioButton *>(w)) {
                // The toolkit always shows one radio of a group checked; a group the dialog
                // left with none keeps none until the user picks one.
                const auto shown = m_radiosShown.find(id);
                if (shown == m_radiosShown.end() || shown->second != radio->GetValue())
                    controls[id].value = radio->GetValue() ? 1 : 0;
            } else if (auto *choice = dynamic_cast<wxChoice *>(w))
                controls[id].value = choice->GetSelection();
            else if (auto *picker = dynamic_cast<wxColourPickerCtrl *>(w))
                controls[id].colour = FromWx(picker->GetColour());
        });
    }

    void Bell() override { wxBell(); }

    void Message(const CString &text) override {
        wxMessageBox(ToWx(text), "Tabrino", wxOK | wxICON_EXCLAMATION, m_window);
    }

    bool ChooseFont(LOGFONT &font, COLORREF &colour) override {
        return ChooseFontWithEffects(m_window, font, colour);
    }

    bool ChooseOpenFile(const CString &filter, CString &path) override {
        const wxString chosen = platform::ChooseFileToOpen(m_window, L"열기", ToWx(filter));
        if (chosen.empty())
            return false;
        path = FromWx(chosen);
        return true;
    }

    void RefreshControl(int id) override {
        if (!m_window)
            return;
        ForEachControl(m_window, [&](int controlId, wxWindow *w) {
            if (controlId == id) {
                w->Refresh(true);
                w->Update();
            }
        });
    }

    void FocusControl(int id) override {
        if (!m_window)
            return;
        ForEachControl(m_window, [&](int controlId, wxWindow *w) {
            if (controlId != id)
                return;
            w->SetFocus();
            if (auto *text = dynamic_cast<wxTextCtrl *>(w))
                text->SelectAll();
            else if (auto *number = dynamic_cast<wxSpinCtrl *>(w))
                number->SetSelection(-1, -1);
        });
    }

    CWnd *Face() override { return m_face.IsWindow() ? &m_face : nullptr; }

    wxDialog *Dialog() const { return AsDialog(); }
    // The picture a preview control shows now (tests look at it).
    platform::SharedRaster PreviewOf(int id) const {
        const auto it = m_previews.find(id);
        return it == m_previews.end() ? nullptr : it->second;
    }

private:
    // The template decides, as a child dialog's style does on Windows: a panel is a child.
    bool IsChildTemplate() const {
        const wxXmlNode *node =
            wxXmlResource::Get()->GetResourceNode(wxString::Format("%u", m_model.GetTemplateId()));
        return node && node->GetAttribute("class") == "wxPanel";
    }

    wxDialog *AsDialog() const { return dynamic_cast<wxDialog *>(m_window); }

    // Whether holder is the place a template keeps for the made control w.
    static bool IsPlaceOf(const wxWindow *holder, const wxWindow *w) {
        return holder && holder->GetName() == w->GetName() + "_container";
    }

    // Makes the windows of controls the dialog added since the last Push and destroys those
    // of controls it removed.
    void SyncAddedControls() {
        const platform::DialogControls &controls = m_model.Controls();
        for (auto it = m_added.begin(); it != m_added.end();) {
            const platform::ControlState *c = controls.Find(it->first);
            if (c && c->added != platform::AddedControl::None) {
                ++it;
                continue;
            }
            it->second->Destroy();
            it = m_added.erase(it);
        }
        for (const auto &[id, c] : controls.All()) {
            if (c.added == platform::AddedControl::None || m_added.count(id))
                continue;
            const wxString name = wxString::Format("%d", id);
            wxWindow *w = nullptr;
            if (c.added == platform::AddedControl::Label)
                w = new wxStaticText(m_window, wxID_ANY, ToWx(c.text), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_SIMPLE | wxST_NO_AUTORESIZE, name);
            else
                w = new wxTextCtrl(m_window, wxID_ANY, ToWx(c.text), wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_SIMPLE, wxDefaultValidator, name);
            m_added[id] = w;
            BindControl(id, w);
        }
    }

    // The window is going: the model hears it first, then the window's CWnd goes.
    void Forget() {
        m_destroying = m_window;
        m_window = nullptr;
        m_added.clear(); // they go with the window
        m_model.OnDestroy();
        m_face.DestroyWindow();
    }

    // One user action: controls to the model, the handler, the model's controls back.
    void Dispatch(const std::function<void()> &handler) {
        const std::shared_ptr<bool> alive = m_alive;
        if (!*alive || m_updating || !m_window)
            return;
        Pull();
        handler();
        if (*alive)
            Push();
    }

    template <typename Event, typename F> void On(wxWindow *w, const wxEventTypeTag<Event> &type, F f) {
        const std::shared_ptr<bool> alive = m_alive;
        w->Bind(type, [this, alive, f](Event &e) {
            if (!*alive)
                return;
            f(e);
        });
    }

    // A control's events reach the model's handler for its kind.
    void BindControl(int id, wxWindow *w) {
        CDialog &model = m_model;
        {
            if (dynamic_cast<wxButton *>(w))
                On(w, wxEVT_BUTTON,
                   [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxCheckBox *>(w))
                On(w, wxEVT_CHECKBOX,
                   [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxRadioButton *>(w))
                On(w, wxEVT_RADIOBUTTON,
                   [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxChoice *>(w))
                On(w, wxEVT_CHOICE, [this, &model, id](wxCommandEvent &) {
                    Dispatch([&model, id] { model.OnSelChange(id); });
                });
            else if (dynamic_cast<wxColourPickerCtrl *>(w))
                On(w, wxEVT_COLOURPICKER_CHANGED, [this, &model, id](wxColourPickerEvent &) {
                    Dispatch([&model, id] { model.OnCommand(id); });
                });
            else if (dynamic_cast<wxTextCtrl *>(w))
                On(w, wxEVT_TEXT, [this, &model, id](wxCommandEvent &) {
                    Dispatch([&model, id] { model.OnEditChange(id); });
                });
            else if (auto *number = dynamic_cast<wxSpinCtrl *>(w)) {
                platform::KeepTypedNumber(number);
                On(w, wxEVT_TEXT, [number](wxCommandEvent &e) {
                    e.Skip();
                    FollowTypedNumber(*number);
                });
            } else if (dynamic_cast<wxPanel *>(w))
                // A picture preview shows its picture stretched into the client area, less 10
                // pixels left and right and 5 at the top and bottom; any other panel the
                // dialog paints itself.
                On(w, wxEVT_PAINT, [this, &model, w, id](wxPaintEvent &) {
                    wxPaintDC paint(w);
                    platform::WxDC dc(paint);
                    const wxSize size = w->GetClientSize();
                    if (const platform::SharedRaster image = PreviewOf(id)) {
                        dc.StretchImage(*image, CRect(10, 5, size.x - 10, size.y - 5));
                        return;
                    }
                    model.OnPaintControl(id, dc, CRect(0, 0, size.x, size.y),
                                         platform::SystemColor(wxSYS_COLOUR_BTNFACE));
                });
            else if (dynamic_cast<wxSpinButton *>(w)) {
                // The arrows step the value in the edit; the button's own position only mirrors it.
                On(w, wxEVT_SPIN_UP, [this, &model, id](wxSpinEvent &e) {
                    e.Veto();
                    Dispatch([&model, id] { model.OnSpin(id, 1); });
                });
                On(w, wxEVT_SPIN_DOWN, [this, &model, id](wxSpinEvent &e) {
                    e.Veto();
                    Dispatch([&model, id] { model.OnSpin(id, -1); });
                });
            }
        }
    }

    void BindAll() {
        CDialog &model = m_model;
        ForEachControl(m_window, [this](int id, wxWindow *w) { BindControl(id, w); });
        On(m_window, wxEVT_SIZE, [this, &model](wxSizeEvent &e) {
            e.Skip();
            const wxSize client = m_window ? m_window->GetClientSize() : wxSize();
            if (e.GetEventObject() != m_window || client == m_sizeTold)
                return;
            m_sizeTold = client;
            Dispatch([&model, client] { model.OnSize(client.x, client.y); });
        });
        On(m_window, wxEVT_BUTTON, [this, &model](wxCommandEvent &e) {
            if (e.GetId() == wxID_OK)
                Dispatch([&model] { model.OnOK(); });
            else if (e.GetId() == wxID_CANCEL)
                Dispatch([&model] { model.OnCancel(); });
            else
                e.Skip();
        });
        // The dialog may colour its own background; it is asked at every paint, so the colour
        // follows whatever it depends on without a call of its own.
        On(m_window, wxEVT_ERASE_BACKGROUND, [this, &model](wxEraseEvent &e) {
            const std::optional<COLORREF> background = model.OnCtlColor(CTLCOLOR_DLG);
            if (!background || e.GetEventObject() != m_window || !e.GetDC()) {
                e.Skip();
                return;
            }
            e.GetDC()->SetBackground(wxBrush(ToWx(*background)));
            e.GetDC()->Clear();
        });
        On(m_window, wxEVT_CLOSE_WINDOW,
           [this, &model](wxCloseEvent &) { Dispatch([&model] { model.OnCancel(); }); });
        On(m_window, wxEVT_DESTROY, [this](wxWindowDestroyEvent &e) {
            // The parent went first (the main window closing): the model outlives its window.
            if (e.GetWindow() == m_window) {
                Forget();
                m_destroying = nullptr;
            }
            e.Skip();
        });
        if (wxDialog *dialog = AsDialog())
            PressDefaultOnEnter(*dialog, wxID_OK);
        // Bound after the default button's handler, so it runs first: a control that takes
        // Enter keeps it from pressing the default button.
        On(m_window, wxEVT_CHAR_HOOK, [this, &model](wxKeyEvent &e) {
            const int key = e.GetKeyCode();
            if (key == WXK_ESCAPE && !e.HasAnyModifiers() && !AsDialog()) {
                // A dialog's Escape is its Cancel button; a child's has none to press.
                Dispatch([&model] { model.OnCancel(); });
                return;
            }
            const wxWindow *focus = wxWindow::FindFocus();
            const int id = focus ? ControlId(focus) : 0;
            if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || e.HasAnyModifiers() || id == 0) {
                e.Skip();
                return;
            }
            bool taken = false;
            Dispatch([&model, id, &taken] { taken = model.OnEnterKey(id); });
            if (!taken)
                e.Skip();
        });
    }

    CDialog &m_model;
    wxWindow *m_window = nullptr; // the dialog, or the panel of a child template
    wxWindow *m_destroying = nullptr;
    platform::DialogFace m_face{m_model};
    std::map<int, bool> m_radiosShown; // as the last Push left them on the screen
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_modal = false;
    bool m_updating = false;
    std::map<int, platform::SharedRaster> m_previews;
    std::map<int, wxWindow *> m_added; // windows of the controls the dialog added, by id
    wxSize m_sizeTold;                 // the client size the model last heard
    // Where the focus goes back to when the modeless window hides (a modal one's is the
    // program's hook on every modal dialog).
    std::optional<platform::FocusReturn> m_focusBack;
};

} // namespace

void InstallWxDialogWindows() {
    platform::SetDialogWindowFactory([](CDialog &model) { return std::make_unique<WxDialogWindow>(model); });
}

platform::SharedRaster WxPreviewOf(const CDialog &model, int id) {
    auto *window = dynamic_cast<WxDialogWindow *>(model.Window());
    return window ? window->PreviewOf(id) : nullptr;
}

wxDialog *WxDialogOf(const CDialog &model) {
    auto *window = dynamic_cast<WxDialogWindow *>(model.Window());
    return window ? window->Dialog() : nullptr;
}

} // namespace app
