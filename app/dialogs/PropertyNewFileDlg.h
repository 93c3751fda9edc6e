// CPropertyNewFileDlg: the paper of a new label or of a paper reset (template 203), width
// and height in whole millimetres. The arrows step from the number shown and OK pulls a
// typed number onto the same 1..1000 mm.
#pragma once

#include "app/controls/DialogSpins.h"
#include "platform/Dialog.h"

enum : int {
    IDD_NEW_FILE = 203,
    IDC_PAPER_WIDTH = 1197,
    IDC_PAPER_WIDTH_SPIN = 1198,
    IDC_PAPER_HEIGHT = 1195,
    IDC_PAPER_HEIGHT_SPIN = 1196,
    IDC_PAPER_LEFT_MARGIN = 1193,
    IDC_PAPER_LEFT_MARGIN_SPIN = 1194,
    IDC_PAPER_TOP_MARGIN = 1191,
    IDC_PAPER_TOP_MARGIN_SPIN = 1192,
    IDC_PAPER_DEFAULTS = 1021,
};

class CPropertyNewFileDlg : public CDialog {
public:
    CPropertyNewFileDlg() : CDialog(IDD_NEW_FILE) {}

    int m_prefilled = 0;
    int m_width = 78;
    int m_height = 100;
    int m_leftMargin = 0;
    int m_topMargin = 0;

    static constexpr int kMinPaperMm = 1;
    static constexpr int kMaxPaperMm = 1000;

    void OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSpin(int spinId, int delta) override;
    void OnDefaults();

private:
    void SetUpSpins();

    app::DialogSpins m_spins{Controls()};
};
