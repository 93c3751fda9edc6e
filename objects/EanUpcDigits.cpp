#include "objects/EanUpcDigits.h"

#include <cmath>
#include <cstdint>

#include <span>
#include <vector>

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

struct Factor {
    double a, b;
};

// Where each digit group of an EAN/UPC symbology stands, in the order of its groups in the
// symbology table: its centre factors, and whether it has a white box and that box's factors,
// by angle.
struct GroupPlace {
    int symbology;
    bool box;
    Factor centre[4];
    Factor boxPQ[4];
};

const GroupPlace kPlaces[] = {
    {BARCODE_EAN8,
     true,
     {{0.05, 0.4}, {-0.15, -0.2}, {0.45, -0.4}, {0.65, 0.2}},
     {{0.143, 0.485}, {0.145, 0.482}, {0.52, 0.855}, {0.52, 0.86}}},
    {BARCODE_EAN8,
     true,
     {{0.42, 0.4}, {-0.15, 0.16}, {0.08, -0.4}, {0.65, -0.16}},
     {{0.528, 0.825}, {0.528, 0.825}, {0.175, 0.47}, {0.175, 0.477}}},
    {BARCODE_EAN13, false, {{-0.2, 0.4}, {-0.15, -0.46}, {0.71, -0.4}, {0.7, 0.46}}, {}},
    {BARCODE_EAN13,
     true,
     {{0.04, 0.4}, {-0.15, -0.21}, {0.47, -0.4}, {0.7, 0.21}},
     {{0.113, 0.485}, {0.113, 0.485}, {0.518, 0.888}, {0.52, 0.89}}},
    {BARCODE_EAN13,
     true,
     {{0.45, 0.4}, {-0.15, 0.2}, {0.05, -0.4}, {0.7, -0.2}},
     {{0.52, 0.89}, {0.52, 0.89}, {0.113, 0.485}, {0.113, 0.485}}},
    {BARCODE_UPCA, false, {{-0.205, 0.4}, {-0.13, -0.46}, {0.71, -0.4}, {0.6, 0.46}}, {}},
    {BARCODE_UPCA,
     true,
     {{0.085, 0.4}, {-0.13, -0.18}, {0.42, -0.4}, {0.6, 0.18}},
     {{0.188, 0.491}, {0.185, 0.492}, {0.51, 0.815}, {0.51, 0.815}}},
    {BARCODE_UPCA,
     true,
     {{0.43, 0.4}, {-0.13, 0.18}, {0.075, -0.4}, {0.6, -0.18}},
     {{0.527, 0.839}, {0.528, 0.839}, {0.165, 0.475}, {0.163, 0.475}}},
    {BARCODE_UPCA, false, {{0.71, 0.4}, {-0.13, 0.46}, {-0.21, -0.4}, {0.6, -0.46}}, {}},
    {BARCODE_UPCE, false, {{-0.15, 0.4}, {-0.15, -0.4}, {0.66, -0.4}, {0.65, 0.41}}, {}},
    {BARCODE_UPCE,
     true,
     {{0.23, 0.4}, {-0.15, -0.02}, {0.27, -0.4}, {0.65, 0.05}},
     {{0.188, 0.791}, {0.185, 0.792}, {0.21, 0.815}, {0.21, 0.815}}},
    {BARCODE_UPCE, false, {{0.65, 0.4}, {-0.15, 0.4}, {-0.14, -0.4}, {0.65, -0.4}}, {}},
};

// The places of one symbology's groups, in group order.
std::vector<const GroupPlace *> PlacesOf(int symbology) {
    std::vector<const GroupPlace *> places;
    for (const GroupPlace &p : kPlaces)
        if (p.symbology == symbology)
            places.push_back(&p);
    return places;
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
};

CRect BoxRect(int col, const Factor &pq, int L, int T, int R, int B) {
    const int W = R - L;
    const int H = B - T;
    CRect r;
    switch (col) {
    case 0:
        r = CRect(L + Part(pq.a, W), T + Part(0.4, H), L + Part(pq.b, W), B);
        break;
    case 1:
        r = CRect(L, T + Part(pq.a, H), R - Part(0.4, W), T + Part(pq.b, H));
        break;
    case 2:
        r = CRect(L + Part(pq.a, W), T, L + Part(pq.b, W), T + Part(0.65, H));
        break;
    default:
        r = CRect(R - Part(0.55, W), T + Part(pq.a, H), R, T + Part(pq.b, H));
        break;
    }
    // GDI fills a rectangle given upside down as the same area.
    r.NormalizeRect();
    return r;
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
        const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
        dc->SetBkMode(TRANSPARENT);
        const std::vector<const GroupPlace *> places = PlacesOf(symbology);
        const std::span<const objects::DigitGroup> groups = facts->Groups();
        for (size_t i = 0; i < groups.size() && i < places.size(); ++i) {
            const objects::DigitGroup &g = groups[i];
            const GroupPlace &place = *places[i];
            // An EAN check digit joins the working text before the last group, which ends with it.
            if (facts->checkJoinsText && i + 1 == groups.size())
                s += FormatString(L"%d", facts->checkDigit(s));
            const CString groupText =
                g.count == 0 ? FormatString(L"%d", facts->checkDigit(s)) : s.Mid(g.first, g.count);
            const CPoint off = turn.Offset(dc, groupText);
            const int cx = L + W / 4 + Part(place.centre[col].a, W);
            const int cy = T + H / 2 + Part(place.centre[col].b, H);
            if (place.box)
                dc->FillSolidRect(BoxRect(col, place.boxPQ[col], L, T, R, B), RGB(255, 255, 255));
            dc->TextOut(cx - off.x, cy + off.y, groupText);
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
