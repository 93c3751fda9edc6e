/*
 * Turns label objects into printer commands and sends them. The geometry helpers map screen
 * coordinates to printer dots. The field-code readers find "^D", "^T", "^C" and "^V" codes in
 * text; ExpandFieldCodes fills them in for display, and TranslateFieldCodes makes them into
 * printer definition lines plus one command with quoted literals and references. Sending goes
 * through a thread-local stack of PrintOutput objects: the innermost one supplies the
 * PrinterCommands and the PrintJobReport. That report counts errors, keeps the stop flag checked
 * before each send, and receives every report.
 */
#include "objects/PrinterOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "printerlink/ribbonet/Ribbonet.h"

namespace objects {

// ---------------------------------------------------------------------------------------
// Geometry

int ZoomPercent(double zoom) {
    // For example, 1.5 gives 150. A NaN fails both comparisons below and gives 0; any value beyond
    // the int range gives INT_MAX when positive and 0 otherwise.
    const double p = std::trunc(zoom * 100.0);
    if (!(p > std::numeric_limits<int>::min()) || !(p < std::numeric_limits<int>::max()))
        return p > 0 ? std::numeric_limits<int>::max() : 0;
    return static_cast<int>(p);
}

int ScaleToPrinter(int value, int percent) {
    // 150, 200 and 250 percent use fixed factors, so 300 dots at 250 percent give 240. Other
    // percentages go through the division below.
    switch (percent) {
    case 150:
        return platform::SaturatingTrunc(value * 1.33);
    case 200:
        return value;
    case 250:
        return platform::SaturatingTrunc(value * 0.8);
    default:
        break;
    }
    // A zero or negative percent leaves the value unscaled, which also keeps the division below
    // from dividing by zero.
    if (percent <= 0)
        return value;
    // 200 / p in whole numbers, so that 199 percent gives exactly what 200 / 199 says.
    const int64_t scaled = static_cast<int64_t>(value) * 200 / percent;
    return platform::SaturatingTrunc(static_cast<double>(scaled));
}

int ApplyMargin(int x, MarginRule rule) {
    // Past the margin, a value is simply shifted left by it. Values at or inside the margin follow
    // the rule: Fold mirrors them (margin minus 3 gives 3, and zero or less gives 0), Clamp gives
    // the margin itself, and Keep leaves them as they are.
    if (x > PRINT_LEFT_MARGIN)
        return x - PRINT_LEFT_MARGIN;
    switch (rule) {
    case MarginRule::Fold:
        return x > 0 ? PRINT_LEFT_MARGIN - x : 0;
    case MarginRule::Clamp:
        return PRINT_LEFT_MARGIN;
    case MarginRule::Keep:
        return x;
    }
    return x;
}

void FoldMarginWithEnd(int &x1, int &x2) {
    // The end is shifted only when the start is positive, and this test must use the start before
    // it is folded on the next line.
    if (x1 > 0)
        x2 -= PRINT_LEFT_MARGIN;
    x1 = ApplyMargin(x1, MarginRule::Fold);
}

int ApplyTopRule(int y) {
    const int r = y - PRINT_TOP_OFFSET;
    // A result above the top offset is shifted by it; anything that would fall below zero becomes
    // 1, while exactly the offset gives 0.
    return r < 0 ? 1 : r;
}

// ---------------------------------------------------------------------------------------
// Field codes

namespace {

// How each date and time format is shown and how the printer is told to fill it in.
// Shown patterns: y year, m month, d day, N month name, H hour, M minute, S second,
// P AM or PM; every other character stands for itself.
struct FieldFormat {
    FieldKind kind;
    // The format digit that follows the code letter; it is unique within each kind, so FindFormat
    // returns at most one row.
    char digit;
    const char *shown;       // text objects
    const char *symbolShown; // barcode and QR code symbols
    // The definition line sent to the printer for this format.
    const char *definition;
};

const FieldFormat kFieldFormats[] = {
    {FieldKind::Date, '0', "20y-m-d", "y/m/d", "TDy4-mn-dd"},
    {FieldKind::Date, '1', "y-m-d", "y-m-d", "TDy2-mn-dd"},
    {FieldKind::Date, '2', "d/N/20y", "d-N-20y", "TDdd/me/y4"},
    {FieldKind::Date, '3', "20y/m/d", "20y/m/d", "TDy4/mn/dd"},
    {FieldKind::Date, '4', "d/m/20y", "d/m/20y", "TDdd/mn/y4"},
    {FieldKind::Time, '0', "H:M:S", "H:M:S", "TTh:m:s"},
    {FieldKind::Time, '1', "H:M", "H:M", "TTh:m"},
    {FieldKind::Time, '2', "H:M P", "H:M P", "TTh:m+"},
    {FieldKind::Time, '3', "H:M:S P", "H:M:S P", "TTh:m:s+"},
};

const char *const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The code letter after "^" and the reference the printer command carries for it.
struct FieldLetter {
    char letter;
    FieldKind kind;
    const char *reference;
};
const FieldLetter kFieldLetters[] = {
    {'D', FieldKind::Date, "TD"},
    {'T', FieldKind::Time, "TT"},
    {'C', FieldKind::Counter, "C"},
    {'V', FieldKind::Variable, "V"},
};

const FieldLetter *FindLetter(uint32_t c) {
    for (const FieldLetter &l : kFieldLetters)
        if (static_cast<uint32_t>(static_cast<unsigned char>(l.letter)) == c)
            return &l;
    return nullptr;
}

const FieldFormat *FindFormat(FieldKind kind, uint32_t digit) {
    for (const FieldFormat &f : kFieldFormats)
        if (f.kind == kind && static_cast<uint32_t>(static_cast<unsigned char>(f.digit)) == digit)
            return &f;
    return nullptr;
}

// A char is widened through unsigned char so that bytes above 127 compare as 128 to 255 and never
// as negative values.
template <typename Ch> uint32_t Code(Ch c) {
    if constexpr (sizeof(Ch) == 1)
        return static_cast<unsigned char>(c);
    else
        return static_cast<uint32_t>(c);
}

constexpr uint32_t kDel = 127;

// Leading decimal digits; none gives 0.
template <typename Ch> int LeadingNumber(const std::basic_string<Ch> &s) {
    int n = 0;
    for (Ch c : s) {
        const uint32_t u = Code(c);
        if (u < '0' || u > '9')
            break;
        // Digits stop being added once the value passes 100000000, so n * 10 + 9 stays inside int.
        // For example, "12a" gives 12 and "07" gives 7.
        if (n > 100000000)
            break;
        n = n * 10 + static_cast<int>(u - '0');
    }
    return n;
}

template <typename Ch>
bool ReadCode(std::basic_string_view<Ch> s, size_t i, CounterStep style, FieldCode<Ch> &code,
              bool &dropCaret) {
    dropCaret = false;
    const size_t len = s.size();
    // A code needs at least a caret and a known letter; anything shorter is left for the caller to
    // treat as text.
    if (i >= len || Code(s[i]) != '^' || i + 1 >= len)
        return false;
    const FieldLetter *letter = FindLetter(Code(s[i + 1]));
    if (!letter)
        return false;
    code = FieldCode<Ch>{};
    code.kind = letter->kind;
    switch (letter->kind) {
    case FieldKind::Date:
    case FieldKind::Time:
        // A date or time code is always three characters, such as "^D0"; its digit is checked
        // against the table only when it is used.
        if (i + 2 >= len)
            return false;
        code.format = s[i + 2];
        code.length = 3;
        return true;
    case FieldKind::Counter: {
        size_t plus = std::basic_string_view<Ch>::npos;
        // The '+' is searched for from the caret to the end of the text, not just within the code.
        // With no '+' at all, dropCaret tells the caller to drop only the caret and read the rest
        // as text.
        for (size_t k = i; k < len; ++k)
            if (Code(s[k]) == '+') {
                plus = k;
                break;
            }
        if (plus == std::basic_string_view<Ch>::npos) {
            dropCaret = true;
            return false;
        }
        // The number is the two characters after "^C" even when the "+" stands among them;
        // the start value is then empty, and the code still ends after its step.
        code.number.assign(s.substr(i + 2, 2));
        if (plus >= i + 4)
            code.start.assign(s.substr(i + 4, plus - (i + 4)));
        // With UpToBang, the step runs to a '!' found within five characters after the '+'. For
        // example, "^C01100+1!" gives number "01", start "100", step "1" and length 10.
        if (style == CounterStep::UpToBang) {
            for (size_t k = plus + 1; k < len && k < plus + 6; ++k)
                if (Code(s[k]) == '!') {
                    code.step.assign(s.substr(plus + 1, k - (plus + 1)));
                    code.length = k + 1 - i;
                    return true;
                }
        }
        // Otherwise, or when no '!' comes in range, the step is the two characters after the '+'.
        // For example, "^C01100+01" gives length 10.
        if (plus + 2 >= len)
            return false;
        code.step.assign(s.substr(plus + 1, 2));
        code.length = plus + 3 - i;
        return true;
    }
    case FieldKind::Variable: {
        // A variable code needs seven characters, as in "^V01,05": the number is at offsets 2 and
        // 3 and the digit count at 5 and 6. Offset 4 is not read here; FieldCodeRefusal requires
        // it to be a comma.
        if (i + 6 >= len)
            return false;
        code.number.assign(s.substr(i + 2, 2));
        code.digits.assign(s.substr(i + 5, 2));
        code.length = 7;
        const size_t op = i + 7;
        if (op < len) {
            const uint32_t o = Code(s[op]);
            if (o == '+' || o == '-' || o == '*' || o == '/') {
                // An operation counts only when a DEL ends it within six characters after the
                // operator. For example, "^V01,05+10" followed by DEL gives operation "+10" and
                // length 11; with no DEL the operation stays empty and the length stays 7.
                for (size_t k = op + 1; k < len && k < op + 7; ++k)
                    if (Code(s[k]) == kDel) {
                        code.operation.assign(s.substr(op, k - op));
                        code.length = k + 1 - i;
                        break;
                    }
            }
        }
        return true;
    }
    }
    return false;
}

void AppendTwoDigits(std::wstring &out, int v) {
    // Only the last two digits are written, so 5 gives "05" and 123 gives "23".
    out += static_cast<wchar_t>(L'0' + (v / 10) % 10);
    out += static_cast<wchar_t>(L'0' + v % 10);
}

void AppendShown(std::wstring &out, const char *pattern, const std::tm &now) {
    const int month = now.tm_mon + 1;
    // Adding 100 before the second modulo keeps the two-digit year non-negative.
    const int year = ((now.tm_year + 1900) % 100 + 100) % 100;
    for (const char *p = pattern; *p; ++p) {
        switch (*p) {
        case 'y':
            AppendTwoDigits(out, year);
            break;
        case 'm':
            AppendTwoDigits(out, month);
            break;
        case 'd':
            AppendTwoDigits(out, now.tm_mday);
            break;
        case 'N':
            if (month >= 1 && month <= 12)
                for (const char *m = kMonthNames[month - 1]; *m; ++m)
                    out += static_cast<wchar_t>(*m);
            break;
        case 'H':
            AppendTwoDigits(out, now.tm_hour);
            break;
        case 'M':
            AppendTwoDigits(out, now.tm_min);
            break;
        case 'S':
            AppendTwoDigits(out, now.tm_sec);
            break;
        case 'P':
            // Only hours 13 to 23 show PM; every other hour shows AM.
            out += now.tm_hour > 12 ? L"PM" : L"AM";
            break;
        default:
            out += static_cast<wchar_t>(*p);
            break;
        }
    }
}

} // namespace
} // namespace objects

