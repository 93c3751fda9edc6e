// Printer output shared by the label objects: the shift, margin and top rules that turn a
// zoomed rectangle into printer dots, the date, time, counter and variable field codes of
// object content (shown on screen, or sent to the printer as definitions and references),
// and the checked sending of printer commands with report lines for the print job.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MfcString.h"

constexpr int PRINT_SHIFT = 26;
constexpr int PRINT_LEFT_MARGIN = 33;
constexpr int PRINT_TOP_OFFSET = 30;

// TRUE when the text is exactly the one character ch: how a field code's DEL (the end of a
// variable's value) is recognised.
BOOL IsSingleChar(const CString &text, wchar_t ch);

namespace objects {

// ---------------------------------------------------------------------------------------
// Geometry

// Zoom percentage p: trunc(zoom x 100).
int ZoomPercent(double zoom);

// Scales a dot value for the printer: x 1.33, 1.0 and 0.8 at 150, 200 and 250 percent, and
// x 200 / p at any other zoom, so that the printed size never follows the screen zoom.
int ScaleToPrinter(int value, int percent);

enum class MarginRule {
    Fold,  // x - 33 beyond the margin, 33 - x inside it, 0 at or left of the paper edge
    Clamp, // x - 33 beyond the margin, 33 otherwise
    Keep,  // x - 33 beyond the margin, x otherwise
};
int ApplyMargin(int x, MarginRule rule);

// The fold rule on a start x with an end x that follows it: the end loses the margin
// whenever the start does, and keeps its place when the start is at or left of the edge.
void FoldMarginWithEnd(int &x1, int &x2);

// y - 30 after scaling; a negative result becomes 1 (0 stays 0).
int ApplyTopRule(int y);

// ---------------------------------------------------------------------------------------
// Field codes

// How a counter code finds the end of its step.
enum class CounterStep {
    // Text objects: the step runs to a closing "!" among the five characters after the
    // "+"; a code without its "!" takes two step characters.
    UpToBang,
    // Barcode and QR code objects: always the two characters after the "+".
    TwoChars,
};

enum class FieldKind { Date, Time, Counter, Variable };

// One field code read from content. Parts are in the content's own characters.
template <typename Ch> struct FieldCode {
    FieldKind kind = FieldKind::Date;
    size_t length = 0;               // characters the code takes in the content
    Ch format = 0;                   // date or time format digit
    std::basic_string<Ch> number;    // counter or variable number (two characters)
    std::basic_string<Ch> start;     // counter start value
    std::basic_string<Ch> step;      // counter step
    std::basic_string<Ch> digits;    // variable digit count (two characters)
    std::basic_string<Ch> operation; // variable operation and value ("+5"), may be empty
};

// Reads the field code that begins with the "^" at content[pos]. Answers false when no
// code starts there; then the "^" is ordinary text, except that a counter code without any
// later "+" loses its "^" (dropCaret). A code cut short by the end of the content is no code.
// A counter's number is always the two characters after "^C"; a "+" that stands among them
// gives the code an empty start value.
bool ReadFieldCode(std::string_view content, size_t pos, CounterStep style, FieldCode<char> &code,
                   bool &dropCaret);
bool ReadFieldCode(std::wstring_view content, size_t pos, CounterStep style, FieldCode<wchar_t> &code,
                   bool &dropCaret);

// How an object type shows its field codes on screen.
enum class DisplayStyle {
    Text,   // text objects: the counter step runs to its "!"
    Symbol, // barcode and QR code symbols: two-character counter step; dates 0 and 2 shown as
            // yy/mm/dd and dd-MON-20yy
};

// The text as the screen shows it: field codes replaced by the values of `now`, DEL dropped.
// A code cut short stays literal text, as the printer receives it.
//   Barcode or QR code: ExpandFieldCodes(GetTitle(), CurrentLocalTime(), DisplayStyle::Symbol)
CString ExpandFieldCodes(const CString &text, const std::tm &now, DisplayStyle style = DisplayStyle::Text);
// Whether ExpandFieldCodes may show the text otherwise than it stands: it holds a "^" or a
// DEL. A text without either shows as it is, at every time.
bool ShowsOtherwise(std::wstring_view text);
std::tm CurrentLocalTime();
// Whether the content holds a counter code, read as the object's printer output reads it:
// the printer counts it from label to label, a system printer's page shows its start value.
bool HoldsCounter(std::wstring_view content, CounterStep style);

// Bytes as a quoted field of the printer's command language: in quotation marks, where a
// backslash makes the next byte stand for itself, so a quotation mark goes as \" and a
// backslash as \\. Every quoted literal a label object sends is made here.
std::string QuotedData(std::string_view bytes);

// A printer command built from content: the field definitions, each its own line and sent
// first, then the command with its data field. Literal text stands in quotation marks
// (QuotedData), field references between them.
struct CommandLines {
    std::vector<std::string> definitions;
    std::string command;
    // Why the lines must not go to the printer (a report line), empty when they may: a field
    // code whose parts outside the quoted data the printer's language cannot carry.
    CString refusal;
};
// `head` is the command up to its data field ("A93,46,0,3,1,1,N,").
CommandLines TranslateFieldCodes(std::string_view head, std::string_view content, CounterStep style);

// ---------------------------------------------------------------------------------------
// Sending

// The printer command library as the objects use it; `mode` is OUTPUT_SERIAL or OUTPUT_USB.
// The real one calls the serial or USB exports; tests put a recording one in its place.
class PrinterCommands {
public:
    virtual ~PrinterCommands() = default;
    virtual int DirectCommand(int mode, const char *bytes, int length) = 0;
    virtual int DirectGraphicPrintFile(int mode, int x, int y, const char *path, int length) = 0;
    virtual int LineDrawDiagonal(int mode, int x1, int y1, int x2, int y2, int thickness) = 0;
    virtual int BoxDraw(int mode, int x1, int y1, int x2, int y2, int thickness) = 0;
};
// The printer command library itself.
PrinterCommands &LibraryPrinterCommands();
// The library's answers without the printer: sends nothing, and refuses what the library
// would refuse of the objects' commands as they stand (a graphic file past its bound). A
// print pass over it finds every reason a label would be refused before a byte goes out.
PrinterCommands &CheckingPrinterCommands();

// The longest command line the printer takes, without its CR LF.
constexpr size_t kMaxCommandBytes = 509;

// What the printer library answers when the line to the printer is down (DSR low).
constexpr int kLineDown = -15;

// Whether a failed command (result) failed because the printer took no data for the printer
// library's time-out: a serial line held or standing still, a USB write never taken. Asked
// at once after the library's call, before anything else can change errno.
bool PrinterTookNoData(int result);
// The report of that failure, in words the operator can act on.
extern const wchar_t kPrinterTookNoData[];
// Whether a failed command failed because the printer is no longer connected: a USB printer
// gone from the bus, a serial line whose far end hung up. Asked as PrinterTookNoData is.
bool PrinterGone(int result);
extern const wchar_t kPrinterGone[];
// The words for a transport failure the library told apart (the printer took no data, or is
// gone), or null. Asked at once after the library's call.
const wchar_t *TransportFailureWords(int result);

// One print job: where its report lines go, its stop rule and what has happened so far.
// Whoever checks a command result is handed the job.
struct PrintJobReport {
    std::function<void(const CString &)> report; // one line, ending in CR LF
    bool stopOnError = true;                     // STOPERROR: a refused command ends the job
    int errors = 0;                              // commands refused or not delivered
    bool stopped = false;                        // the job must end: nothing more is sent
    bool lineFailed = false;                     // the transport failed: the printer is out of reach

