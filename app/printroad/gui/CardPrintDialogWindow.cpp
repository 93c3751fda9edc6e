// The print dialog's window: the "160" template, mirroring CCardPrintDialog's controls.
#include "app/printroad/CardPrintDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogKeys.h"
#include "app/printroad/gui/DriverPrint.h"
#include "core/TabrinoDoc.h"
#include "platform/gui/WxConvert.h"

namespace {

using platform::FromWx;
using platform::ToWx;

// Looks a control up by an XRC name that is the decimal id, so id 1001 is looked up as "1001"; the
// result is null when no such control exists or it is of another type, and the constructor
// dereferences these results without checking.
template <typename T> T *Find(wxWindow *dlg, int id)
{
    return dynamic_cast<T *>(dlg->FindWindow(XRCID(std::to_string(id).c_str())));
}

// Ties a loaded dialog to the CCardPrintDialog model: Show copies the model's controls into the
// widgets, Read copies the edited values back, and each event handler runs Read, then the model's
// handler, then Show.
class CardPrintWindow {
public:
    CardPrintWindow(CCardPrintDialog &model, wxDialog &dlg) : m_model(model), m_dlg(dlg)
    {
        m_printer = Find<wxChoice>(&dlg, IDC_PRINTER_LIST);
        m_properties = Find<wxButton>(&dlg, IDC_PRINTER_PROPERTIES);
        const int ranges[] = {IDC_RANGE_CURRENT, IDC_RANGE_ALL, IDC_RANGE_TO_END, IDC_RANGE_COUNT};
        for (int i = 0; i < 4; ++i)
            m_range[i] = Find<wxRadioButton>(&dlg, ranges[i]);
        m_count = Find<wxTextCtrl>(&dlg, IDC_PRINT_COUNT);
        m_countArrows = Find<wxSpinButton>(&dlg, IDC_PRINT_COUNT_SPIN);
        m_copies = Find<wxSpinCtrl>(&dlg, IDC_COPIES);
        const int routes[] = {IDC_ROUTE_DRIVER, IDC_ROUTE_SERIAL, IDC_ROUTE_USB};
        for (int i = 0; i < 3; ++i)
            m_route[i] = Find<wxRadioButton>(&dlg, routes[i]);
        m_com = Find<wxChoice>(&dlg, IDC_COM_LIST);
        m_usb = Find<wxChoice>(&dlg, IDC_USB_LIST);
        m_formMode[0] = Find<wxRadioButton>(&dlg, IDC_PRINT_ONLY);
        m_formMode[1] = Find<wxRadioButton>(&dlg, IDC_FORM_DOWNLOAD);
        m_form = Find<wxChoice>(&dlg, IDC_FORM_LIST);
        m_direction[0] = Find<wxRadioButton>(&dlg, IDC_DIRECTION_NORMAL);
        m_direction[1] = Find<wxRadioButton>(&dlg, IDC_DIRECTION_ROTATED);

        // The arrows only step the count; the count edit keeps the value.
        m_countArrows->SetRange(-1000000, 1000000);
        // Because the arrow events are vetoed, the button's own value stays at 0 and never reaches
        // an end of its range; only the arrow's direction reaches the model.
        m_countArrows->SetValue(0);

        Bind();
    }

    // Radio groups reach the model only through their click handlers: a GTK group always
    // shows one button, while the settings file may select none.
    void Show()
    {
        // While this is set Handle ignores events, so the widget changes made here do not feed
        // back into the model.
        m_updating = true;
        const auto &c = m_model.controls();
        FillChoice(m_printer, c.printers, c.printer);
        for (int i = 0; i < 4; ++i)
            m_range[i]->SetValue(c.range == i);
        // The edit is left alone when it already shows the model's count, as it does just after
        // the user typed it; ChangeValue sends no text event.
        if (m_count->GetValue() != ToWx(c.count))
            m_count->ChangeValue(ToWx(c.count));
        // The range is set only when the model's maximum changed; its minimum is always 1.
        if (m_copies->GetMax() != c.maxCopies)
            m_copies->SetRange(1, c.maxCopies);
        m_copies->SetValue(ToWx(c.copies));
        for (int i = 0; i < 3; ++i)
            m_route[i]->SetValue(c.route == i);
        FillChoice(m_com, c.comPorts, c.comPort);
        FillChoice(m_usb, c.usbPorts, c.usbPort);
        for (int i = 0; i < 2; ++i)
            m_formMode[i]->SetValue(c.formMode == i);
        FillChoice(m_form, c.forms, c.form);
        for (int i = 0; i < 2; ++i)
            m_direction[i]->SetValue(c.direction == i);
        m_printer->Enable(c.printerEnabled);
        m_properties->Enable(c.printerEnabled);
        m_com->Enable(c.comEnabled);
        m_usb->Enable(c.usbEnabled);
        m_updating = false;
    }

