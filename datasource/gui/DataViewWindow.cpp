/*
 * Builds the record browser's panel from a template and serves as the peer that its CDataViewDlg
 * logic draws through. Create looks up the controls, puts the LED in the template's placeholder,
 * binds each button to its handler, and lays everything out. Only then does it call OnInitDialog,
 * so the logic finds every control in place. Field rows are made at the logic's request and are
 * placed again on every resize.
 */
#include "datasource/gui/DataViewWindow.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "datasource/gui/LedButton.h"
#include "datasource/gui/MsgDlg.h"
#include "platform/gui/WxConvert.h"

namespace datasource {

namespace {
// The browser's buttons and what they run.
struct ButtonCommand {
    int id;
    void (CDataViewDlg::*run)();
};
// Pairs each template button id with the CDataViewDlg handler that a click runs; Create fails when
// any of these buttons is missing.
constexpr ButtonCommand kButtons[] = {
    {1095, &CDataViewDlg::OnConnect}, {1117, &CDataViewDlg::OnFirst}, {1118, &CDataViewDlg::OnPrev},
    {1119, &CDataViewDlg::OnNext},    {1120, &CDataViewDlg::OnLast},  {1121, &CDataViewDlg::OnFind},
    {1137, &CDataViewDlg::OnDisconnect},
};
constexpr int kLedStates = 5;
const wxColour kOffice2003Background(193, 210, 237);

// One skin query serves every browser window; it stays empty until SetSkinQuery installs one.
std::function<CString()> &SkinQuery()
{
    static std::function<CString()> query;
    return query;
}

using platform::FromWx;
using platform::ToWx;
} // namespace

DataViewWindow::DataViewWindow() = default;

void DataViewWindow::SetSkinQuery(std::function<CString()> query)
{
    SkinQuery() = std::move(query);
}

void DataViewWindow::ApplySkin()
{
    // Without a query the skin name is empty, which falls to the default background; the name is
    // compared ignoring case.
    const CString skin = SkinQuery() ? SkinQuery()() : CString();
    if (skin.CompareNoCase(L"Office 2003") == 0)
        SetBackgroundColour(kOffice2003Background);
    else
        SetBackgroundColour(wxNullColour);
    Refresh();
}

DataViewWindow::~DataViewWindow()
{
    // The window is going: the browser closes its source while the controls still exist.
    m_dlg.OnDestroy();
}

bool DataViewWindow::Create(wxWindow *parent)
{
    wxXmlResource *res = wxXmlResource::Get();
    // Every control looked up below is required except the version label.
    if (!res->LoadPanel(this, parent, "157")) return false;
    m_choice = XRCCTRL(*this, "1132", wxChoice);
    m_search = XRCCTRL(*this, "1133", wxTextCtrl);
    m_path = XRCCTRL(*this, "1156", wxTextCtrl);
    m_counter = XRCCTRL(*this, "1167", wxStaticText);
    m_version = XRCCTRL(*this, "1168", wxStaticText);
    m_separator = FindWindow(XRCID("1172"));
    if (!m_choice || !m_search || !m_path || !m_counter || !m_separator) return false;
    m_led = new CLedButton(this, wxID_ANY, wxDefaultPosition, wxSize(48, 48));
    // The LED goes into the template's placeholder for an unknown control and gets five states.
    res->AttachUnknownControl("1170", m_led, this);
    m_led->SetStateCount(kLedStates);

    for (const ButtonCommand &b : kButtons) {
        auto *button = dynamic_cast<wxButton *>(FindWindow(XRCID(std::to_string(b.id).c_str())));
        if (!button) return false;
        m_buttons.emplace_back(b.id, button);
        const auto run = b.run;
        // Each click calls the table's handler on this window's browser through a member-function
        // pointer.
        button->Bind(wxEVT_BUTTON, [this, run](wxCommandEvent &) { (m_dlg.*run)(); });
    }
    // Enter in the search text starts Find; Escape does nothing anywhere in the browser.
    m_search->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { m_dlg.OnFind(); });
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent &e) {
        if (e.GetKeyCode() != WXK_ESCAPE) e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        PlaceControls(e.GetSize().GetWidth(), e.GetSize().GetHeight());
        e.Skip();
    });
    const wxSize size = GetClientSize();
    PlaceControls(size.GetWidth(), size.GetHeight());
    ApplySkin();
    m_dlg.OnInitDialog();
    return true;
}

