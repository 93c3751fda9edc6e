#include "app/printroad/gui/PrintSetup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/dialog.h>
#include <wx/paper.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogKeys.h"
#include "app/printroad/gui/DriverPrint.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "core/TabrinoDoc.h" // IDOK, IDCANCEL
#include "platform/gui/ListWidth.h"
#include "platform/gui/NativeWindow.h"
#include "platform/gui/WxConvert.h"

namespace app {

namespace {

CString &CurrentPrinterSlot() {
    static CString printer;
    return printer;
}

using platform::ToWx;

// Sizes within a millimetre are one paper: drivers give sizes in points or inches.
constexpr int kSamePaper = 100; // hundredths of a millimetre

// The page's paper in hundredths of a millimetre, upright; 0 x 0 when none is set.
wxSize PaperOf(const wxPrintData &data) {
    if (data.GetPaperId() != wxPAPER_NONE)
        if (const wxPrintPaperType *type = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
            return type->GetSize() * 10; // tenths of a millimetre
    const wxSize mm = data.GetPaperSize();
    return mm.x > 0 && mm.y > 0 ? mm * 100 : wxSize();
}

// The toolkit's named paper of that size, or null.
const wxPrintPaperType *NamedPaper(const PrinterMedia &media) {
    for (size_t i = 0; i < wxThePrintPaperDatabase->GetCount(); ++i) {
        const wxPrintPaperType *type = wxThePrintPaperDatabase->Item(i);
        if (std::abs(type->GetWidth() * 10 - media.width) <= kSamePaper &&
            std::abs(type->GetHeight() * 10 - media.length) <= kSamePaper)
            return type;
    }
    return nullptr;
}

wxString MediaLabel(const PrinterMedia &media) {
    if (const wxPrintPaperType *type = NamedPaper(media))
        return type->GetName();
    return wxString::Format("%.1f x %.1f mm", media.width / 100.0, media.length / 100.0);
}

// The printer's size that the page setup holds, else its default.
int MatchingMedia(const PrinterMediaList &list, const wxPrintData &data) {
    const wxSize paper = PaperOf(data);
    for (size_t i = 0; i < list.media.size(); ++i)
        if (std::abs(list.media[i].width - paper.x) <= kSamePaper &&
            std::abs(list.media[i].length - paper.y) <= kSamePaper)
            return static_cast<int>(i);
    return list.defaultIndex;
}

// A named paper when the toolkit knows that size, else a size of its own in whole
// millimetres.
void SetPaper(wxPrintData &data, const PrinterMedia &media) {
    if (const wxPrintPaperType *type = NamedPaper(media)) {
        data.SetPaperId(type->GetId());
        return;
    }
    data.SetPaperId(wxPAPER_NONE);
    data.SetPaperSize(wxSize(static_cast<int>(std::lround(media.width / 100.0)),
                             static_cast<int>(std::lround(media.length / 100.0))));
}

class PrintSetupWindow {
public:
    explicit PrintSetupWindow(wxDialog &dlg) : m_dlg(dlg) {
        m_printer = XRCCTRL(dlg, "1139", wxChoice);
        m_paper = XRCCTRL(dlg, "1137", wxChoice);
        m_properties = XRCCTRL(dlg, "1025", wxButton);
        m_portrait = XRCCTRL(dlg, "1056", wxRadioButton);
        m_landscape = XRCCTRL(dlg, "1057", wxRadioButton);
        m_note = XRCCTRL(dlg, "1096", wxStaticText);
    }

    bool IsComplete() const {
        return m_printer && m_paper && m_properties && m_portrait && m_landscape && m_note;
    }

    void Fill() {
        const SystemPrinters printers = ListSystemPrinters();
        for (const CString &name : printers.names)
            m_printer->Append(ToWx(name));
        platform::WidenListToItems(m_printer);
        if (const int offered = OfferedPrinter(printers); offered >= 0)
            m_printer->SetSelection(offered);
        // With no printer the lists stay empty and nothing can be chosen: the dialog says why,
        // in lines as wide as the dialog is without them.
        if (printers.names.empty()) {
            if (const std::optional<CString> why = MissingPrinterReason(CString(), printers)) {
                CString lines = *why;
                lines.Replace(L"\r\n", L"\n");
                lines.TrimRight();
                const int width = m_dlg.GetSizer() ? m_dlg.GetSizer()->CalcMin().x - 24 : -1;
                m_note->SetLabel(ToWx(lines));
                m_note->Wrap(width);
                m_note->Show();
            }
        }
        ShowPrinter();
        m_printer->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { ShowPrinter(); });
        m_properties->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
            ShowPrinterPageSetup(&m_dlg, Printer());
            ShowPrinter();
        });
    }

