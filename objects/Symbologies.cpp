#include "objects/Symbologies.h"

#include <algorithm>
#include <cstdint>

#include "objects/EanUpcDigits.h"

namespace objects {

namespace {

using tabrinobc::kEan13Layout;
using tabrinobc::kEan8Layout;
using tabrinobc::kUpcALayout;
using tabrinobc::kUpcELayout;

// The preview measures and draws Code 128 in code set 0; a saved symbol takes the code set
// its first characters call for.
constexpr long kPreviewCodeSet = 0;
// The module width a symbol is measured at to see whether the library builds it.
constexpr double kProbeModule = 0.024;

constexpr SymbolMembers kUpc = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int type) {
        return d.GetUPCWidth(data, w, dc, ratio, type);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio,
       int type) { d.DrawUPC(data, h, w, dc, x, y, ratio, type); },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int type) {
        return d.SaveUPC(data, path, ratio, type);
    },
};

constexpr SymbolMembers kEan = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int type) {
        return d.GetEANWidth(data, w, dc, ratio, type);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio,
       int type) { d.DrawEAN(data, h, w, dc, x, y, ratio, type); },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int type) {
        return d.SaveEAN(data, path, ratio, type);
    },
};

constexpr SymbolMembers kCode39 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetCode39Width(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawCode39(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveCode39(data, path, ratio);
    },
};

constexpr SymbolMembers kI2of5 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetI2of5Width(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawI2of5(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveI2of5(data, path, ratio);
    },
};

constexpr SymbolMembers kCodabar = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetCodabarWidth(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawCodabar(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveCodabar(data, path, ratio);
    },
};

// Code 93 has no wide bars to set.
constexpr SymbolMembers kCode93 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double, int) {
        return d.GetCode93Width(data, w, dc);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double, int) {
        d.DrawCode93(data, h, w, dc, x, y);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double, int) {
        return d.SaveCode93(data, path);
    },
};

// The A, B or C of the symbology is not passed on: the code set follows the data.
constexpr SymbolMembers kCode128 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double, int) {
        return d.GetCode128Width(data, w, dc, kPreviewCodeSet);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double, int) {
        d.DrawCode128(data, h, w, dc, x, y, kPreviewCodeSet);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double, int) {
        return d.SaveCode128(data, path, Code128CodeSet(data));
    },
};

// The characters each symbology carries, as the barcode library encodes them.
constexpr size_t kAll = std::wstring_view::npos;

size_t FirstNotIn(std::wstring_view data, std::wstring_view carried, size_t from = 0, size_t to = kAll) {
    to = std::min(to, data.size());
    for (size_t i = from; i < to; ++i)
        if (carried.find(data[i]) == std::wstring_view::npos)
            return i;
    return kAll;
}

size_t FirstAbove(std::wstring_view data, wchar_t highest) {
    for (size_t i = 0; i < data.size(); ++i)
        if (static_cast<uint32_t>(data[i]) > static_cast<uint32_t>(highest))
            return i;
    return kAll;
}

constexpr std::wstring_view kDigits = L"0123456789";

