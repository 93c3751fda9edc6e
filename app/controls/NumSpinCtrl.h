// CNumSpinCtrl: an up-down control for real numbers. The value lives in the text of the
// buddy edit; the control's own integer position is only a scaled image of it. The logic
// here talks to its window through a small peer, so dialogs can be built and tested
// without a display; platform/gui or the dialog supplies the peer once its window exists.
#pragma once

#include "platform/MfcString.h"

namespace app {

// What the control needs from its window: the buddy edit's text and the up-down's own
// integer range and position (UDM_SETRANGE32 / UDM_SETPOS).
class NumSpinPeer {
public:
    virtual ~NumSpinPeer() = default;
    virtual bool HasBuddy() const = 0;
    virtual CString GetBuddyText() const = 0;
    virtual void SetBuddyText(const CString &text) = 0;
    virtual void SetRange32(int low, int high) = 0;
    // Only the low 16 bits reach the control, as UDM_SETPOS carries them.
    virtual void SetIntPos(int pos) = 0;
    // UDS_WRAP
    virtual bool Wraps() const = 0;
};

// The leading decimal number of a text, as atof reads it with a point as separator;
// 0.0 when there is none or when it is not finite.
double ParseLeadingNumber(const CString &text);

} // namespace app

class CNumSpinCtrl {
public:
    CNumSpinCtrl() = default;
    CNumSpinCtrl(const CNumSpinCtrl &) = delete;
    CNumSpinCtrl &operator=(const CNumSpinCtrl &) = delete;
    ~CNumSpinCtrl() = default;

    // The window came to life (WM_CREATE or subclassing): the stored limits are applied
    // to it. A null peer detaches the window again.
    void Attach(app::NumSpinPeer *peer);
    app::NumSpinPeer *Peer() const { return m_peer; }

    void SetPos(double value);
    double GetPos() const;
    void SetLimits(double minimum, double maximum, double step);
    void GetLimits(double &minimum, double &maximum, double &step) const;
    void ReapplyLimits() { SetLimits(m_minimum, m_maximum, m_step); }
    void SetPrecision(int decimals) { m_decimals = decimals; }
    int GetPrecision() const { return m_decimals; }
    void SetTrimTrailingZeros(BOOL trim) { m_trimTrailingZeros = trim; }
    void SetDisplayFormat(const wchar_t *format) { m_displayFormat = format ? format : L""; }

    // Millimetres shown, screen pixels stored (kMillimetresPerInch, g_screenDpi).
    void SetPosFromPixels(double pixels);
    double GetPosInPixels() const;

    // One arrow step of d (UDN_DELTAPOS). Always handled: answers TRUE.
    BOOL OnDeltaPos(int delta);

    // A value typed past the limits is pulled back onto the nearest one; dialogs call
    // this on OK before they read the value. Answers the value that stands afterwards.
    double ClampToLimits();

    int GetIntegerRange() const { return m_integerRange; }
    CString FormatValue(double value) const;

protected:
    void SetBuddyValue(double value);
    void SetIntPos(double value);

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_step = 1.0;
    int m_integerRange = 100;
    int m_decimals = -1;
    CString m_displayFormat;
    BOOL m_trimTrailingZeros = TRUE;
    // Numbers are formatted without the process locale, so the separator is always a point.
    wchar_t m_decimalSeparator = L'.';
    app::NumSpinPeer *m_peer = nullptr;
};