    CString Printer() const {
        return m_printer->GetSelection() == wxNOT_FOUND ? CString()
                                                        : platform::FromWx(m_printer->GetStringSelection());
    }

    // The choices into the printer's page setup.
    void Apply() {
        const CString printer = Printer();
        if (printer.IsEmpty())
            return;
        wxPrintData &data = PrinterPageSetup(printer);
        const int paper = m_paper->GetSelection();
        if (paper != wxNOT_FOUND && static_cast<size_t>(paper) < m_media.media.size())
            SetPaper(data, m_media.media[static_cast<size_t>(paper)]);
        data.SetOrientation(m_landscape->GetValue() ? wxLANDSCAPE : wxPORTRAIT);
        SetCurrentSystemPrinter(printer);
    }

private:
    // The chosen printer's sizes, with its page setup's paper and orientation selected.
    void ShowPrinter() {
        const CString printer = Printer();
        m_media = printer.IsEmpty() ? PrinterMediaList() : ListPrinterMedia(printer);
        m_paper->Clear();
        for (const PrinterMedia &media : m_media.media)
            m_paper->Append(MediaLabel(media));
        if (platform::WidenListToItems(m_paper))
            platform::MakeRoomForWiderLists(&m_dlg);
        const wxPrintData &data = PrinterPageSetup(printer);
        const int paper = MatchingMedia(m_media, data);
        if (paper >= 0)
            m_paper->SetSelection(paper);
        (data.GetOrientation() == wxLANDSCAPE ? m_landscape : m_portrait)->SetValue(true);
        m_properties->Enable(!printer.IsEmpty());
        m_dlg.FindWindow(wxID_OK)->Enable(!printer.IsEmpty());
    }

    wxDialog &m_dlg;
    wxChoice *m_printer = nullptr;
    wxChoice *m_paper = nullptr;
    wxButton *m_properties = nullptr;
    wxRadioButton *m_portrait = nullptr;
    wxRadioButton *m_landscape = nullptr;
    wxStaticText *m_note = nullptr;
    PrinterMediaList m_media;
};

} // namespace

CString CurrentSystemPrinter() {
    return CurrentPrinterSlot();
}

void SetCurrentSystemPrinter(const CString &printer) {
    CurrentPrinterSlot() = printer;
}

int OfferedPrinter(const SystemPrinters &printers) {
    const auto current = std::find(printers.names.begin(), printers.names.end(), CurrentSystemPrinter());
    if (current != printers.names.end())
        return static_cast<int>(current - printers.names.begin());
    if (printers.defaultIndex >= 0 && static_cast<size_t>(printers.defaultIndex) < printers.names.size())
        return printers.defaultIndex;
    return printers.names.empty() ? -1 : 0;
}

wxPrintData &PrinterPageSetup(const CString &printer) {
    static std::map<std::wstring, wxPrintData> settings;
    auto [it, added] = settings.try_emplace(printer.str());
    if (added) {
        // Until a page setup is chosen, jobs print on the printer's own default paper.
        it->second.SetPrinterName(ToWx(printer));
        const PrinterMediaList media = printer.IsEmpty() ? PrinterMediaList() : ListPrinterMedia(printer);
        if (media.defaultIndex >= 0)
            SetPaper(it->second, media.media[static_cast<size_t>(media.defaultIndex)]);
    }
    return it->second;
}

int RunPrintSetup(wxWindow *parent) {
    wxDialog dlg;
    if (!wxXmlResource::Get()->LoadDialog(&dlg, parent, "1538"))
        return IDCANCEL;
    // It grows to hold the printers' names and paper sizes before it shows.
    platform::MakeNativeWindow(&dlg);
    PrintSetupWindow window(dlg);
    if (!window.IsComplete())
        return IDCANCEL;
    window.Fill();
    PressDefaultOnEnter(dlg, wxID_OK);
    dlg.Fit();
    dlg.CentreOnParent();
    if (dlg.ShowModal() != wxID_OK)
        return IDCANCEL;
    window.Apply();
    return IDOK;
}

} // namespace app