size_t DigitsOnly(std::wstring_view data) {
    return FirstNotIn(data, kDigits);
}
wchar_t Capital(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

size_t Code39Characters(std::wstring_view data) {
    // Small letters are taken, as capitals (Code39Capitals).
    return FirstNotIn(data, L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-. $/+%");
}
void Code39Capitals(std::wstring &text) {
    for (wchar_t &c : text)
        c = Capital(c);
}

// A to D start and stop the symbol when they stand at both ends; without them the symbol is
// wrapped in A ... A, and all of the data is inside.
constexpr std::wstring_view kCodabarStartStop = L"ABCDabcd";
bool HasCodabarEnds(std::wstring_view data) {
    return data.size() >= 2 && kCodabarStartStop.find(data.front()) != std::wstring_view::npos &&
           kCodabarStartStop.find(data.back()) != std::wstring_view::npos;
}
size_t CodabarCharacters(std::wstring_view data) {
    return HasCodabarEnds(data) ? FirstNotIn(data, L"0123456789-$:/.+", 1, data.size() - 1)
                                : FirstNotIn(data, L"0123456789-$:/.+");
}
void CodabarCapitalEnds(std::wstring &text) {
    if (!HasCodabarEnds(text))
        return;
    text.front() = Capital(text.front());
    text.back() = Capital(text.back());
}
size_t AsciiOnly(std::wstring_view data) {
    return FirstAbove(data, L'\x7f');
}
size_t OneByteOnly(std::wstring_view data) {
    return FirstAbove(data, L'\xff');
}

// The three Code 128 sets print as one barcode type.
constexpr int kPrinterTypeCode128 = 8;
constexpr int kCheckAlone = 0;

int UpcECheck(CString digits) {
    return UpcECheckDigit(digits);
}

constexpr Symbology kSymbologies[] = {
    {BARCODE_UPCA,
     L"UPC-A",
     0,
     &kUpc,
     DigitsOnly,
     nullptr,
     11,
     CalcCheckDigitLeft,
     false,
     4,
     // The first and last digits' bars run down beside the inner groups.
     {{0, 1, kUpcALayout.LeftQuiet()},
      {1, 5, kUpcALayout.Bars(10, 46)},
      {6, 5, kUpcALayout.Bars(49, 85)},
      {0, kCheckAlone, kUpcALayout.RightQuiet()}},
     kUpcALayout},
    // What the symbol carries: the check digit of the expanded UPC-A number.
    {BARCODE_UPCE,
     L"UPC-E",
     1,
     &kUpc,
     DigitsOnly,
     nullptr,
     7,
     UpcECheck,
     false,
     3,
     {{0, 1, kUpcELayout.LeftQuiet()},
      {1, 6, kUpcELayout.Bars(3, 46)},
      {0, kCheckAlone, kUpcELayout.RightQuiet()}},
     kUpcELayout},
    {BARCODE_EAN13,
     L"EAN13",
     2,
     &kEan,
     DigitsOnly,
     nullptr,
     12,
     CalcCheckDigitRight,
     true,
     3,
     // The first digit is carried by the left half's pattern; it stands before the bars.
     {{0, 1, kEan13Layout.LeftQuiet()}, {1, 6, kEan13Layout.Bars(3, 46)}, {7, 6, kEan13Layout.Bars(49, 92)}},
     kEan13Layout},
    {BARCODE_EAN8,
     L"EAN8",
     3,
     &kEan,
     DigitsOnly,
     nullptr,
     7,
     CalcCheckDigitLeft,
     true,
     2,
     {{0, 4, kEan8Layout.Bars(3, 32)}, {4, 4, kEan8Layout.Bars(35, 64)}},
     kEan8Layout},
    {BARCODE_CODE39, L"CODE39", 4, &kCode39, Code39Characters, Code39Capitals},
    {BARCODE_I2OF5, L"I2OF5", 5, &kI2of5, DigitsOnly},
    {BARCODE_CODABAR, L"RATIONALCODABAR", 6, &kCodabar, CodabarCharacters, CodabarCapitalEnds},
    // Code 93 and Code 128 carry small letters as they are (Code 93 with its shift pairs).
    {BARCODE_CODE93, L"CODE93", 7, &kCode93, AsciiOnly},
    {BARCODE_CODE128A, L"CODE128A", kPrinterTypeCode128, &kCode128, OneByteOnly},
    {BARCODE_CODE128B, L"CODE128B", kPrinterTypeCode128, &kCode128, OneByteOnly},
    {BARCODE_CODE128C, L"CODE128C", kPrinterTypeCode128, &kCode128, OneByteOnly},
};

constexpr bool InIndexOrder() {
    for (size_t i = 0; i < std::size(kSymbologies); ++i)
        if (kSymbologies[i].index != static_cast<int>(i))
            return false;
    return true;
}
static_assert(InIndexOrder(), "the table is looked up by index");

constexpr bool DigitGroupsStandByALayout() {
    for (const Symbology &s : kSymbologies)
        if ((s.digitLength > 0) != (s.layout.bars > 0))
            return false;
    return true;
}
static_assert(DigitGroupsStandByALayout(), "EAN and UPC digits stand by their symbol's modules");

} // namespace

std::span<const Symbology> Symbologies() {
    return kSymbologies;
}

const Symbology *FindSymbology(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kSymbologies)))
        return nullptr;
    return &kSymbologies[index];
}

CString CarriedText(int symbology, const CString &text) {
    const Symbology *facts = FindSymbology(symbology);
    if (!facts || !facts->carriedAs)
        return text;
    std::wstring carried = text.str();
    facts->carriedAs(carried);
    return CString(carried);
}

std::optional<CString> SymbolRefusal(int symbology, double ratio, const CString &shown) {
    const Symbology *facts = FindSymbology(symbology);
    if (!facts)
        return FormatString(
            L"바코드 종류(%d)를 알 수 없어 바코드를 만들 수 없습니다. 바코드 종류를 고르십시오.", symbology);
    const std::wstring &data = shown.str();
    if (data.empty())
        return FormatString(L"%s 바코드에 넣을 데이터가 없습니다.", facts->name);
    // The first character that has no place in the symbol, or that the symbol would carry as
    // another (a scanner would read the other, while the line under the bars shows it).
    const size_t at = facts->uncarried(data);
    const std::wstring carried = CarriedText(symbology, shown).str();
    const auto changed = std::mismatch(data.begin(), data.end(), carried.begin(), carried.end()).first;
    const size_t changedAt = changed == data.end() ? kAll : static_cast<size_t>(changed - data.begin());
    if (changedAt < at) {
        return FormatString(
            L"%s 바코드에는 '%c' 문자(U+%04X)를 넣을 수 없습니다. 바코드에는 대문자 '%c'(으)로 "
            L"들어가므로 대문자로 입력하십시오.",
            facts->name, data[changedAt], static_cast<unsigned>(data[changedAt]), carried[changedAt]);
    }
    if (at != kAll) {
        const wchar_t c = data[at];
        // A blank or a control character shows nothing between the quotes: its code does.
        return FormatString(L"%s 바코드에는 '%c' 문자(U+%04X)를 넣을 수 없습니다.", facts->name,
                            c < L' ' ? L'?' : c, static_cast<unsigned>(c));
    }
    if (facts->HasDigitGroups() && static_cast<int>(data.size()) != facts->digitLength)
        return FormatString(L"%s 바코드의 데이터는 숫자 %d자리여야 합니다(지금 %d자리).", facts->name,
                            facts->digitLength, static_cast<int>(data.size()));
    if (symbology == BARCODE_UPCE && data[0] != L'0' && data[0] != L'1')
        return CString(L"UPC-E 바코드의 데이터는 0이나 1로 시작해야 합니다.");
    // Every character is one the symbology carries: what is left is the length.
    CBarCodeDraw draw;
    if (facts->members->width(draw, shown, kProbeModule, nullptr, ratio, symbology) <= 0)
        return FormatString(L"%s 바코드에 넣기에는 데이터(%d자)가 너무 깁니다.", facts->name,
                            static_cast<int>(data.size()));
    return std::nullopt;
}

} // namespace objects
