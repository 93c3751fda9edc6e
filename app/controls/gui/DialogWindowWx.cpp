#include "app/controls/gui/DialogWindowWx.h"

#include <cmath>
#include <functional>
#include <map>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogKeys.h"
#include "app/controls/gui/FontDialog.h"
#include "platform/Dialog.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"
#include "platform/gui/WxWindowPeer.h"

namespace app {

namespace {

using platform::FromWx;
using platform::ToWx;

// Control id of a window named by its number, else 0.
int ControlId(const wxWindow *w)
{
    const wxString name = w->GetName();
    long id = 0;
    if (name.empty() || !name.ToLong(&id) || id <= 0)
        return 0;
    return static_cast<int>(id);
}

template <typename F> void ForEachControl(wxWindow *root, F f)
{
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

    ~WxDialogWindow() override
    {
        if (m_dialog)
            Forget();
        // Handlers still queued for the window must not reach the model or this object.
        *m_alive = false;
        if (m_destroying) {
            m_destroying->Hide();
            m_destroying->Destroy();
        }
    }

    bool Create(CWnd *parent) override
    {
        if (m_dialog)
            return true;
        auto *dialog = new wxDialog;
        const wxString name = wxString::Format("%u", m_model.GetTemplateId());
        if (!wxXmlResource::Get()->LoadDialog(dialog, parent ? platform::WxWindowOf(parent) : wxTheApp->GetTopWindow(),
                                              name)) {
            delete dialog;
            return false;
        }
        m_dialog = dialog;
        m_face.Attach(std::make_unique<platform::WxWindowFace>(m_dialog), nullptr, WS_VISIBLE);
        BindAll();
        m_model.OnInitDialog();
        Push();
        m_dialog->Fit();
        m_dialog->CentreOnParent();
        return true;
    }

    int RunModal(CWnd *parent) override
    {
        if (!Create(parent))
            return IDCANCEL;
        m_modal = true;
        const int result = m_dialog->ShowModal();
        m_modal = false;
        return result == wxID_OK ? IDOK : IDCANCEL;
    }

    bool IsWindow() const override { return m_dialog != nullptr; }

    void Show(bool show) override
    {
        if (!m_dialog)
            return;
        m_dialog->Show(show);
        if (show)
            m_dialog->Raise();
    }

    bool IsShown() const override { return m_dialog && m_dialog->IsShown(); }

    void SetFocus() override
    {
        if (m_dialog)
            m_dialog->SetFocus();
    }

    void End(int result) override
    {
        if (!m_dialog)
            return;
        if (m_modal)
            m_dialog->EndModal(result == IDOK ? wxID_OK : wxID_CANCEL);
        else
            m_dialog->Hide();
    }

    void Push() override
    {
        if (!m_dialog)
            return;
        m_updating = true;
        platform::DialogControls &controls = m_model.Controls();
        ForEachControl(m_dialog, [&](int id, wxWindow *w) {
            const platform::ControlState *c = controls.Find(id);
            if (!c)
                return;
            if (c->enabled && w->IsEnabled() != *c->enabled)
                w->Enable(*c->enabled);
            if (c->shown && w->IsShown() != *c->shown)
                w->Show(*c->shown);
            if (auto *number = dynamic_cast<wxSpinCtrl *>(w)) {
                if (number->GetMin() != c->rangeLow || number->GetMax() != c->rangeHigh)
                    number->SetRange(c->rangeLow, c->rangeHigh);
                if (number->GetTextValue() != ToWx(c->text))
                    number->SetValue(ToWx(c->text));
            } else if (auto *text = dynamic_cast<wxTextCtrl *>(w)) {
                if (c->maxLength > 0 && !text->IsMultiLine())
                    text->SetMaxLength(static_cast<unsigned long>(c->maxLength));
                if (text->GetValue() != ToWx(c->text))
                    text->ChangeValue(ToWx(c->text));
            } else if (auto *check = dynamic_cast<wxCheckBox *>(w)) {
                check->SetValue(c->value != 0);
            } else if (auto *radio = dynamic_cast<wxRadioButton *>(w)) {
                // A toolkit radio cannot be cleared by itself; checking another clears it.
                if (c->value != 0)
                    radio->SetValue(true);
            } else if (auto *choice = dynamic_cast<wxChoice *>(w)) {
                if (!c->items.empty()) {
                    bool same = choice->GetCount() == c->items.size();
                    for (size_t i = 0; same && i < c->items.size(); ++i)
                        same = choice->GetString(static_cast<unsigned>(i)) == ToWx(c->items[i]);
                    if (!same) {
                        choice->Clear();
                        for (const CString &item : c->items)
                            choice->Append(ToWx(item));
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
        ForEachControl(m_dialog, [&](int id, wxWindow *w) {
            if (auto *radio = dynamic_cast<wxRadioButton *>(w))
                m_radiosShown[id] = radio->GetValue();
        });
        m_updating = false;
    }

    void Pull() override
    {
        if (!m_dialog)
            return;
        platform::DialogControls &controls = m_model.Controls();
        ForEachControl(m_dialog, [&](int id, wxWindow *w) {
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
            }
            else if (auto *choice = dynamic_cast<wxChoice *>(w))
                controls[id].value = choice->GetSelection();
            else if (auto *picker = dynamic_cast<wxColourPickerCtrl *>(w))
                controls[id].colour = FromWx(picker->GetColour());
        });
    }

    void Bell() override { wxBell(); }

    void Message(const CString &text) override
    {
        wxMessageBox(ToWx(text), "Tabrino", wxOK | wxICON_EXCLAMATION, m_dialog);
    }

    bool ChooseFont(LOGFONT &font, COLORREF &colour) override
    {
        return ChooseFontWithEffects(m_dialog, font, colour);
    }

    bool ChooseOpenFile(const CString &filter, CString &path) override
    {
        wxFileDialog dialog(m_dialog, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, ToWx(filter),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = FromWx(dialog.GetPath());
        return true;
    }

    void RefreshControl(int id) override
    {
        if (!m_dialog)
            return;
        ForEachControl(m_dialog, [&](int controlId, wxWindow *w) {
            if (controlId == id) {
                w->Refresh(true);
                w->Update();
            }
        });
    }

    void FocusControl(int id) override
    {
        if (!m_dialog)
            return;
        ForEachControl(m_dialog, [&](int controlId, wxWindow *w) {
            if (controlId != id)
                return;
            w->SetFocus();
            if (auto *text = dynamic_cast<wxTextCtrl *>(w))
                text->SelectAll();
        });
    }

    CWnd *Face() override { return m_face.IsWindow() ? &m_face : nullptr; }

    wxDialog *Dialog() const { return m_dialog; }
    // The picture a preview control shows now (tests look at it).
    platform::SharedRaster PreviewOf(int id) const
    {
        const auto it = m_previews.find(id);
        return it == m_previews.end() ? nullptr : it->second;
    }

private:
    // The window is going: the model hears it first, then the window's CWnd goes.
    void Forget()
    {
        m_destroying = m_dialog;
        m_dialog = nullptr;
        m_model.OnDestroy();
        m_face.DestroyWindow();
    }

    // One user action: controls to the model, the handler, the model's controls back.
    void Dispatch(const std::function<void()> &handler)
    {
        const std::shared_ptr<bool> alive = m_alive;
        if (!*alive || m_updating || !m_dialog)
            return;
        Pull();
        handler();
        if (*alive)
            Push();
    }

    template <typename Event, typename F> void On(wxWindow *w, const wxEventTypeTag<Event> &type, F f)
    {
        const std::shared_ptr<bool> alive = m_alive;
        w->Bind(type, [this, alive, f](Event &e) {
            if (!*alive)
                return;
            f(e);
        });
    }

    void BindAll()
    {
        CDialog &model = m_model;
        ForEachControl(m_dialog, [&](int id, wxWindow *w) {
            if (dynamic_cast<wxButton *>(w))
                On(w, wxEVT_BUTTON, [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxCheckBox *>(w))
                On(w, wxEVT_CHECKBOX, [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxRadioButton *>(w))
                On(w, wxEVT_RADIOBUTTON, [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxChoice *>(w))
                On(w, wxEVT_CHOICE, [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnSelChange(id); }); });
            else if (dynamic_cast<wxColourPickerCtrl *>(w))
                On(w, wxEVT_COLOURPICKER_CHANGED, [this, &model, id](wxColourPickerEvent &) { Dispatch([&model, id] { model.OnCommand(id); }); });
            else if (dynamic_cast<wxTextCtrl *>(w))
                On(w, wxEVT_TEXT, [this, &model, id](wxCommandEvent &) { Dispatch([&model, id] { model.OnEditChange(id); }); });
            else if (dynamic_cast<wxPanel *>(w))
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
        });
        On(m_dialog, wxEVT_BUTTON, [this, &model](wxCommandEvent &e) {
            if (e.GetId() == wxID_OK)
                Dispatch([&model] { model.OnOK(); });
            else if (e.GetId() == wxID_CANCEL)
                Dispatch([&model] { model.OnCancel(); });
            else
                e.Skip();
        });
        On(m_dialog, wxEVT_CLOSE_WINDOW, [this, &model](wxCloseEvent &) { Dispatch([&model] { model.OnCancel(); }); });
        On(m_dialog, wxEVT_DESTROY, [this](wxWindowDestroyEvent &e) {
            // The parent went first (the main window closing): the model outlives its window.
            if (e.GetWindow() == m_dialog) {
                Forget();
                m_destroying = nullptr;
            }
            e.Skip();
        });
        PressDefaultOnEnter(*m_dialog, wxID_OK);
        // Bound after the default button's handler, so it runs first: a control that takes
        // Enter keeps it from pressing the default button.
        On(m_dialog, wxEVT_CHAR_HOOK, [this, &model](wxKeyEvent &e) {
            const int key = e.GetKeyCode();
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
    wxDialog *m_dialog = nullptr;
    wxDialog *m_destroying = nullptr;
    CWnd m_face;
    std::map<int, bool> m_radiosShown; // as the last Push left them on the screen
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_modal = false;
    bool m_updating = false;
    std::map<int, platform::SharedRaster> m_previews;
};

} // namespace

void InstallWxDialogWindows()
{
    platform::SetDialogWindowFactory([](CDialog &model) { return std::make_unique<WxDialogWindow>(model); });
}

platform::SharedRaster WxPreviewOf(const CDialog &model, int id)
{
    auto *window = dynamic_cast<WxDialogWindow *>(model.Window());
    return window ? window->PreviewOf(id) : nullptr;
}

wxDialog *WxDialogOf(const CDialog &model)
{
    auto *window = dynamic_cast<WxDialogWindow *>(model.Window());
    return window ? window->Dialog() : nullptr;
}

} // namespace app
