/*
 * Collects a new label's paper size and margins in whole millimetres through four up-down fields.
 * kFields ties each edit and spin pair to a member through a pointer to member, so SetUpSpins and
 * OnSpin work from one table. The starting values are the members when m_prefilled is set, and
 * otherwise 78x100 with zero margins; OnDefaults restores those defaults. OK reads the edits'
 * text, clamps width and height to the paper limits, and takes the margins as typed.
 */
#include "app/dialogs/PropertyNewFileDlg.h"

#include <algorithm>

#include "objects/Utility.h"
#include "platform/Numbers.h"

namespace {

struct SpinField {
    int edit;
    int spin;
    // A pointer to member, reached as this->*value, so one table entry both reads and sets its
    // dialog field.
    int CPropertyNewFileDlg::*value;
};

const SpinField kFields[] = {
    {IDC_PAPER_HEIGHT, IDC_PAPER_HEIGHT_SPIN, &CPropertyNewFileDlg::m_height},
    {IDC_PAPER_WIDTH, IDC_PAPER_WIDTH_SPIN, &CPropertyNewFileDlg::m_width},
    {IDC_PAPER_LEFT_MARGIN, IDC_PAPER_LEFT_MARGIN_SPIN, &CPropertyNewFileDlg::m_leftMargin},
    {IDC_PAPER_TOP_MARGIN, IDC_PAPER_TOP_MARGIN_SPIN, &CPropertyNewFileDlg::m_topMargin},
};

int ReadWhole(const CString &text) {
    return platform::ParseInt(text.str());
}

} // namespace

void CPropertyNewFileDlg::SetUpSpins() {
    for (const SpinField &f : kFields) {
        CNumSpinCtrl &spin = m_spins.Add(f.edit, f.spin);
        spin.SetPrecision(1);
        spin.SetTrimTrailingZeros(FALSE);
        // The paper's arrows step within what OK accepts; the hidden margins keep 0..100.
        const bool paper = f.edit == IDC_PAPER_WIDTH || f.edit == IDC_PAPER_HEIGHT;
        // Width and height step within kMinPaperMm..kMaxPaperMm, and the margins within 0..100,
        // one millimetre per step.
        spin.SetLimits(paper ? kMinPaperMm : 0.0, paper ? kMaxPaperMm : 100.0, 1.0);
        spin.SetDisplayFormat(L"%d mm");
        spin.SetPos(this->*f.value);
        // The up-down writes its edit as a plain whole number.
        Controls().SetText(f.edit, FormatString(L"%d", this->*f.value));
    }
}

void CPropertyNewFileDlg::OnInitDialog() {
    if (!m_prefilled) {
        m_width = 78;
        m_height = 100;
        m_leftMargin = 0;
        m_topMargin = 0;
    }
    SetUpSpins();
}

// When Step does not handle the spin, the edit is left alone. Otherwise the edit is rewritten as a
// rounded whole number, so a position of 78.5 shows 79.
void CPropertyNewFileDlg::OnSpin(int spinId, int delta) {
    if (!m_spins.Step(spinId, delta))
        return;
    for (const SpinField &f : kFields)
        if (f.spin == spinId)
            Controls().SetText(f.edit,
                               FormatString(L"%d", platform::RoundHalfUp(m_spins.Find(spinId)->GetPos())));
}

// A width typed beyond the limits is pulled onto kMinPaperMm..kMaxPaperMm. The margins are not
// clamped here, so a typed margin is kept even outside the 0..100 its arrows allow.
void CPropertyNewFileDlg::OnOK() {
    m_width = std::clamp(ReadWhole(Controls().Text(IDC_PAPER_WIDTH)), kMinPaperMm, kMaxPaperMm);
    m_height = std::clamp(ReadWhole(Controls().Text(IDC_PAPER_HEIGHT)), kMinPaperMm, kMaxPaperMm);
    m_leftMargin = ReadWhole(Controls().Text(IDC_PAPER_LEFT_MARGIN));
    m_topMargin = ReadWhole(Controls().Text(IDC_PAPER_TOP_MARGIN));
    EndDialog(IDOK);
}

void CPropertyNewFileDlg::OnCommand(int id) {
    if (id == IDC_PAPER_DEFAULTS)
        OnDefaults();
}

// These are the same defaults OnInitDialog uses; SetUpSpins resets the spins and rewrites the
// edits with them.
void CPropertyNewFileDlg::OnDefaults() {
    m_width = 78;
    m_height = 100;
    m_leftMargin = 0;
    m_topMargin = 0;
    SetUpSpins();
}
