/*
 * Shows a modal font dialog built by hand: lists of faces and styles, a size box, effect boxes, a
 * colour picker and a live sample, laid out with sizers. Every change rebuilds a LOGFONT from the
 * controls on top of the font the dialog opened with, then redraws the sample from it. On OK,
 * ChooseFontWithEffects writes that LOGFONT and the picked colour back to the caller; any other
 * close leaves both untouched. The height, weight and italic flag the user does not change keep
 * the caller's exact values rather than being rounded through the controls.
 */
#include "app/controls/gui/FontDialog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/controls/FontPoints.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"
#include "text/Units.h"

namespace app {

namespace {

// The sample of the chosen font, drawn by the surface the label is drawn on, so its underline
// and strike-out stand where the label's do (under the Hangul a stand-in face draws too).
class FontSample : public wxWindow {
public:
    FontSample(wxWindow *parent, const wxString &text, const wxSize &size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE), m_text(text) {
        // The paint handler clears and draws everything itself, so the toolkit is told not to
        // erase the background first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &FontSample::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent &) {
        wxPaintDC dc(this);
        // Cleared with the parent's colour, so the sample blends into the dialog around it.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxFont font = GetFont();
        if (!font.IsOk())
            return;
        LOGFONT lf{};
        // A negative LOGFONT height asks for the character height rather than the cell height. The
        // height is at least 1 pixel, so a font that reports 0 still draws.
        lf.lfHeight = -std::max(1, font.GetPixelSize().GetHeight());
        const std::wstring face = font.GetFaceName().ToStdWstring();
        // The array is zero-initialised and at most LF_FACESIZE - 1 characters are copied, so the
        // name stays terminated.
        std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
        lf.lfWeight = font.GetNumericWeight();
        lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
        lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
        lf.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
        platform::WxDC cdc(dc);
        cdc.SelectFont(lf);
        cdc.SetBkMode(TRANSPARENT);
        cdc.SetTextColor(platform::FromWx(GetForegroundColour()));
        const CString text(m_text.ToStdWstring().c_str());
        const CSize extent = cdc.GetTextExtent(text);
        const wxSize size = GetClientSize();
        cdc.SetTextAlign(TA_CENTER | TA_TOP);
        // TA_CENTER centres the text horizontally on x, and the measured extent centres it
        // vertically. For example, an 80-pixel window and 20-pixel text give y = 30. Text taller
        // than the window is clamped to start at 0.
        cdc.TextOut(size.x / 2, std::max(0, static_cast<int>(size.y - extent.cy) / 2), text);
    }

    wxString m_text;
};

// Any style entry from 2 up maps to kBold, and the others map to kRegular.
constexpr int kRegular = 400;
constexpr int kBold = 700;
// These sizes fill the size box's dropdown; the box still accepts any typed value.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Falls back to 96 when the program's screen DPI is zero or below.
int ScreenDpi() {
    return g_screenDpi > 0 ? g_screenDpi : 96;
}

// Points from a LOGFONT height in pixels (the sign is the caller's), for the sample.
double PointsOf(LONG height) {
    // For example, a height of -16 at 96 DPI gives 16 × 72 / 96 = 12 points. The result is never
    // under 1, so a zero height still gives a usable font.
    return std::max(1.0, std::fabs(double(height)) * 72.0 / ScreenDpi());
}

class FontEffectsDialog : public wxDialog {
public:
    FontEffectsDialog(wxWindow *parent, const LOGFONT &font, COLORREF colour)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kFontDialogTitle)), m_font(font) {
        wxArrayString faces = wxFontEnumerator::GetFacenames();
        faces.Sort();
        // lfFaceName may fill the whole array with no terminator, so its length is capped at
        // LF_FACESIZE.
        const wxString face(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
        if (!face.empty() && faces.Index(face) == wxNOT_FOUND)
            faces.Insert(face, 0); // a face this machine lacks is still the object's
        m_face = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 160), faces, wxLB_SINGLE);
        m_face->SetName(kFontFaceList);
        // An empty face matches no entry and selects nothing, so Font() then keeps the caller's
        // face.
        m_face->SetStringSelection(face);

