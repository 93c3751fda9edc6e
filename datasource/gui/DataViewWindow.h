// The record browser's window (template 157): the field choice, the search text and Find,
// the four move buttons, one label and edit per field, the path box, connect and disconnect,
// the LED and the counter. It owns the browser's logic (CDataViewDlg) and is its peer.
#pragma once

#include <utility>
#include <vector>

#include <wx/panel.h>

#include "datasource/DataViewDlg.h"
#include "datasource/DataViewPeer.h"

class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class CLedButton;

namespace datasource {

class DataViewWindow : public wxPanel, public IDataViewPeer {
public:
    DataViewWindow();
    ~DataViewWindow() override;

    bool Create(wxWindow *parent);
    CDataViewDlg &Browser() { return m_dlg; }

    bool HasWindow() const override { return !IsBeingDeleted(); }
    void CreateFieldRow(int index, const CString &name) override;
    void DeleteFieldRows() override;
    void SetFieldText(int index, const CString &text) override;
    CString GetFieldText(int index) const override;
    void ResetFieldChoice() override;
    void InsertFieldChoice(int index, const CString &name) override;
    void SelectFieldChoice(int index) override;
    int GetFieldChoice() const override;
    void SetPathText(const CString &text) override;
    void SetCounterText(const CString &text) override;
    CString GetSearchText() const override;
    IWaitBox *StartWaitBox(std::function<void()> onEnded) override;

    // The application's current skin name; under "Office 2003" the browser is light blue.
    static void SetSkinQuery(std::function<CString()> query);
    // Takes the background of the current skin.
    void ApplySkin();

    // Places every control for a client area of this size.
    void PlaceControls(int cx, int cy);

    wxTextCtrl *SearchText() const { return m_search; }
    wxChoice *FieldChoice() const { return m_choice; }
    wxTextCtrl *PathBox() const { return m_path; }
    wxStaticText *Counter() const { return m_counter; }
    CLedButton *Led() const { return m_led; }
    wxTextCtrl *FieldEdit(int index) const;
    wxStaticText *FieldLabel(int index) const;
    wxButton *Button(int id) const;

private:
    CDataViewDlg m_dlg{this};
    wxChoice *m_choice = nullptr;
    wxTextCtrl *m_search = nullptr;
    wxTextCtrl *m_path = nullptr;
    wxStaticText *m_counter = nullptr;
    wxStaticText *m_version = nullptr;
    wxWindow *m_separator = nullptr;
    CLedButton *m_led = nullptr;
    std::vector<std::pair<int, wxButton *>> m_buttons;
    std::vector<std::pair<wxStaticText *, wxTextCtrl *>> m_rows;
};

} // namespace datasource