BOOL IsSingleChar(const CString &text, wchar_t ch) {
    return text.GetLength() == 1 && text[0] == ch;
}

namespace objects {

bool ReadFieldCode(std::string_view content, size_t pos, CounterStep style, FieldCode<char> &code,
                   bool &dropCaret) {
    // The char and wchar_t overloads share the one template reader, so stored content and shown
    // text parse codes the same way.
    return ReadCode<char>(content, pos, style, code, dropCaret);
}

bool ReadFieldCode(std::wstring_view content, size_t pos, CounterStep style, FieldCode<wchar_t> &code,
                   bool &dropCaret) {
    return ReadCode<wchar_t>(content, pos, style, code, dropCaret);
}

std::tm CurrentLocalTime() {
    const std::time_t t = std::time(nullptr);
    // The zero-initialised struct gives all-zero fields if localtime_r fails.
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

bool ShowsOtherwise(std::wstring_view text) {
    // Either a caret or a DEL can make the shown text differ from the stored text.
    return text.find(L'^') != std::wstring_view::npos ||
           text.find(static_cast<wchar_t>(kDel)) != std::wstring_view::npos;
}

bool HoldsCounter(std::wstring_view content, CounterStep style) {
    // Every caret is tried as a start, so a counter after an unread caret is still found. A "^C"
    // with no '+' anywhere after it never counts.
    for (size_t i = content.find(L'^'); i != std::wstring_view::npos; i = content.find(L'^', i + 1)) {
        FieldCode<wchar_t> code;
        bool dropCaret = false;
        if (ReadCode<wchar_t>(content, i, style, code, dropCaret) && code.kind == FieldKind::Counter)
            return true;
    }
    return false;
}

CString ExpandFieldCodes(const CString &text, const std::tm &now, DisplayStyle style) {
    const bool symbol = style == DisplayStyle::Symbol;
    // Symbols read the counter step as two characters and text objects read it up to '!', so the
    // same content can give a different code length in each.
    const CounterStep counterStep = symbol ? CounterStep::TwoChars : CounterStep::UpToBang;
    const std::wstring_view s = text.str();
    // Most texts hold no field code and no DEL: nothing to fill in or leave out.
    if (!ShowsOtherwise(s))
        return text;
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const wchar_t c = s[i];
        if (c == L'^') {
            FieldCode<wchar_t> code;
            bool dropCaret = false;
            if (ReadCode<wchar_t>(s, i, counterStep, code, dropCaret)) {
                switch (code.kind) {
                case FieldKind::Date:
                case FieldKind::Time:
                    // A date or time with an unknown digit shows nothing, but its three characters
                    // are still consumed.
                    if (const FieldFormat *f = FindFormat(code.kind, Code(code.format)))
                        AppendShown(out, symbol ? f->symbolShown : f->shown, now);
                    i += code.length;
                    break;
                case FieldKind::Counter:
                    // A counter shows only its start value; the number and step never appear.
                    out += code.start;
                    i += code.length;
                    break;
                case FieldKind::Variable: {
                    // A variable shows as many copies of the second character of its number as the
                    // digit count says. For example, "^V01,05" shows "11111". Only seven
                    // characters are consumed, so the DEL that ends an operation is dropped by the
                    // rule below.
                    const int count = LeadingNumber(code.digits);
                    out.append(static_cast<size_t>(count), code.number[1]);
                    // The operation and its value show as they are written.
                    i += 7;
                    break;
                }
                }
                continue;
            }
            if (dropCaret) {
                ++i;
                continue;
            }
        }
        // A DEL is left out wherever it stands; a caret that starts no code stays in the text.
        if (c != static_cast<wchar_t>(kDel))
            out += c;
        ++i;
    }
    return CString(std::move(out));
}

std::string QuotedData(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    // Each quote and backslash gets a backslash before it, so a"b becomes "a\"b".
    out += '"';
    for (const char c : bytes) {
        // Byte by byte: no two-byte character of the code page the printer reads has a
        // quotation mark or a backslash as its second byte.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool TwoDigits(std::string_view s) {
    return s.size() == 2 && IsDigit(s[0]) && IsDigit(s[1]);
}

// A variable's value after its operation: a whole number, a sign allowed.
bool WholeNumber(std::string_view s) {
    // A value such as "+12" or "-3" passes; an empty value or a bare sign does not.
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    if (s.empty())
        return false;
    for (const char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

// A code as the report shows it: its characters as typed, a control character by its name,
// a long one cut.
CString ShownCode(std::string_view written) {
    constexpr size_t kShown = 24;
    // Only the first 24 bytes are decoded, and "..." marks that there were more.
    const std::wstring wide = platform::Cp949ToWide(written.substr(0, kShown));
    std::wstring out;
    for (const wchar_t c : wide) {
        if (c == L'\x7f')
            out += L"<DEL>";
        else if (c == L'\r')
            out += L"<CR>";
        else if (c == L'\n')
            out += L"<LF>";
        else if (c < 0x20)
            out += FormatString(L"<%02X>", static_cast<int>(c)).str();
        else
            out += c;
    }
    if (written.size() > kShown)
        out += L"...";
    return CString(std::move(out));
}

// Why a counter or variable code cannot go to the printer, or nothing when it can. The parts
// of these codes that stand outside the quoted data (a counter's number; a variable's number,
// digit count and value) are numbers in the printer's language, which has no escape outside
// quotation marks: anything else there would end the line, split a field or open a quoted
// field that nothing closes ("V\"1). Dates and times send only what the tables hold.
CString FieldCodeRefusal(const FieldCode<char> &code, std::string_view written) {
    const wchar_t *fault = nullptr;
    if (code.kind == FieldKind::Counter || code.kind == FieldKind::Variable) {
        // Checks run in order, and only the first fault found is given. The written code of a
        // variable is at least seven characters long, so offset 4 always exists.
        if (!TwoDigits(code.number))
            fault = L"번호는 숫자 두 자리여야 합니다";
        else if (code.kind == FieldKind::Variable && written[4] != ',')
            fault = L"번호와 자리 수 사이에는 쉼표가 와야 합니다";
        else if (code.kind == FieldKind::Variable && !TwoDigits(code.digits))
            fault = L"자리 수는 숫자 두 자리여야 합니다";
        else if (code.kind == FieldKind::Variable && !code.operation.empty() &&
                 !WholeNumber(std::string_view(code.operation).substr(1)))
            fault = L"+, -, *, / 뒤의 값은 정수여야 합니다";
    }
    if (!fault)
        return CString();
    return FormatString(L"%s 코드 %s 를 프린터로 보낼 수 없습니다: %s.\r\n",
                        code.kind == FieldKind::Counter ? L"일련번호" : L"변수", ShownCode(written).c_str(),
                        fault);
}

} // namespace

// The command starts with head, and each field code adds its quoted preceding literal and then its
// reference. With UpToBang, content "Lot ^C01100+1!" gives the definition C01,"100" and appends
// "Lot " in quotes followed by C01+1.
CommandLines TranslateFieldCodes(std::string_view head, std::string_view content, CounterStep style) {
    CommandLines lines;
    std::string &cmd = lines.command;
    cmd.assign(head);
    std::string literal; // the literal bytes since the last field code, as they were typed

    // A reference follows its literal directly; one with no literal before it still follows
    // a pair of quotation marks.
    auto appendReference = [&](const std::string &reference) {
        cmd += QuotedData(literal);
        cmd += reference;
        literal.clear();
    };

    size_t i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c == '^') {
            FieldCode<char> code;
            bool dropCaret = false;
            if (ReadCode<char>(content, i, style, code, dropCaret)) {
                // ReadCode succeeded, so the letter at i + 1 is known and this lookup cannot
                // return null.
                const FieldLetter *letter = FindLetter(Code(content[i + 1]));
                // Only the first refusal is kept, but translation goes on so the definitions and
                // command are complete either way.
                if (lines.refusal.IsEmpty())
                    lines.refusal = FieldCodeRefusal(code, content.substr(i, code.length));
                switch (code.kind) {
                case FieldKind::Date:
                case FieldKind::Time:
                    // An unknown format still sends its (empty) definition line, and its
                    // reference stands.
                    if (const FieldFormat *f = FindFormat(code.kind, Code(code.format)))
                        lines.definitions.emplace_back(f->definition);
                    else
                        lines.definitions.emplace_back();
                    appendReference(letter->reference);
                    break;
                case FieldKind::Counter:
                    lines.definitions.push_back("C" + code.number + "," + QuotedData(code.start));
                    appendReference("C" + code.number + "+" + std::to_string(LeadingNumber(code.step)));
                    break;
                case FieldKind::Variable:
                    // The definition is the six characters after the caret, as in "V01,05"; the
                    // operation goes only into the reference.
                    lines.definitions.push_back(std::string(content.substr(i + 1, 6)));
                    appendReference("V" + code.number + code.operation);
                    break;
                }
                i += code.length;
                continue;
            }
            if (dropCaret) {
                ++i;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    // Text after the last code is appended only when there is some, so content ending in a code
    // ends with its reference, and empty content gives just head.
    if (!literal.empty())
        cmd += QuotedData(literal);
    return lines;
}

// ---------------------------------------------------------------------------------------
// Sending

namespace {
// The innermost PrintOutput on this thread. Each constructor pushes itself and each destructor
// restores the outer one, so these objects must be destroyed in reverse order of creation on the
// thread that made them.
thread_local PrintOutput *t_output = nullptr;

PrintJobReport *CurrentJob() {
    return t_output ? &t_output->Job() : nullptr;
}

// Answers false (and reports) when a line must not go to the printer as it stands.
bool FitToSend(const std::string &line) {
    for (char c : line) {
        // Carriage returns, line feeds and NUL bytes are refused because a line goes to the
        // printer as one command.
        if (c == '\r' || c == '\n' || c == '\0') {
            ReportRefusal(L"줄바꿈이나 제어 문자가 든 내용은 프린터로 보낼 수 없습니다.\r\n");
            return false;
        }
    }
    if (line.size() > kMaxCommandBytes) {
        ReportRefusal(
            FormatString(L"내용이 너무 길어 프린터로 보낼 수 없습니다 (%d 바이트, 최대 %d 바이트).\r\n",
                         static_cast<int>(line.size()), static_cast<int>(kMaxCommandBytes)));
        return false;
    }
    return true;
}

bool Stopped() {
    const PrintJobReport *job = CurrentJob();
    // With no current job, nothing is ever stopped.
    return job && job->stopped;
}
} // namespace

PrintOutput::PrintOutput(PrintJobReport &job)
    : PrintOutput(job, t_output ? t_output->Commands() : LibraryPrinterCommands()) {}

PrintOutput::PrintOutput(PrintJobReport &job, PrinterCommands &commands)
    : m_job(job), m_commands(commands), m_outer(t_output) {
    t_output = this;
}

PrintOutput::~PrintOutput() {
    t_output = m_outer;
}

PrintOutput *PrintOutput::Current() {
    return t_output;
}

PrinterCommands &GetPrinterCommands() {
    return t_output ? t_output->Commands() : LibraryPrinterCommands();
}

void PrintJobReport::Report(const CString &line) const {
    if (report)
        report(line);
}

void PrintJobReport::Refuse(const CString &line) {
    // A refusal always counts as an error, but it stops the job only when stopOnError is set.
    Report(line);
    ++errors;
    if (stopOnError)
        stopped = true;
}

bool PrinterTookNoData(int result) {
    // This relies on errno as the failing call left it, so it must be asked before anything else
    // can change errno.
    return result == RB_ERR_TRANSPORT && errno == ETIMEDOUT;
}

const wchar_t kPrinterTookNoData[] =
    L"프린터가 5초 동안 데이터를 받지 않았습니다. 전원, 용지와 리본, 케이블을 확인하십시오.";

bool PrinterGone(int result) {
    return result == RB_ERR_TRANSPORT && errno == ENODEV;
}

const wchar_t kPrinterGone[] = L"프린터가 더 이상 연결되어 있지 않습니다. 케이블과 전원을 확인하십시오.";

const wchar_t *TransportFailureWords(int result) {
    if (PrinterTookNoData(result))
        return kPrinterTookNoData;
    if (PrinterGone(result))
        return kPrinterGone;
    return nullptr;
}

bool PrintJobReport::Check(int result, const char *command) {
    // The words are chosen before any report is made, so errno is read before a report callback
    // can change it.
    const wchar_t *words = TransportFailureWords(result);
    if (result == 0)
        return true;
    // Negative results are link failures: they always stop the job and mark lineFailed, whatever
    // stopOnError says. Positive results are commands the printer refused and go through Refuse.
    if (result < 0) {
        if (result == kLineDown)
            Report(L"프린터 연결 상태 및 환경 설정을 점검하십시오.\r\n");
        else if (words)
            Report(CString(words) + L"\r\n");
        else
            Report(FormatString(L"프린터로 보내지 못했습니다: %s 명령, 오류 코드 %d.\r\n",
                                CString(command).c_str(), result));
        ++errors;
        stopped = true;
        lineFailed = true;
    } else {
        Refuse(FormatString(L"프린터 명령이 거부되었습니다: %s 명령, 오류 코드 %d.\r\n",
                            CString(command).c_str(), result));
    }
    return false;
}

bool PrintJobReport::CheckSetting(int result, const char *command) {
    // A refused setting is reported but neither counted as an error nor allowed to stop the job.
    if (result <= 0)
        return Check(result, command);
    Report(FormatString(L"프린터 명령이 거부되었습니다: %s 명령, 오류 코드 %d.\r\n", CString(command).c_str(),
                        result));
    return false;
}

void ReportRefusal(const CString &line) {
    // With no current job, the refusal is dropped without a report.
    if (PrintJobReport *job = CurrentJob())
        job->Refuse(line);
}

bool CheckResult(int result, const char *command) {
    if (PrintJobReport *job = CurrentJob())
        return job->Check(result, command);
    // Without a job, only a zero result succeeds and nothing is reported.
    return result == 0;
}

bool SendCommandLines(int mode, const CommandLines &lines) {
    if (Stopped())
        return false;
    if (!lines.refusal.IsEmpty()) {
        ReportRefusal(lines.refusal);
        return false;
    }
    // Every line is checked before any is sent, so one unfit line keeps the whole object off the
    // printer.
    for (const std::string &d : lines.definitions)
        if (!FitToSend(d))
            return false;
    if (!FitToSend(lines.command))
        return false;
    PrinterCommands &printer = GetPrinterCommands();
    auto send = [&](const std::string &line) {
        // Reports name the command by its letters ("A", "TD", "C").
        std::string name;
        for (char ch : line) {
            // Up to two leading ASCII letters name the command: "TDy4-mn-dd" gives "TD" and
            // "C01,..." gives "C". A line with no leading letter, such as an empty definition, is
            // named "DirectCommand".
            if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) || name.size() >= 2)
                break;
            name += ch;
        }
        return CheckResult(printer.DirectCommand(mode, line.data(), static_cast<int>(line.size())),
                           name.empty() ? "DirectCommand" : name.c_str());
    };
    // Definitions go before the command that refers to them. The first failure ends the sending,
    // and later lines are not sent.
    for (const std::string &d : lines.definitions)
        if (!send(d))
            return false;
    return send(lines.command);
}

bool GraphicFits(uint64_t fileBytes) {
    return fileBytes <= RB_BMP_MAX_BYTES;
}

void ReportGraphicTooLarge(const wchar_t *subject, std::optional<uint64_t> fileBytes) {
    ReportRefusal(
        fileBytes ? FormatString(L"%s 너무 커서 프린터로 보낼 수 없습니다 (%llu 바이트, 최대 %d 바이트).\r\n",
                                 subject, static_cast<unsigned long long>(*fileBytes), RB_BMP_MAX_BYTES)
                  : FormatString(L"%s 너무 커서 프린터로 보낼 수 없습니다 (최대 %d 바이트).\r\n", subject,
                                 RB_BMP_MAX_BYTES));
}

bool SendGraphicFile(int mode, int x, int y, const std::string &path) {
    if (Stopped())
        return false;
    const int result =
        GetPrinterCommands().DirectGraphicPrintFile(mode, x, y, path.c_str(), static_cast<int>(path.size()));
    if (result == RB_ERR_BMP_TOO_LARGE) {
        // Said in words, with the picture's size and the printer's; the code stays in the
        // printer library's log.
        std::error_code error;
        // When the size cannot be read, the report leaves out the picture's size and gives only
        // the printer's limit.
        const auto size = std::filesystem::file_size(path, error);
        ReportGraphicTooLarge(L"그림이", error ? std::nullopt : std::optional<uint64_t>(size));
        return false;
    }
    return CheckResult(result, "GP");
}

bool SendLineDiagonal(int mode, int x1, int y1, int x2, int y2, int thickness) {
    if (Stopped())
        return false;
    // Like SendBox below, the line is skipped once the job has stopped, and the result goes
    // through CheckResult.
    return CheckResult(GetPrinterCommands().LineDrawDiagonal(mode, x1, y1, x2, y2, thickness), "LT");
}

bool SendBox(int mode, int x1, int y1, int x2, int y2, int thickness) {
    if (Stopped())
        return false;
    return CheckResult(GetPrinterCommands().BoxDraw(mode, x1, y1, x2, y2, thickness), "LB");
}

} // namespace objects
