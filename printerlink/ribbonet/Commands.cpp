#include "printerlink/ribbonet/Commands.h"

#include <array>

#include "platform/SerialPort.h"
#include "printerlink/ribbonet/BmpReader.h"
#include "printerlink/ribbonet/TavrekDevice.h"

namespace ribbonet {
namespace {

const std::string kCrlf = "\r\n";

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
// The printer's unsigned fields: a negative number counts as a large one.
bool AtMost(int v, unsigned hi) { return static_cast<unsigned>(v) <= hi; }
bool OneOf(char c, char a, char b) { return c == a || c == b; }
bool LetterOrNone(char c, char letter) { return c == letter || c == 0; }
bool Printable(char c) { return static_cast<signed char>(c) >= 0x20; }

std::string_view Data(const Args &a) { return a.data && a.dataLen > 0 ? std::string_view(a.data, static_cast<size_t>(a.dataLen)) : std::string_view(); }
std::string_view Extra(const Args &a) { return a.extra && a.extraLen > 0 ? std::string_view(a.extra, static_cast<size_t>(a.extraLen)) : std::string_view(); }
std::string Quoted(std::string_view d) { return "\"" + std::string(d) + "\""; }

// Start-line arguments.
std::vector<FmtArg> NoArgs(const Args &) { return {}; }
std::vector<FmtArg> N1(const Args &a) { return {I(a.n[0])}; }
std::vector<FmtArg> N2(const Args &a) { return {I(a.n[0]), I(a.n[1])}; }
std::vector<FmtArg> N3(const Args &a) { return {I(a.n[0]), I(a.n[1]), I(a.n[2])}; }
std::vector<FmtArg> N4(const Args &a) { return {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3])}; }
std::vector<FmtArg> N5(const Args &a) { return {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4])}; }
std::vector<FmtArg> N6(const Args &a)
{
    return {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5])};
}
std::vector<FmtArg> C1(const Args &a) { return {Ch(a.c[0])}; }
std::vector<FmtArg> TextArgs(const Args &a)
{
    return {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5]), Ch(a.c[0]), S(LogText(Data(a))), I(a.dataLen)};
}
std::vector<FmtArg> BarArgs(const Args &a)
{
    return {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5]), I(a.n[6]), Ch(a.c[0]),
            S(LogText(Data(a))), I(a.dataLen)};
}
std::vector<FmtArg> NumDataArgs(const Args &a) { return {I(a.n[0]), S(LogText(Data(a))), I(a.dataLen)}; }
std::vector<FmtArg> StoreArgs(const Args &a)
{
    return {I(a.n[0]), I(a.n[1]), S(LogText(Data(a))), I(a.dataLen)};
}
std::vector<FmtArg> PosFileArgs(const Args &a)
{
    return {I(a.n[0]), I(a.n[1]), S(BmpFileName(a.file, a.fileLen)), I(a.fileLen)};
}
std::vector<FmtArg> StoreFileArgs(const Args &a)
{
    return {I(a.n[0]), S(LogText(Data(a))), I(a.dataLen), S(BmpFileName(a.file, a.fileLen)), I(a.fileLen)};
}
std::vector<FmtArg> SetupArgs(const Args &a) { return {I(a.n[0]), Ch(a.c[0]), I(a.n[1]), I(a.n[2])}; }
std::vector<FmtArg> TimeArgs(const Args &a)
{
    return {I(a.c[0]), I(a.c[1]), I(a.c[2]), I(a.c[3]), I(a.c[4])};
}