        const wxString styles[] = {L"보통", L"기울임꼴", L"굵게", L"굵은 기울임꼴"};
        m_style = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(130, 160), 4, styles, wxLB_SINGLE);
        m_style->SetName(kFontStyleList);
        // The index is 2 for bold (weight 700 or more) plus 1 for italic. For example, weight 700
        // with italic selects entry 3.
        m_style->SetSelection((font.lfWeight >= kBold ? 2 : 0) + (font.lfItalic ? 1 : 0));

        wxArrayString sizes;
        for (int s : kSizes)
            sizes.Add(wxString::Format("%d", s));
        // The opening size text is kept so Font() can tell whether the user changed it.
        m_shownSize = wxString(PointsTextOfHeight(font.lfHeight, ScreenDpi()));
        m_size = new wxComboBox(this, wxID_ANY, m_shownSize, wxDefaultPosition, wxSize(90, -1), sizes,
                                wxCB_DROPDOWN);
        m_size->SetName(kFontSizeBox);

        m_strikeOut = new wxCheckBox(this, wxID_ANY, L"취소선(&K)");
        m_strikeOut->SetName(kFontStrikeOut);
        m_strikeOut->SetValue(font.lfStrikeOut != 0);
        m_underline = new wxCheckBox(this, wxID_ANY, L"밑줄(&U)");
        m_underline->SetName(kFontUnderline);
        m_underline->SetValue(font.lfUnderline != 0);
        m_colour = new wxColourPickerCtrl(this, wxID_ANY, platform::ToWx(colour));
        m_colour->SetName(kFontColour);
        m_sample = new FontSample(this, L"AaBb 가나다", wxSize(340, 80));
        m_sample->SetName(kFontSample);

        // The face list is disabled only when it holds nothing: no enumerated face and no caller's
        // face.
        Arrange(faces.empty());
        m_face->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) { ShowSample(); });
        m_style->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) {
            // Only a user pick marks the style as touched. Until then Font() keeps the caller's
            // weight, such as 600, instead of rounding it to 400 or 700.
            m_styleTouched = true;
            ShowSample();
        });
        m_size->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { ShowSample(); });
        // Typing in the size box redraws the sample at each keystroke, not only when a preset is
        // picked.
        m_size->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { ShowSample(); });
        for (wxCheckBox *box : {m_strikeOut, m_underline})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { ShowSample(); });
        m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent &) { ShowSample(); });
        ShowSample();
    }

    // The choice, over the font the dialog was opened with.
    LOGFONT Font() const {
        LOGFONT font = m_font;
        const wxString face = m_face->GetStringSelection();
        if (!face.empty()) {
            // The whole name is cleared first so a shorter face leaves no tail of the old one.
            // copy writes at most LF_FACESIZE - 1 characters, which keeps the terminator.
            std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
            face.ToStdWstring().copy(font.lfFaceName, LF_FACESIZE - 1);
        }
        // A size left as it was shown keeps the height the font came with, to the pixel.
        double points = 0;
        // A size is applied only when its text differs from the opening one and parses, with a '.'
        // decimal point whatever the locale, as a finite number from 1 to 1638. Otherwise the
        // caller's height stays.
        if (m_size->GetValue() != m_shownSize && m_size->GetValue().ToCDouble(&points) &&
            std::isfinite(points) && points >= 1 && points <= 1638) {
            const LONG pixels = PixelsOfPoints(points, ScreenDpi());
            // The new height keeps the sign convention of the caller's height, negative or
            // positive.
            font.lfHeight = m_font.lfHeight < 0 ? -pixels : pixels;
        }
        const int style = m_style->GetSelection();
        // style >= 0 skips the case where nothing is selected (wxNOT_FOUND).
        if (m_styleTouched && style >= 0) {
            font.lfWeight = style >= 2 ? kBold : kRegular;
            // The odd entries, 1 and 3, are the italic ones.
            font.lfItalic = style % 2 ? 1 : 0;
        }
        // Underline and strike-out are always taken from the boxes, which opened with the caller's
        // values.
        font.lfUnderline = m_underline->GetValue() ? 1 : 0;
        font.lfStrikeOut = m_strikeOut->GetValue() ? 1 : 0;
        return font;
    }
    COLORREF Colour() const { return platform::FromWx(m_colour->GetColour()); }