// Fixed pixel layout. The choice and the search text sit at the top, and the four move buttons in
// a row at y 40. Connect, disconnect, the path, the separator, the LED and the counter are
// anchored to the bottom edge. At cx 400 the search text is 220 wide, from x 105 to 325, and Find
// sits at x 330.
void DataViewWindow::PlaceControls(int cx, int cy)
{
    // Null windows are skipped, so a missing button leaves the rest laid out.
    const auto place = [](wxWindow *w, int x, int y, int width, int height) {
        if (w) w->SetSize(x, y, width, height);
    };
    place(Button(1117), 0, 40, 60, 20);
    place(Button(1118), 65, 40, 60, 20);
    place(Button(1119), 130, 40, 60, 20);
    place(Button(1120), 195, 40, 60, 20);
    place(m_choice, 0, 10, 100, 20);
    place(m_search, 105, 10, cx - 180, 20);
    place(Button(1121), cx - 70, 10, 60, 20);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Row i sits at 70 + 25·i: the third row (i is 2) lies at y 120, its edit starting at x
        // 110 and filling the rest of the width.
        const int y = static_cast<int>(i) * 25 + 70;
        place(m_rows[i].first, 0, y, 100, 20);
        place(m_rows[i].second, 110, y, cx - 110, 20);
    }
    place(m_path, 0, cy - 127, cx - 5, 20);
    place(Button(1095), 0, cy - 100, 130, 24);
    place(Button(1137), 150, cy - 100, 130, 24);
    place(m_counter, 0, cy - 25, 170, 20);
    place(m_separator, 0, cy - 70, cx - 5, 3);
    place(m_led, 175, cy - 53, 48, 48);
}

wxButton *DataViewWindow::Button(int id) const
{
    for (const auto &[bid, button] : m_buttons)
        if (bid == id) return button;
    return nullptr;
}

// Null for an index outside the rows made so far, so SetFieldText ignores such an index and
// GetFieldText answers empty.
wxTextCtrl *DataViewWindow::FieldEdit(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(index)].second : nullptr;
}

wxStaticText *DataViewWindow::FieldLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(index)].first : nullptr;
}

// The index is ignored: rows are appended in call order, so they must be created in field order. A
// new row is placed right away where PlaceControls would put it.
void DataViewWindow::CreateFieldRow(int, const CString &name)
{
    auto *edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    auto *label = new wxStaticText(this, wxID_ANY, ToWx(name), wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_SIMPLE | wxST_NO_AUTORESIZE);
    m_rows.emplace_back(label, edit);
    const int y = static_cast<int>(m_rows.size() - 1) * 25 + 70;
    label->SetSize(0, y, 100, 20);
    edit->SetSize(110, y, GetClientSize().GetWidth() - 110, 20);
}

void DataViewWindow::DeleteFieldRows()
{
    // Emptying the list afterwards makes FieldEdit and FieldLabel answer null until new rows are
    // created.
    for (auto &[label, edit] : m_rows) {
        label->Destroy();
        edit->Destroy();
    }
    m_rows.clear();
}

void DataViewWindow::SetFieldText(int index, const CString &text)
{
    if (wxTextCtrl *edit = FieldEdit(index)) edit->ChangeValue(ToWx(text));
}

CString DataViewWindow::GetFieldText(int index) const
{
    wxTextCtrl *edit = FieldEdit(index);
    return edit ? FromWx(edit->GetValue()) : CString();
}

void DataViewWindow::ResetFieldChoice()
{
    m_choice->Clear();
}

void DataViewWindow::InsertFieldChoice(int index, const CString &name)
{
    m_choice->Insert(ToWx(name), static_cast<unsigned>(index));
}

void DataViewWindow::SelectFieldChoice(int index)
{
    // Any index outside the entries, -1 included, clears the selection, so GetFieldChoice then
    // answers -1.
    if (index >= 0 && index < static_cast<int>(m_choice->GetCount()))
        m_choice->SetSelection(index);
    else
        m_choice->SetSelection(wxNOT_FOUND);
}

int DataViewWindow::GetFieldChoice() const
{
    return m_choice->GetSelection();
}

void DataViewWindow::SetPathText(const CString &text)
{
    m_path->ChangeValue(ToWx(text));
}

void DataViewWindow::SetCounterText(const CString &text)
{
    m_counter->SetLabel(ToWx(text));
}

CString DataViewWindow::GetSearchText() const
{
    return FromWx(m_search->GetValue());
}

IWaitBox *DataViewWindow::StartWaitBox(std::function<void()> onEnded)
{
    auto *box = new CMsgDlg;
    if (!box->Create(this, std::move(onEnded))) {
        box->Destroy();
        return nullptr;
    }
    return box;
}

} // namespace datasource