// Builders: one per command, for both routes.
int Line(Wire &w, std::string text)
{
    w.first = std::move(text) + kCrlf;
    return 0;
}
int BuildA(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("A%d,%d,%d,%d,%d,%d,%c,", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5]), Ch(a.c[0])}) +
                       Quoted(Data(a)));
}
std::string OptionalTail(const Args &a)
{
    std::string tail;
    if (a.dataLen > 0) tail += Quoted(Data(a));
    if (a.extraLen > 0) tail += Extra(a);
    return tail;
}
int BuildAOption(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("A%d,%d,%d,%d,%d,%d,%c,", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5]), Ch(a.c[0])}) +
                       OptionalTail(a));
}
std::string BarHeader(const Args &a)
{
    return Format("B%d,%d,%d,%d,%d,%d,%d,%c,",
                  {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5]), I(a.n[6]), Ch(a.c[0])});
}
int BuildB(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, BarHeader(a) + Quoted(Data(a))); }
int BuildBOption(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, BarHeader(a) + OptionalTail(a)); }
int BuildC(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("C%02d", {I(a.n[0])}) + (a.dataLen > 0 ? "," + Quoted(Data(a)) : std::string()));
}
int BuildDirect(const Args &a, Wire &w, CTavrekDevice &)
{
    w.first = std::string(Data(a));
    w.second = kCrlf;
    w.twoWrites = true;
    return 0;
}
template <const char *Fmt> int BuildFmt1(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, Format(Fmt, {I(a.n[0])})); }
template <const char *Text> int BuildText(const Args &, Wire &w, CTavrekDevice &) { return Line(w, Text); }
constexpr char kD[] = "D%d", kFI[] = "FI%d", kFK[] = "FK%d", kFP[] = "FP%d", kFR[] = "FR%d", kGI[] = "GI%d",
               kGK[] = "GK%d", kK[] = "K%02d", kP[] = "P%d", kS[] = "S%d";
constexpr char kFE[] = "FE", kJD[] = "JD", kJE[] = "JE", kReset[] = "^@", kTD[] = "TD", kTT[] = "TT";
int BuildFS(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, Format("FS%d", {I(a.n[0])}) + Quoted(Data(a))); }
int BuildGG(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, Format("GG%d,%d,%d", {I(a.n[0]), I(a.n[1]), I(a.n[2])})); }
int BuildGP(const Args &a, Wire &w, CTavrekDevice &)
{
    w.first = Format("GP%d,%d,%d,%d,", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3])});
    w.second = std::string(Data(a));
    w.twoWrites = true;
    return 0;
}
int GraphicWire(const Args &a, Wire &w, CTavrekDevice &dev, int code, Graphic &g)
{
    if (code) return code;
    dev.m_graphicBytesPerRow = g.bytesPerRow;
    dev.m_graphicRows = g.rows;
    w.first = Format("GP%d,%d,%d,%d,", {I(a.n[0]), I(a.n[1]), I(g.bytesPerRow), I(g.rows)});
    w.second = std::move(g.data);
    w.twoWrites = true;
    return 0;
}
int BuildGPFile(const Args &a, Wire &w, CTavrekDevice &dev)
{
    Graphic g;
    int code = FileReadToBuffer(BmpFileName(a.file, a.fileLen), g);
    return GraphicWire(a, w, dev, code, g);
}
int BuildGPConvert(const Args &a, Wire &w, CTavrekDevice &dev)
{
    Graphic g;
    int code = ConvertBitmapToBuffer(BmpFileName(a.file, a.fileLen), g);
    return GraphicWire(a, w, dev, code, g);
}
int BuildGS(const Args &a, Wire &w, CTavrekDevice &)
{
    w.first = Format("GS%d,%d,", {I(a.n[0]), I(a.n[1])}) + Quoted(Data(a)) + kCrlf;
    w.second = std::string(Extra(a));
    w.twoWrites = true;
    return 0;
}
int BuildGSFile(const Args &a, Wire &w, CTavrekDevice &)
{
    // A file that fails its checks is announced with size 0 and nothing of it is sent,
    // so the second write reports the failure.
    std::string bytes;
    if (ReadBmpFileWhole(BmpFileName(a.file, a.fileLen), bytes) != 0) bytes.clear();
    w.first = Format("GS%d,%d,", {I(a.n[0]), I(static_cast<long long>(bytes.size()))}) + Quoted(Data(a)) + kCrlf;
    w.second = std::move(bytes);
    w.twoWrites = true;
    return 0;
}
int BuildBox(const char *letters, const Args &a, Wire &w)
{
    return Line(w, letters + Format("%d,%d,%d,%d,%d", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4])}));
}
int BuildLB(const Args &a, Wire &w, CTavrekDevice &) { return BuildBox("LB", a, w); }
int BuildLT(const Args &a, Wire &w, CTavrekDevice &) { return BuildBox("LT", a, w); }
int BuildX(const Args &a, Wire &w, CTavrekDevice &) { return BuildBox("X", a, w); }
int BuildLD(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("LD%d,%d,%d,%d", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3])}));
}
int BuildQ(const Args &a, Wire &w, CTavrekDevice &)
{
    // Printer dots, 8 per millimetre.
    return Line(w, Format("Q%d,%d", {I(8LL * a.n[0]), I(8LL * a.n[1])}));
}
int BaudCode(int baud)
{
    // The first two digits of the rate: 115200 is 11, 19200 is 19, 9600 is 96.
    std::string digits = std::to_string(baud);
    return std::stoi(digits.substr(0, 2));
}
int BuildPortSetup(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("^P%d,%c,%d,%d", {I(BaudCode(a.n[0])), Ch(a.c[0]), I(a.n[1]), I(a.n[2])}));
}
int BuildTDOption(const Args &a, Wire &w, CTavrekDevice &)
{
    std::string line = "TD";
    if (a.n[0] == 1) {
        for (int k = 0; k < 3; ++k) {
            if (k) line += a.c[0];
            line.append(reinterpret_cast<const char *>(a.field[k]), 2);
        }
    }
    return Line(w, line);
}
int BuildTS(const Args &a, Wire &w, CTavrekDevice &)
{
    return Line(w, Format("TS%02d,%02d,%02d,%02d,%02d,%02d", {I(a.n[0]), I(a.n[1]), I(a.n[2]), I(a.n[3]), I(a.n[4]), I(a.n[5])}));
}
int BuildTTOption(const Args &a, Wire &w, CTavrekDevice &)
{
    std::string line = "TT";
    bool delimited = false;
    for (int k = 0; k < 3; ++k) {
        if (!a.c[k]) continue;
        line += a.c[k];
        line += a.c[4];
        delimited = true;
    }
    // The last delimiter becomes the plus sign or goes; the command letters stay.
    if (delimited) line.pop_back();
    if (a.c[3] == '+') line += '+';
    return Line(w, line);
}
int BuildV(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, Format("V%02d,%02d", {I(a.n[0]), I(a.n[1])})); }
int BuildZ(const Args &a, Wire &w, CTavrekDevice &) { return Line(w, Format("Z%c", {Ch(a.c[0])})); }