    void Report(const CString &line) const;
    // A command the printer refused or that could not be sent as it stands: reported,
    // counted, and the job ends when STOPERROR says so.
    void Refuse(const CString &line);
    // Checks a command result: 0 passes; a refusal (a positive code) is refused as above; a
    // transport failure (a negative one) is reported and always ends the job. A line that is
    // down (DSR low) is reported with the connection message, a printer that took no data
    // for the time-out or that is no longer connected in words; the command and its code stay
    // in the library's log. Called at once after the library's call (see PrinterTookNoData).
    bool Check(int result, const char *command);
    // A setting of the printer (direction, paper) that it refuses is reported and left
    // undone; the job goes on. A transport failure is one as for Check.
    bool CheckSetting(int result, const char *command);
};

// The output of one print pass: the job and the printer the objects send to, for as long as
// this object lives on the current thread. The objects' sending functions below go to the
// innermost live one. A job without its own printer sends to the enclosing output's printer,
// or to the library.
class PrintOutput {
public:
    explicit PrintOutput(PrintJobReport &job);
    PrintOutput(PrintJobReport &job, PrinterCommands &commands);
    ~PrintOutput();
    PrintOutput(const PrintOutput &) = delete;
    PrintOutput &operator=(const PrintOutput &) = delete;

    PrintJobReport &Job() const { return m_job; }
    PrinterCommands &Commands() const { return m_commands; }
    // The innermost live output of this thread, or null.
    static PrintOutput *Current();

private:
    PrintJobReport &m_job;
    PrinterCommands &m_commands;
    PrintOutput *m_outer;
};

// The printer of the current output (the library when there is none).
PrinterCommands &GetPrinterCommands();

// Whether the printer library takes a graphic file of this many bytes (RB_BMP_MAX_BYTES).
bool GraphicFits(uint64_t fileBytes);
// Refuses a graphic too large for the printer, in words with its size when it is known and
// the printer's bound. `subject` names it with its particle: L"그림이", L"텍스트가".
void ReportGraphicTooLarge(const wchar_t *subject, std::optional<uint64_t> fileBytes);

// The current job's check and refusal; without a job nothing is reported.
bool CheckResult(int result, const char *command);
void ReportRefusal(const CString &line);

// Sends definitions and command in order when every line is fit to send (no refusal from
// the translation, no CR, LF or NUL, no longer than the printer takes); otherwise sends
// nothing and reports why.
// Answers true when every line went out and was taken.
bool SendCommandLines(int mode, const CommandLines &lines);
bool SendGraphicFile(int mode, int x, int y, const std::string &path);
bool SendLineDiagonal(int mode, int x1, int y1, int x2, int y2, int thickness);
bool SendBox(int mode, int x1, int y1, int x2, int y2, int thickness);

} // namespace objects
