/*
 * Holds the real value only in the buddy's text. It is read back by parsing that text and written
 * by formatting into it, while the up-down's integer position is recomputed as a proportion
 * between the limits. SetLimits derives the integer range from the span and the step,
 * SetBuddyValue chooses the format, and OnDeltaPos steps the value, then clamps or wraps it before
 * writing it back. Nothing reaches a window until a peer is attached; Attach then reapplies the
 * stored limits.
 */
#include "app/controls/NumSpinCtrl.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "objects/Utility.h"
#include "platform/Numbers.h"

namespace app {

double ParseLeadingNumber(const CString &text) {
    return platform::ParseDouble(text.str()).value_or(0.0);
}

} // namespace app

void CNumSpinCtrl::Attach(app::NumSpinPeer *peer) {
    m_peer = peer;
    if (m_peer)
        ReapplyLimits();
}

void CNumSpinCtrl::SetPos(double value) {
    SetBuddyValue(value);
    SetIntPos(value);
}

double CNumSpinCtrl::GetPos() const {
    if (!m_peer || !m_peer->HasBuddy())
        return 0.0;
    return app::ParseLeadingNumber(m_peer->GetBuddyText());
}

void CNumSpinCtrl::SetLimits(double minimum, double maximum, double step) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    // A zero step stores the limits but leaves the integer range and the peer as they were, so the
    // division below is never reached.
    if (step == 0.0)
        return;
    // Example: 0 to 10 by 0.5 gives 20. A negative step gives a negative range, which the test
    // also sends to 32767.
    const double range = std::fabs(maximum - minimum) / step;
    // NaN and anything past the control's 16-bit position land on the cap.
    m_integerRange = (range >= 0.0 && range <= 32767.0) ? static_cast<int>(range) : 32767;
    if (m_peer)
        m_peer->SetRange32(0, m_integerRange);
    // Maps the current text onto the new range.
    SetIntPos(GetPos());
}

void CNumSpinCtrl::GetLimits(double &minimum, double &maximum, double &step) const {
    minimum = m_minimum;
    maximum = m_maximum;
    step = m_step;
}

void CNumSpinCtrl::SetIntPos(double value) {
    // Equal limits leave the position alone, because the proportion below would divide by zero.
    if (m_minimum == m_maximum)
        return;
    int pos;
    if (value < m_minimum)
        pos = 0;
    else if (value > m_maximum)
        pos = m_integerRange;
    else
        pos = static_cast<int>(m_integerRange * (value - m_minimum) / (m_maximum - m_minimum) + 0.5);
    if (m_peer)
        m_peer->SetIntPos(pos & 0xFFFF);
}

namespace {

// The conversion letter of a display format's first field ("%d mm" gives 'd'), 0 for none.
wchar_t FirstConversion(const CString &format) {
    const std::wstring &f = format.str();
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != L'%')
            continue;
        // "%%" is a literal percent and is skipped. The first other percent ends the search,
        // whether or not a letter follows.
        if (i + 1 < f.size() && f[i + 1] == L'%') {
            ++i;
            continue;
        }
        // Flags, width, precision and length letters are passed over, so "%-8.2lf" gives 'f'.
        for (size_t j = i + 1; j < f.size(); ++j)
            if (std::wcschr(L"diouxXcCeEfFgGaAsS", f[j]))
                return f[j];
        return 0;
    }
    return 0;
}

} // namespace

void CNumSpinCtrl::SetBuddyValue(double value) {
    if (!m_peer || !m_peer->HasBuddy())
        return;
    // An integer field shows the whole number: a double must never reach it as it stands.
    const wchar_t conversion = FirstConversion(m_displayFormat);
    // Example: 2.6 under "%d mm" shows "3 mm".
    if (conversion && std::wcschr(L"diouxXcC", conversion))
        m_peer->SetBuddyText(FormatString(m_displayFormat, platform::RoundHalfUp(value)));
    else if (!m_displayFormat.IsEmpty())
        m_peer->SetBuddyText(FormatString(m_displayFormat, value));
    else
        m_peer->SetBuddyText(FormatValue(value));
}

CString CNumSpinCtrl::FormatValue(double value) const {
    // %g decides only whether the exponent form is used. With m_decimals set, the value is
    // formatted again with that many digits in the same form.
    CString text = FormatString(L"%g", value);
    if (m_decimals < 0)
        return text;
    const bool exponent = text.Find(L'e') >= 0;
    // With 2 decimals this builds "%.2f".
    const CString format = FormatString(exponent ? L"%%.%de" : L"%%.%df", m_decimals);
    text = FormatString(format, value);
    if (!m_trimTrailingZeros || text.Find(m_decimalSeparator) < 0)
        return text;

    // Example: "1.500" becomes "1.5" and "2.000" becomes "2".
    auto trim = [this](CString s) {
        s.TrimRight(L'0');
        s.TrimRight(m_decimalSeparator);
        return s;
    };
    if (!exponent)
        return trim(text);
    const int e = text.Find(L'e');
    // In exponent form only the mantissa is trimmed, so "1.500000e+07" becomes "1.5e+07".
    return trim(text.Left(e)) + text.Mid(e);
}

BOOL CNumSpinCtrl::OnDeltaPos(int delta) {
    double v = GetPos() + delta * m_step;
    const bool wrap = m_peer && m_peer->Wraps();
    if (delta < 0) {
        // A value past the limit by no more than the tolerance stands as it is. The tolerance is
        // relative to the larger of limit and value, and never below 1e-9.
        const double tolerance = std::max(std::fabs(1e-9 * std::max(m_minimum, v)), 1e-9);
        if (m_minimum - v > tolerance)
            v = wrap ? m_maximum : m_minimum;
    } else {
        const double tolerance = std::max(std::fabs(1e-9 * std::max(m_maximum, v)), 1e-9);
        if (v - m_maximum > tolerance)
            v = wrap ? m_minimum : m_maximum;
    }
    SetBuddyValue(v);
    return TRUE;
}

double CNumSpinCtrl::ClampToLimits() {
    const double v = GetPos();
    // Ordering the limits first lets reversed limits clamp too. The value is read back after
    // SetPos, so the answer is what the formatted text holds.
    const double low = std::min(m_minimum, m_maximum);
    const double high = std::max(m_minimum, m_maximum);
    if (v < low || v > high) {
        SetPos(std::clamp(v, low, high));
        return GetPos();
    }
    return v;
}

void CNumSpinCtrl::SetPosFromPixels(double pixels) {
    SetPos(RoundTo2Decimals(pixels / (g_screenDpi / kMillimetresPerInch)));
}

double CNumSpinCtrl::GetPosInPixels() const {
    return RoundTo2Decimals(GetPos() * g_screenDpi / kMillimetresPerInch);
}