const std::vector<CheckRule> kTextChecks = {
    {104, [](const Args &a) { return InRange(a.n[2], 0, 3); }},
    {105, [](const Args &a) { return InRange(a.n[3], 1, 4); }},
    {106, [](const Args &a) { return InRange(a.n[4], 1, 3); }},
    {107, [](const Args &a) { return InRange(a.n[5], 1, 3); }},
    {108, [](const Args &a) { return OneOf(a.c[0], 'N', 'R'); }},
};
const std::vector<CheckRule> kBarChecks = {
    {109, [](const Args &a) { return InRange(a.n[2], 0, 3); }},
    {110, [](const Args &a) { return InRange(a.n[3], 0, 8); }},
    {111, [](const Args &a) { return InRange(a.n[4], 1, 10); }},
    {112, [](const Args &a) { return InRange(a.n[5], 2, 30); }},
    {113, [](const Args &a) { return OneOf(a.c[0], 'N', 'B'); }},
};
std::vector<CheckRule> FormCheck(int code) { return {{code, [](const Args &a) { return InRange(a.n[0], 1, 5); }}}; }
std::vector<CheckRule> GraphicCheck(int code) { return {{code, [](const Args &a) { return AtMost(a.n[0], 9); }}}; }

const char *kEnd = " END";
const char *kWriteA = " SerialWrite1  Error ErrorCode=[%d]!!!";
const char *kWriteF = ", SerialWrite1  Error ErrorCode=[%d]!!!";
const char *kDsr1 = " DeviceActiveStatus Error, ErrorCode=[%d]!!!";
const char *kSecond2 = ", SerialWrite1  Second Error ErrorCode=[%d]!!!";
const char *kSecond1 = ", SerialWrite1 Second Error ErrorCode=[%d]!!!";

using Table = std::array<CommandSpec, static_cast<size_t>(Cmd::Count)>;

// Each row names only the fields that differ from the usual; the rest stay empty on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

