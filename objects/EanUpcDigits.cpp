#include "objects/EanUpcDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <span>

#include "objects/Symbologies.h"
#include "platform/DC.h"

namespace {

int CheckDigit(const CString &digits, int evenWeight, int oddWeight) {
    // 64 bits: no text the editor can hold makes the sum overflow.
    int64_t sum = 0;
    for (int i = 0; i < digits.GetLength(); ++i)
        sum += (i % 2 == 0 ? evenWeight : oddWeight) * (static_cast<int64_t>(digits[i]) - 48);
    return static_cast<int>((10 - sum % 10) % 10);
}

// Angles 0, 90, 180, 270 as table columns.
int AngleColumn(double angle) {
    if (angle == 0.0)
        return 0;
    if (angle == 90.0)
        return 1;
    if (angle == 180.0)
        return 2;
    if (angle == 270.0)
        return 3;
    return -1;
}

int Part(double factor, int length) {
    return static_cast<int>(factor * length); // truncates toward zero
}

struct Turn {
    double sinT, cosT;
    explicit Turn(double angle) {
        // The turn as the printing code always computed it, with pi to ten digits.
        const double pi = 3.141592654;
        const double theta = (pi + pi) / 360.0 * (360.0 - angle);
        sinT = std::sin(theta);
        cosT = std::cos(theta);
    }
    // (rx, ry): the offset from a text's turned middle to its drawing point.
    CPoint Offset(CDC *dc, const CString &text) const {
        const CSize e = dc->GetTextExtent(text);
        const int hx = e.cx / 2;
        const int hy = e.cy / 2;
        return CPoint(static_cast<int>(cosT * hx - sinT * hy), static_cast<int>(sinT * hx + cosT * hy));
    }
    // The drawing point that puts the middle of a turned text of this extent nearest to
    // (cx, cy), worked out whole before it is rounded to a pixel.
    CPoint PointFor(double cx, double cy, CSize e) const {
        const double rx = cosT * e.cx / 2.0 - sinT * e.cy / 2.0;
        const double ry = sinT * e.cx / 2.0 + cosT * e.cy / 2.0;
        return CPoint(static_cast<int>(std::floor(cx - rx + 0.5)),
                      static_cast<int>(std::floor(cy + ry + 0.5)));
    }
};

// The band beside the bars that the digits stand in, in the device's coordinates: the symbol
// runs from module 0 at `start` to its last module at `end` along its length (y when it is
// turned a quarter), and the band reaches across from the bars' edge to its far edge.
struct Band {
    int start, end;
    int edge, far;
    bool vertical;