private:
    // Places the three list columns above an effects box and the sample side by side, then OK and
    // Cancel at the right. SetSizerAndFit sizes the dialog to hold them all.
    void Arrange(bool noFaces) {
        // A caption over its control; lists take the column's height, the size box not.
        auto column = [this](const wchar_t *caption, wxWindow *control, int grow) {
            auto *box = new wxBoxSizer(wxVERTICAL);
            box->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxBOTTOM, 4);
            box->Add(control, grow, wxEXPAND);
            return box;
        };
        auto *lists = new wxBoxSizer(wxHORIZONTAL);
        // Only the face column stretches sideways when the dialog widens.
        lists->Add(column(L"글꼴(&F):", m_face, 1), 1, wxEXPAND | wxRIGHT, 8);
        lists->Add(column(L"글꼴 스타일(&Y):", m_style, 1), 0, wxEXPAND | wxRIGHT, 8);
        lists->Add(column(L"크기(&S):", m_size, 0), 0, wxEXPAND);
        m_face->Enable(!noFaces);

        auto *effects = new wxStaticBoxSizer(wxVERTICAL, this, L"효과");
        effects->Add(m_strikeOut, 0, wxALL, 4);
        effects->Add(m_underline, 0, wxALL, 4);
        auto *colourRow = new wxBoxSizer(wxHORIZONTAL);
        colourRow->Add(new wxStaticText(this, wxID_ANY, L"색(&C):"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        colourRow->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
        effects->Add(colourRow, 0, wxALL, 4);
        auto *sample = new wxStaticBoxSizer(wxVERTICAL, this, L"보기");
        sample->Add(m_sample, 1, wxALL | wxEXPAND, 4);
        auto *lower = new wxBoxSizer(wxHORIZONTAL);
        lower->Add(effects, 0, wxEXPAND | wxRIGHT, 8);
        lower->Add(sample, 1, wxEXPAND);

        auto *buttons = new wxBoxSizer(wxHORIZONTAL);
        auto *ok = new wxButton(this, wxID_OK, L"확인");
        // OK is the default button, so Enter in the dialog confirms it.
        ok->SetDefault();
        buttons->Add(ok, 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, wxID_CANCEL, L"취소"));

        auto *all = new wxBoxSizer(wxVERTICAL);
        all->Add(lists, 1, wxALL | wxEXPAND, 8);
        all->Add(lower, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
        all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
        SetSizerAndFit(all);
    }

    // The sample font is built from Font(), so the sample shows what OK would return, with its
    // height turned into points for wxFontInfo.
    void ShowSample() {
        const LOGFONT font = Font();
        wxFontInfo info(PointsOf(font.lfHeight));
        const wxString face(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
        if (!face.empty())
            info.FaceName(face);
        // A LOGFONT weight of 0 means the default weight, shown here as regular.
        info.Weight(font.lfWeight > 0 ? font.lfWeight : kRegular).Italic(font.lfItalic != 0);
        info.Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
        m_sample->SetFont(wxFont(info));
        m_sample->SetForegroundColour(m_colour->GetColour());
        m_sample->Refresh();
    }

    LOGFONT m_font;
    wxString m_shownSize; // the size the dialog opened with
    bool m_styleTouched = false;
    wxListBox *m_face = nullptr;
    wxListBox *m_style = nullptr;
    wxComboBox *m_size = nullptr;
    wxCheckBox *m_strikeOut = nullptr;
    wxCheckBox *m_underline = nullptr;
    wxColourPickerCtrl *m_colour = nullptr;
    FontSample *m_sample = nullptr;
};

} // namespace

// Returns false and leaves font and colour as they were when the dialog closes with anything but
// OK.
bool ChooseFontWithEffects(wxWindow *parent, LOGFONT &font, COLORREF &colour) {
    FontEffectsDialog dialog(parent, font, colour);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The choice is read here, before the dialog, a local object, is destroyed at the end of the
    // function.
    font = dialog.Font();
    colour = dialog.Colour();
    return true;
}

} // namespace app