Table Rows()
{
    Table t;
    auto at = [&t](Cmd c) -> CommandSpec & { return t[static_cast<size_t>(c)]; };

    at(Cmd::A) = {.name = "A_ASCIIText",
                  .start = "1.A_ASCIIText Start P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_Font=[%d],P5_Horizontal=[%d],P6_Vertcal=[%d],P7_Image=[%c],ASCII_DATA=[%s],DataLen=[%d]",
                  .startArgs = TextArgs, .checks = kTextChecks, .checkLine = " CheckA_ASCIITextArgu",
                  .writeLine = kWriteA, .endLine = kEnd, .usbNotOpen = "2.USB_A_ASCIIText Not Open, Open 필요",
                  .build = BuildA};
    at(Cmd::AOption) = {.name = "A_ASCIIText_Option",
                        .start = "1.A_ASCIIText_Option Start P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_Font=[%d],P5_Horizontal=[%d],P6_Vertcal=[%d],P7_Image=[%c],ASCII_DATA=[%s],DataLen=[%d]",
                        .startArgs = TextArgs, .checks = kTextChecks, .checkLine = " CheckA_ASCIITextArgu",
                        .writeLine = kWriteA, .endLine = kEnd, .build = BuildAOption};
    at(Cmd::B) = {.name = "B_BarCode",
                  .start = "1.B_BarCode Start P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_SelectBarCode=[%d],P5_Narrow=[%d],P6_Wide=[%d],P7_Height=[%d],P8_HumanReadable=[%c],P9_TextData=[%s],P9_DataLen=[%d]",
                  .startArgs = BarArgs, .checks = kBarChecks, .checkLine = " CheckB_BarCodeArgu",
                  .writeLine = kWriteA, .endLine = kEnd, .build = BuildB};
    at(Cmd::BOption) = {.name = "B_BarCode_Option",
                        .start = "1.B_BarCode_Option Start P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_SelectBarCode=[%d],P5_Narrow=[%d],P6_Wide=[%d],P7_Height=[%d],P8_HumanReadable=[%c],P9_TextData=[%s],P9_DataLen=[%d]",
                        .startArgs = BarArgs, .checks = kBarChecks, .checkLine = " CheckB_BarCodeArgu",
                        .writeLine = kWriteA, .endLine = kEnd, .build = BuildBOption};
    at(Cmd::C) = {.name = "C_Counter", .start = "1.C_Counter Start P1_CounterNo=[%d],P2_Text_Data=[%s],P2_DataLen=[%d]",
                  .startArgs = NumDataArgs,
                  .checks = {{114, [](const Args &a) { return AtMost(a.n[0], 30); }},
                             {156, [](const Args &a) { return AtMost(a.dataLen, 10); }}},
                  .checkLine = " CheckC_CounterArgu", .writeLine = kWriteA, .endLine = kEnd, .build = BuildC};
    at(Cmd::D) = {.name = "D_Density", .start = "1.D_Density Start DensityVal=[%d]", .startArgs = N1,
                  .checks = {{117, [](const Args &a) { return AtMost(a.n[0], 9); }}},
                  .checkLine = " CheckD_DensityArgu", .writeLine = kWriteA, .endLine = kEnd, .build = BuildFmt1<kD>};
    at(Cmd::Direct) = {.name = "DirectCommand", .start = "1.DirectCommand Start", .startArgs = NoArgs,
                       .secondLine = kSecond1, .endLine = "1.DirectCommand END  ", .usbEndLine = "1.USB_DirectCommand END  ",
                       .usbWriteLine = "2.USB_DirectCommand, ZV_WriteFile Second Error ErrorCode=[%d]!!!",
                       .send = Send::DataThenCrlf, .build = BuildDirect};
    at(Cmd::DirectResp) = {.name = "DirectCommandAndResp", .start = "1.DirectCommandAndResp Start", .startArgs = NoArgs,
                           .secondLine = "2.DirectCommandAndResp, SerialWrite1 Error ErrorCode=[%d]!!!",
                           .endLine = "1.DirectCommandAndResp END  Response=[%x]",
                           .usbEndLine = "1.USB_DirectCommandAndResp END  ",
                           .usbWriteLine = "2.USB_DirectCommandAndResp, ZV_WriteFile Error ErrorCode=[%d]!!!",
                           .usbSkipsOpenTest = true, .send = Send::DataThenCrlf, .needsReply = true, .build = BuildDirect};
    at(Cmd::FE) = {.name = "EF_EndFormStore", .usbName = "FE_EndFormStore", .start = "1.EF_EndFormStore",
                   .usbStart = "1.USB_FE_EndFormStore", .startArgs = NoArgs, .dsrFirst = true, .writeLine = kWriteA,
                   .endLine = kEnd, .usbWriteLine = "2.USB_FE_EndFormStore SerialWrite1  Error ErrorCode=[%d]!!!",
                   .build = BuildText<kFE>};
    at(Cmd::FI) = {.name = "FI_PrintFormInformation", .start = "1.FI_PrintFormInformation Start, P1_FormNo=[%d]",
                   .startArgs = N1, .checks = FormCheck(118), .checkLine = ", CheckFI_PrintFormInformationArgu",
                   .writeLine = kWriteA, .endLine = kEnd, .build = BuildFmt1<kFI>};
    at(Cmd::FK) = {.name = "FK_DeleteFormData", .start = "1.FK_DeleteFormData Start, P1_FormNo=[%d]", .startArgs = N1,
                   .checks = FormCheck(119), .checkLine = ", CheckFK_DeleteFormArgu", .writeLine = kWriteA,
                   .endLine = kEnd, .build = BuildFmt1<kFK>};
    at(Cmd::FP) = {.name = "FP_PrintFormData", .start = "1.FP_PrintFormData Start, P1_FormNo=[%d]", .startArgs = N1,
                   .checks = FormCheck(121), .checkLine = ", CheckFP_PrintFormArgu", .writeLine = kWriteF,
                   .endLine = kEnd, .build = BuildFmt1<kFP>};
    at(Cmd::FR) = {.name = "FR_RetrieveForm", .start = "1.FR_RetrieveForm Start, P1_FormNo=[%d]", .startArgs = N1,
                   .checks = FormCheck(121), .checkLine = ", CheckFP_PrintFormArgu", .writeLine = kWriteF,
                   .endLine = kEnd, .build = BuildFmt1<kFR>};
    at(Cmd::FS) = {.name = "FS_StoreFormData", .start = "1.FS_StoreFormData Start, P1_FormNo=[%d],P2_Text_Data=[%s],P2_DataLen",
                   .startArgs = NumDataArgs, .checks = FormCheck(120), .checkLine = ", CheckFS_StoreFormArgu",
                   .writeLine = kWriteF, .endLine = kEnd, .build = BuildFS};
    at(Cmd::GG) = {.name = "GG_PrintGraphics", .start = "1.GG_PrintGraphics Start, P1_FormNo=[%d],P2_XPos=[%d],P3_YPos=[%d],",
                   .startArgs = N3, .checks = GraphicCheck(122), .checkLine = ", CheckGG_PrintGraphicsArgu",
                   .writeLine = kWriteF, .build = BuildGG};
    at(Cmd::GI) = {.name = "GI_PrintGraphicsInformatoin", .start = "1.GI_PrintGraphicsInformatoin Start, P1_FormNo=[%d]",
                   .startArgs = N1, .checks = GraphicCheck(123), .checkLine = ", CheckFP_PrintFormArgu",
                   .writeLine = kWriteF, .build = BuildFmt1<kGI>};
    at(Cmd::GK) = {.name = "GK_DeleteGraphics", .start = "1.GK_DeleteGraphics Start, P1_FormNo=[%d]", .startArgs = N1,
                   .checks = GraphicCheck(124), .checkLine = ", CheckGK_DeleteGrapArgu", .writeLine = kWriteF,
                   .build = BuildFmt1<kGK>};
    at(Cmd::GP) = {.name = "GP_DirectGraphicPrint",
                   .start = "1.GP_DirectGraphicPrint Start, P1_XPos=[%d],P2_YPos=[%d],P3_Width=[%d],P4_GraphicLength=[%d]",
                   .startArgs = N4, .secondLine = kSecond2, .send = Send::HeaderAndData, .build = BuildGP};
    at(Cmd::GPConvert) = {.name = "GP_DirectGraphicPrintConvertBitmap",
                          .start = "1.GP_DirectGraphicPrintConvertBitmap Start, P1_XPos=[%d],P2_YPos=[%d],FileName=[%s],FileNameLen=[%d]",
                          .startArgs = PosFileArgs, .dsrFirst = true, .dsrLine = kDsr1, .secondLine = kSecond2,
                          .endLine = "-", .rawWriter = true, .send = Send::HeaderAndData, .build = BuildGPConvert};
    at(Cmd::GPFile) = {.name = "GP_DirectGraphicPrintFile",
                       .start = "1.GP_DirectGraphicPrintFile Start, P1_XPos=[%d],P2_YPos=[%d],FileName=[%s],FileNameLen=[%d]",
                       .startArgs = PosFileArgs, .secondLine = kSecond1, .endLine = "-",
                       .usbEndLine = "1.USB_GP_DirectGraphicPrintFile END", .send = Send::HeaderAndData,
                       .build = BuildGPFile};
    at(Cmd::GS) = {.name = "GS_StoreGraphics",
                   .start = "1.GS_StoreGraphics Start, P1_FormNo=[%d],P2_GraphicsSize=[%d],P3_Text_Data=[%s],P3_DataLen=[%d],",
                   .startArgs = StoreArgs,
                   .checks = {{125, [](const Args &a) { return AtMost(a.n[0], 9); }},
                              {135, [](const Args &a) { return a.n[1] >= 0; }}},
                   .checkLine = ", CheckGS_StoreGraphArgu", .secondLine = kSecond2, .send = Send::HeaderAndData,
                   .build = BuildGS};
    at(Cmd::GSFile) = {.name = "GS_StoreGraphics",
                       .start = "1.GS_StoreGraphicsFile Start, P1_FormNo=[%d],P3_Text_Data=[%s],P3_DataLen=[%d],FileName=[%s],FileNameLen=[%d]",
                       .startArgs = StoreFileArgs, .checks = GraphicCheck(125), .checkLine = ", CheckGS_StoreGraphArgu",
                       .secondLine = kSecond2, .send = Send::HeaderAndData, .build = BuildGSFile};
    at(Cmd::JD) = {.name = "JD_DisableLabelForm", .start = "1.JD_DisableLabelForm Start", .startArgs = NoArgs,
                   .dsrFirst = true, .build = BuildText<kJD>};
    at(Cmd::JE) = {.name = "JE_EnableLabelForm", .start = "1.JE_EnableLabelForm Start", .startArgs = NoArgs,
                   .dsrFirst = true, .build = BuildText<kJE>};
    at(Cmd::K) = {.name = "K_BalanceWeigth", .start = "1.K_BalanceWeigth Start, WeigthLen=[%d]", .startArgs = N1,
                  .checks = {{137, [](const Args &a) { return InRange(a.n[0], 1, 50); }}},
                  .checkLine = ", CheckP_PrintArgu", .build = BuildFmt1<kK>};
    at(Cmd::LB) = {.name = "LB_BoxDraw", .start = "1.LB_BoxDraw Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]",
                   .startArgs = N5, .build = BuildLB};
    at(Cmd::LD) = {.name = "LD_LineDrawBlack", .start = "1.LD_LineDrawBlack Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d]",
                   .startArgs = N4, .build = BuildLD};
    at(Cmd::LT) = {.name = "LT_LineDrawDiagonal",
                   .start = "1.LT_LineDrawDiagonal Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]",
                   .startArgs = N5, .build = BuildLT};
    at(Cmd::P) = {.name = "P_Print", .start = "1.P_Print Start, P1_FormNo=[%d]", .startArgs = N1,
                  .checks = {{126, [](const Args &a) { return InRange(a.n[0], 1, 99); }}},
                  .checkLine = ", CheckP_PrintArgu", .usbEndLine = "1.USB_P_Print END ",
                  .usbWriteLine = "2.USB_P_Print, ZV_WriteFile Error ErrorCode=[%d]!!!", .build = BuildFmt1<kP>};
    at(Cmd::Q) = {.name = "Q_PaperLength", .start = "1.Q_PaperLength, P1_X=[%d],P2_Y=[%d]", .startArgs = N2,
                  .checks = {{164, [](const Args &a) { return a.n[0] <= 80; }},
                             {165, [](const Args &a) { return a.n[1] < 107; }}},
                  .checkLine = ", CheckQ_PaperLength", .usbSkipsOpenTest = true, .build = BuildQ};
    at(Cmd::Reset) = {.name = "ResetPrinter", .start = "1.ResetPrinter Start", .startArgs = NoArgs, .dsrFirst = true,
                      .build = BuildText<kReset>};
    at(Cmd::S) = {.name = "S_SelectSpeed", .start = "1.S_SelectSpeed Start, P1_FormNo=[%d]", .startArgs = N1,
                  .checks = {{127, [](const Args &a) { return AtMost(a.n[0], 2); }}},
                  .checkLine = ", CheckS_SelectSpeedArgu", .dsrLine = kDsr1, .build = BuildFmt1<kS>};
    at(Cmd::PortSetup) = {.name = "SerialPortSetup",
                          .start = "1.SerialPortSetup Start  Baudrate=[%d],Parity=[%c],DataBit=[%d],StopBit=[%d]",
                          .startArgs = SetupArgs,
                          .checks = {{100, [](const Args &a) { return platform::SerialPort::BaudSupported(a.n[0]); }},
                                     {101, [](const Args &a) { return a.c[0] == 'E' || a.c[0] == 'N' || a.c[0] == 'O'; }},
                                     {102, [](const Args &a) { return InRange(a.n[1], 7, 8); }},
                                     {103, [](const Args &a) { return InRange(a.n[2], 1, 2); }}},
                          .checkLine = "2.SerialPortSetup OpenArgCheck , Argument값이 잘못되었음, ErrorCode=[%d]!!!",
                          .dsrFirst = true, .writeLine = "2.SerialPortSetup, SerialWrite1 Error", .endLine = kEnd,
                          .build = BuildPortSetup};
    at(Cmd::TD) = {.name = "TD_DateRecall", .start = "1.TD_DateRecall Start", .startArgs = NoArgs, .dsrFirst = true,
                   .build = BuildText<kTD>};
    at(Cmd::TDOption) = {.name = "TD_DateRecall_Option", .start = "1.TD_DateRecall_Option Start", .startArgs = NoArgs,
                         .checks = {{138, [](const Args &a) { return InRange(a.n[0], 0, 1); }},
                                    {158, [](const Args &a) { return Printable(a.c[0]); }}},
                         .checkLine = " CheckTD_DateRecall_Delimiter", .dsrLine = kDsr1, .build = BuildTDOption};
    at(Cmd::TS) = {.name = "TS_SetRealTimeClock",
                   .start = "1.TS_SetRealTimeClock Start P1_Month=[%d],P2_Day=[%d],P3_Year=[%d],P4_Hour=[%d],P5_Minutes=[%d],P6_Seconds=[%d]",
                   .startArgs = N6,
                   .checks = {{128, [](const Args &a) { return InRange(a.n[0], 1, 12); }},
                              {129, [](const Args &a) { return InRange(a.n[1], 1, 31); }},
                              {130, [](const Args &a) { return AtMost(a.n[2], 99); }},
                              {131, [](const Args &a) { return AtMost(a.n[3], 23); }},
                              {132, [](const Args &a) { return AtMost(a.n[4], 59); }},
                              {133, [](const Args &a) { return AtMost(a.n[5], 59); }}},
                   .checkLine = ", CheckTS_SetRealTimeArgu", .build = BuildTS};
    at(Cmd::TT) = {.name = "TT_TimeRecallDelimiter", .usbName = "TT_TimeRecall", .start = "1.TT_TimeRecallDelimiter Start ",
                   .usbStart = "1.USB_TT_TimeRecall Start ", .startArgs = NoArgs, .dsrFirst = true,
                   .build = BuildText<kTT>};
    at(Cmd::TTOption) = {.name = "TT_TimeRecallDelimiter",
                         .start = "1.TT_TimeRecallDelimiter Start Hours=[%x], Minute=[%x],Second=[%x],Plus=[%x],Delimiter=[%x]",
                         .startArgs = TimeArgs,
                         .checks = {{140, [](const Args &a) { return LetterOrNone(a.c[0], 'h'); }},
                                    {141, [](const Args &a) { return LetterOrNone(a.c[1], 'm'); }},
                                    {142, [](const Args &a) { return LetterOrNone(a.c[2], 's'); }},
                                    {143, [](const Args &a) { return LetterOrNone(a.c[3], '+'); }},
                                    {157, [](const Args &a) { return Printable(a.c[4]); }}},
                         .checkLine = ", CheckTT_TimeRecallDelimiterArgu", .dsrLine = kDsr1, .build = BuildTTOption};
    at(Cmd::VDefine) = {.name = "V_DefineVariable", .start = "1.V_DefineVariable Start ,P1_VarNo=[%d],P2_PrintChars=[%d]",
                        .startArgs = N2,
                        .checks = {{144, [](const Args &a) { return AtMost(a.n[0], 30); }},
                                   {155, [](const Args &a) { return a.n[0] != 0; }}},
                        .checkLine = ", CheckTT_TimeRecallDelimiterArgu",
                        .dsrLine = "2.V_DefineVariable DeviceActiveStatus1  Error, ErrorCode=[%d]!!!", .build = BuildV};
    at(Cmd::X) = {.name = "X_BoxDraw", .start = "1.X_BoxDraw Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]",
                  .startArgs = N5, .build = BuildX};
    at(Cmd::Z) = {.name = "Z_PrintDirection", .start = "1.Z_PrintDirection Start, Direction=[%c]", .startArgs = C1,
                  .checks = {{163, [](const Args &a) { return OneOf(a.c[0], 'B', 'T'); }}},
                  .checkLine = "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[%c],rrorCode=[%d]!!!",
                  .usbCheckLine = "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[%c],rrorCode=[%d]!!!",
                  .checkLineShowsChar = true, .dsrLine = kDsr1, .build = BuildZ};
    return t;
}
#pragma GCC diagnostic pop