    void Read()
    {
        auto &c = m_model.controls();
        c.printer = m_printer->GetSelection();
        c.count = FromWx(m_count->GetValue());
        c.copies = FromWx(m_copies->GetTextValue());
        c.comPort = m_com->GetSelection();
        c.usbPort = m_usb->GetSelection();
        c.form = m_form->GetSelection();
    }

private:
    static void FillChoice(wxChoice *choice, const std::vector<CString> &items, int selected)
    {
        // The list is rebuilt only when its count or any item text differs, so the Show after each
        // event does not clear unchanged lists.
        bool same = choice->GetCount() == items.size();
        for (size_t i = 0; same && i < items.size(); ++i)
            same = choice->GetString(static_cast<unsigned>(i)) == ToWx(items[i]);
        if (!same) {
            choice->Clear();
            for (const CString &item : items)
                choice->Append(ToWx(item));
        }
        // A selection outside the items, such as -1 or one past the last, shows nothing selected.
        choice->SetSelection(selected >= 0 && static_cast<size_t>(selected) < items.size() ? selected
                                                                                            : wxNOT_FOUND);
    }

    // Read comes first so the model's handler sees the latest typed values, and Show then puts
    // whatever the handler changed, such as which port lists are enabled, back on screen.
    template <typename F> void Handle(F f)
    {
        if (m_updating)
            return;
        Read();
        f();
        Show();
    }

    void Bind()
    {
        for (int i = 0; i < 4; ++i)
            m_range[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) {
                Handle([this, i] { m_model.OnRangeButton(i); });
            });
        for (int i = 0; i < 3; ++i)
            m_route[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) {
                Handle([this, i] { m_model.OnRouteButton(i); });
            });
        for (int i = 0; i < 2; ++i) {
            m_formMode[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) {
                Handle([this, i] { m_model.OnFormModeButton(i); });
            });
            m_direction[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent &) {
                Handle([this, i] { m_model.OnDirectionButton(i); });
            });
        }
        m_count->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { Handle([this] { m_model.OnCountChange(); }); });
        m_countArrows->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent &e) {
            // The model steps the count itself: true for the up arrow, false for the down arrow.
            e.Veto();
            Handle([this] { m_model.OnCountArrow(true); });
        });
        m_countArrows->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent &e) {
            e.Veto();
            Handle([this] { m_model.OnCountArrow(false); });
        });
        m_properties->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
            // Reading first makes GetPrinterName use the printer now chosen in the list; no Show
            // follows, because the page setup changes nothing in the model.
            Read();
            app::ShowPrinterPageSetup(&m_dlg, m_model.GetPrinterName());
        });
        // Reads the widgets so OnOK sees their final values, then ends the dialog with OK once
        // OnOK returns.
        m_dlg.Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
            Read();
            m_model.OnOK();
            Show();
            m_dlg.EndModal(wxID_OK);
        }, wxID_OK);
    }

    CCardPrintDialog &m_model;
    wxDialog &m_dlg;
    wxChoice *m_printer = nullptr;
    wxButton *m_properties = nullptr;
    wxRadioButton *m_range[4] = {};
    wxTextCtrl *m_count = nullptr;
    wxSpinButton *m_countArrows = nullptr;
    wxSpinCtrl *m_copies = nullptr;
    wxRadioButton *m_route[3] = {};
    wxChoice *m_com = nullptr;
    wxChoice *m_usb = nullptr;
    wxRadioButton *m_formMode[2] = {};
    wxChoice *m_form = nullptr;
    wxRadioButton *m_direction[2] = {};
    bool m_updating = false;
};

} // namespace

int CCardPrintDialog::DoModal(wxWindow *parent)
{
    wxDialog dlg;
    // When the template fails to load, nothing is shown and the call acts as a Cancel.
    if (!wxXmlResource::Get()->LoadDialog(&dlg, parent, "160"))
        return IDCANCEL;
    CardPrintWindow window(*this, dlg);
    app::PressDefaultOnEnter(dlg, wxID_OK);
    // The model's start-up runs before the first Show, so the widgets open with the values it set;
    // Fit then sizes the dialog to the filled lists.
    OnHookInitDialog();
    window.Show();
    dlg.Fit();
    dlg.CentreOnParent();
    // Anything other than OK, such as Cancel, Escape or closing the window, comes back as
    // IDCANCEL.
    const int result = dlg.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    return result;
}
