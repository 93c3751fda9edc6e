/*
 * Reads and writes integer and text keys of the settings file through the profile calls, each time
 * going through CheckedPath, which finds the file's path and tests whether it can be read. The
 * first time in a run that a path is found unreadable, a notice goes to the callback or, with none
 * set, to standard error. SetSettingsNotice replaces the callback and forgets which path was
 * reported, so the next unreadable check reports again. The rest maps raw DEVICE_PORT numbers onto
 * a SerialLine and reads and stores the progress window's origin.
 */
#include "app/printroad/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"

namespace app {

CString SettingsFilePath() {
    // The resource brings its own folder separator.
    CString name = platform::ResourceString(platform::IDS_SETTINGS_FILE);
    // Leading backslashes are dropped so that ProgramFile is handed a bare file name to join onto
    // the folder.
    name.TrimLeft(L'\\');
    return CString(platform::ProgramFile(name.ToUtf8()));
}

namespace {

const wchar_t *const kUnreadableSettings = L"설정 파일을 읽을 수 없어 그대로 둡니다. 기본 설정으로 "
                                           L"실행하며, 바꾼 설정은 저장하지 않습니다.\n%s";

std::function<void(const CString &)> g_notice;
std::string g_toldPath; // the settings file the user has been told about in this run

// Every use of the file looks first; only the first use that finds it unreadable says so.
CString CheckedPath() {
    const CString path = SettingsFilePath();
    const std::string utf8 = path.ToUtf8();
    std::string why;
    // A path already reported is not tested again; in every case the path is returned and the read
    // or write goes ahead with it.
    if (g_toldPath == utf8 || platform::IniFileReadable(utf8, &why))
        return path;
    g_toldPath = utf8;
    const CString text = FormatString(kUnreadableSettings, CString(why).c_str());
    if (g_notice)
        g_notice(text);
    else
        std::fprintf(stderr, "Tabrino: %s\n", text.ToUtf8().c_str());
    return path;
}

} // namespace

void SetSettingsNotice(std::function<void(const CString &text)> notice) {
    g_notice = std::move(notice);
    g_toldPath.clear();
}

int ReadSetting(const wchar_t *section, const wchar_t *key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, CheckedPath());
}

void WriteSetting(const wchar_t *section, const wchar_t *key, int value) {
    WriteSettingText(section, key, FormatString(L"%d", value));
}

void WriteSettingText(const wchar_t *section, const wchar_t *key, const CString &text) {
    WritePrivateProfileString(section, key, text, CheckedPath());
}

SerialLine MapSerialLine(int comPort, int baudRate, int parity, int dataBits, int stopBits) {
    SerialLine line;
    // COM_PORT counts from zero: a stored 0 opens COM1.
    line.port = comPort + 1;
    switch (baudRate) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 115200:
        line.baud = baudRate;
        break;
    default:
        line.baud = 9600;
        break;
    }
    static constexpr char kParity[] = {'N', 'E', 'O'};
    // Indexes 0 to 2 pick N, E or O; any other value, such as the default 78 that ReadSerialLine
    // passes, is cast to a char as it stands.
    line.parity = parity >= 0 && parity <= 2 ? kParity[parity] : static_cast<char>(parity);
    // DATA 0 and 1 are codes for 7 and 8 bits; ReadSerialLine's default of 8 passes through
    // unchanged as 8.
    line.dataBits = dataBits == 0 ? 7 : dataBits == 1 ? 8 : dataBits;
    line.stopBits = stopBits == 0 ? 1 : stopBits == 1 ? 2 : stopBits;
    return line;
}

SerialLine ReadSerialLine() {
    return MapSerialLine(
        ReadSetting(kSectionDevicePort, L"COM_PORT", 0), ReadSetting(kSectionDevicePort, L"BAUDRATE", 9600),
        ReadSetting(kSectionDevicePort, L"PARITY", 78), ReadSetting(kSectionDevicePort, L"DATA", 8),
        ReadSetting(kSectionDevicePort, L"STOP", 0));
}

CPoint ProgressWindowOrigin(const CRect &mainWindow, const CSize &windowSize) {
    const int x = std::max(0, ReadSetting(kSectionProgressWindow, L"X", 0));
    const int y = std::max(0, ReadSetting(kSectionProgressWindow, L"Y", 0));
    // Both coordinates must be positive to be used: X=0, Y=300 still centres. With a right edge of
    // 1000 and a window 400 wide, x is (1000-400)/2 = 300.
    if (x == 0 || y == 0)
        return {(mainWindow.right - windowSize.cx) / 2, (mainWindow.bottom - windowSize.cy) / 2};
    return {x, y};
}

void StoreProgressWindowOrigin(const CPoint &topLeft) {
    // A negative edge stored as 0 makes the next ProgressWindowOrigin centre the window instead.
    WriteSetting(kSectionProgressWindow, L"X", std::max<LONG>(0, topLeft.x));
    WriteSetting(kSectionProgressWindow, L"Y", std::max<LONG>(0, topLeft.y));
}

} // namespace app