// A table text: whole when it starts with "1." or "2.", else a tail after prefix and name.
void Resolve(std::string &text, const std::string &prefix, const std::string &name, const std::string &usual)
{
    if (text == "-") return;
    if (text.empty()) text = usual;
    if (text.rfind("1.", 0) == 0 || text.rfind("2.", 0) == 0) return;
    text = prefix + name + text;
}

Table Resolved()
{
    Table t = Rows();
    for (CommandSpec &c : t) {
        if (c.usbName.empty()) c.usbName = c.name;
        const bool two = c.send != Send::Line;
        if (c.usbStart.empty()) c.usbStart = UsbLine(c.start.c_str());
        if (!c.checkLine.empty() && c.checkLine.rfind("2.", 0) != 0) c.checkLine += "  Error, ErrorCode=[%d]!!!";
        Resolve(c.checkLine, "2.", c.name, " ArgCheck  Error, ErrorCode=[%d]!!!");
        if (c.usbCheckLine.empty()) c.usbCheckLine = UsbLine(c.checkLine.c_str());
        Resolve(c.dsrLine, "2.", c.name, " DeviceActiveStatus  Error, ErrorCode=[%d]!!!");
        Resolve(c.writeLine, "2.", c.name,
                two ? ", SerialWrite1 First Error ErrorCode=[%d]!!!" : ", SerialWrite1 Error ErrorCode=[%d]!!!");
        Resolve(c.secondLine, "2.", c.name, kSecond1);
        Resolve(c.endLine, "1.", c.name, " END ");
        Resolve(c.usbEndLine, "1.USB_", c.usbName, " END");
        Resolve(c.usbWriteLine, "2.USB_", c.usbName, " ZV_WriteFile  Error ErrorCode=[%d]!!!");
        Resolve(c.usbNotOpen, "2.USB_", c.usbName, " Not Open, Open 필요!!!");
        Resolve(c.fileLine, "2.", c.name, ", FileReadToBuffer  Error, ErrorCode=[%d]!!!");
        Resolve(c.usbFileLine, "2.USB_", c.usbName, ", FileReadToBuffer  Error, ErrorCode=[%d]!!!");
        Resolve(c.dataLine, "2.", c.name, " CallerData  Error, ErrorCode=[%d]!!!");
        Resolve(c.usbDataLine, "2.USB_", c.usbName, " CallerData  Error, ErrorCode=[%d]!!!");
    }
    return t;
}

} // namespace

std::string UsbLine(const char *serialLine)
{
    std::string s = serialLine;
    if (s.rfind("1.", 0) == 0 || s.rfind("2.", 0) == 0) s.insert(2, "USB_");
    return s;
}

const CommandSpec &Spec(Cmd cmd)
{
    static const Table table = Resolved();
    return table[static_cast<size_t>(cmd)];
}

int BuildCommand(Cmd cmd, const Args &args, Wire &wire, CTavrekDevice &device)
{
    wire = Wire{};
    return Spec(cmd).build(args, wire, device);
}

} // namespace ribbonet
