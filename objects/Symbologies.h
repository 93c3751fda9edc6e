// What the editor knows of each 1-D symbology, in one table: the name the barcode dialog
// lists, the printer's barcode type, the barcode library members that measure, draw and save
// the symbol, and for EAN and UPC the human-readable digit groups and their check digit. The
// barcode object (its bitmap, digits and printer command) and the dialog's preview read it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "objects/BarCodeDraw.h"
#include "platform/tabrinobc/EanUpcLayout.h"

namespace objects {

// A run of the human-readable digits: characters [first, first + count) of the text, 0-based;
// a count of 0 is the check digit standing alone. It stands centred along its modules: under
// its digits' bars, from the end of the bar before them to the start of the bar after them
// (the guards', or those of UPC-A's first and last digits), or in a quiet zone beside the bars.
struct DigitGroup {
    int first;
    int count;
    tabrinobc::ModuleSpan modules;
};

// The barcode library's members for one family of symbologies. The symbology index goes
// along for the families that tell their members apart by it (EAN and UPC).
struct SymbolMembers {
    long (*width)(CBarCodeDraw &draw, const CString &data, double module, CDC *dc, double ratio,
                  int symbology);
    void (*draw)(CBarCodeDraw &draw, const CString &data, double height, double module, CDC *dc, int x, int y,
                 double ratio, int symbology);
    bool (*save)(CBarCodeDraw &draw, const CString &data, const CString &path, double ratio, int symbology);
};

// Where in data the first character stands that a symbology cannot carry; npos when it can
// carry every one.
using CharacterRule = size_t (*)(std::wstring_view data);
// Changes the characters of a text that the barcode library encodes as others into those
// others: what a scanner reads from the symbol.
using CharacterFold = void (*)(std::wstring &text);

struct Symbology {
    int index;
    const wchar_t *name;
    int printerType;
    const SymbolMembers *members;
    CharacterRule uncarried;
    // Null when the symbol carries every character it takes as that very character.
    CharacterFold carriedAs = nullptr;
    // EAN and UPC only: the title length for which the digit groups are drawn, the groups in
    // the order they are drawn, and the check digit, which either ends the last group (EAN)
    // or stands alone (UPC); the symbol's module layout the groups stand by. Every other
    // symbology shows its text whole, always.
    int digitLength = 0;
    int (*checkDigit)(CString digits) = nullptr;
    bool checkJoinsText = false;
    int groupCount = 0;
    DigitGroup groups[4] = {};
    tabrinobc::EanUpcLayout layout = {};

    bool HasDigitGroups() const { return digitLength > 0; }
    std::span<const DigitGroup> Groups() const { return {groups, static_cast<size_t>(groupCount)}; }
};

// Every symbology, by index (0 UPC-A to 10 Code 128 C).
std::span<const Symbology> Symbologies();
// The symbology of an index; null outside the list.
const Symbology *FindSymbology(int index);

// The text as a symbol of this symbology carries it: Code 39 takes small letters as
// capitals, Codabar small start and stop letters as capitals. The same text for the other
// symbologies.
CString CarriedText(int symbology, const CString &text);

// Why the barcode library builds no symbol of the text in this symbology (the text as the
// symbol shows it, field codes expanded), or builds one that carries a character as another,
// in words for the user, naming that character; nullopt when the symbol carries the text as
// it stands.
std::optional<CString> SymbolRefusal(int symbology, double ratio, const CString &shown);

} // namespace objects