    // The turned text rectangle as the barcode object gives it: at 0 degrees (left, bottom +
    // text height, right, bottom), and the same rectangle turned with the symbol at the others.
    static Band Of(int col, int L, int T, int R, int B) {
        switch (col) {
        case 0:
            return {L, R, B, T, false};
        case 1:
            return {T, B, R, L, true};
        case 2:
            return {R, L, B, T, false};
        default:
            return {B, T, R, L, true};
        }
    }
    // Where a module boundary lies along the symbol, `total` modules long.
    double Along(double module, int total) const { return start + (end - start) * module / total; }
    CPoint At(int along, int across) const {
        return vertical ? CPoint(across, along) : CPoint(along, across);
    }
};

int Nearest(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

int CalcCheckDigitRight(CString digits) {
    return CheckDigit(digits, 1, 3);
}

int CalcCheckDigitLeft(CString digits) {
    return CheckDigit(digits, 3, 1);
}

CString ExpandUpcE(const CString &e) {
    if (e.GetLength() != 7)
        return e;
    const std::wstring s = e.str();
    const wchar_t ns = s[0];
    const std::wstring d = s.substr(1);
    std::wstring a;
    switch (d[5]) {
    case L'0':
    case L'1':
    case L'2':
        a = std::wstring(1, ns) + d.substr(0, 2) + d[5] + L"0000" + d.substr(2, 3);
        break;
    case L'3':
        a = std::wstring(1, ns) + d.substr(0, 3) + L"00000" + d.substr(3, 2);
        break;
    case L'4':
        a = std::wstring(1, ns) + d.substr(0, 4) + L"00000" + d[4];
        break;
    default:
        a = std::wstring(1, ns) + d.substr(0, 5) + L"0000" + d[5];
        break;
    }
    return CString(a);
}

int UpcECheckDigit(const CString &upce) {
    return CalcCheckDigitLeft(ExpandUpcE(upce));
}

void DrawEanUpcDigits(CDC *dc, CString text, int L, int T, int R, int B, double angle, int symbology) {
    const int col = AngleColumn(angle);
    if (!dc || col < 0)
        return;
    const int W = R - L;
    const int H = B - T;
    const Turn turn(angle);
    CString s = text;

    const objects::Symbology *facts = objects::FindSymbology(symbology);
    if (facts && facts->HasDigitGroups()) {
        // Each group stands centred along the modules it names, so it sits under the bars of
        // its digits at any size and turn. Across, every group's middle lies 40 percent of the
        // band from the band's middle toward the bars: the digits reach up beside the bars'
        // ends, the white box behind a group under bars cuts those bars short above it, and
        // the guards run down beside it.
        const Band band = Band::Of(col, L, T, R, B);
        const int d = band.far - band.edge;
        const int across = band.far - d / 2 - Part(0.4, d);
        const int total = facts->layout.Total();
        const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
        dc->SetBkMode(TRANSPARENT);
        const std::span<const objects::DigitGroup> groups = facts->Groups();
        for (size_t i = 0; i < groups.size(); ++i) {
            const objects::DigitGroup &g = groups[i];
            // An EAN check digit joins the working text before the last group, which ends with it.
            if (facts->checkJoinsText && i + 1 == groups.size())
                s += FormatString(L"%d", facts->checkDigit(s));
            const CString groupText =
                g.count == 0 ? FormatString(L"%d", facts->checkDigit(s)) : s.Mid(g.first, g.count);
            const double along = band.Along(g.modules.Middle(), total);
            const CSize e = dc->GetTextExtent(groupText);
            if (facts->layout.UnderBars(g.modules)) {
                // The box covers the group's bars and the whole text, however wide the face.
                const int first = Nearest(band.Along(g.modules.first, total));
                const int last = Nearest(band.Along(g.modules.end, total));
                const int lengthFrom = std::min({first, last, Nearest(along - e.cx / 2.0) - 1});
                const int lengthTo = std::max({first, last, Nearest(along + e.cx / 2.0) + 1});
                CRect box(band.At(lengthFrom, across - (e.cy + 1) / 2),
                          band.At(lengthTo, across + (e.cy + 1) / 2));
                box.NormalizeRect();
                dc->FillSolidRect(box, RGB(255, 255, 255));
            }
            const CPoint at =
                band.vertical ? turn.PointFor(across, along, e) : turn.PointFor(along, across, e);
            dc->TextOut(at.x, at.y, groupText);
        }
        dc->SetTextAlign(oldAlign);
        return;
    }

    const CPoint off = turn.Offset(dc, s);
    const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
    dc->SetBkMode(TRANSPARENT);
    if (symbology == BARCODE_I2OF5 && s.GetLength() % 2 == 1)
        s = L"0" + s;
    CPoint at;
    switch (col) {
    case 0:
        at = CPoint(L, T + H / 2 + off.y);
        break;
    case 1:
        at = CPoint(L, T);
        break;
    case 2:
        at = CPoint(R, T - H / 2 - off.y);
        break;
    default:
        at = CPoint(L + W / 2 - off.x, B);
        break;
    }
    CRect clip(L, T, R, B);
    clip.NormalizeRect();
    dc->PushClip(clip);
    dc->TextOut(at.x, at.y, s);
    dc->PopClip();
    dc->SetTextAlign(oldAlign);
}
