// Tabrinoinfo.ini: the printing choices kept in the program folder. No class owns the
// file: every user reads its keys when its window opens or its job starts and writes them
// when the user confirms; nothing is cached between uses. A missing file or key gives the
// reader's default, the first write creates the file, a failed write is not reported. A file
// that is there but cannot be read is left as it is: every read gives the default, no write
// touches it, and the user is told so once a run.
#pragma once

#include <functional>

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace app {

inline constexpr const wchar_t *kSectionProgram = L"PROGRAM";
inline constexpr const wchar_t *kSectionDevicePort = L"DEVICE_PORT";
inline constexpr const wchar_t *kSectionDeviceForm = L"DEVICE_FORM";
inline constexpr const wchar_t *kSectionProgressWindow = L"PRINTING_DIALOG_WINDOWS";

// Full path of the settings file: the program folder followed by the file name.
CString SettingsFilePath();

// Where the user is told that the settings file cannot be read (standard error until set).
void SetSettingsNotice(std::function<void(const CString &text)> notice);

int ReadSetting(const wchar_t *section, const wchar_t *key, int defaultValue);
void WriteSetting(const wchar_t *section, const wchar_t *key, int value);
void WriteSettingText(const wchar_t *section, const wchar_t *key, const CString &text);

// The serial line a direct job opens, from DEVICE_PORT as the print road reads it.
struct SerialLine {
    int port = 1; // COM number: COM_PORT + 1
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    bool operator==(const SerialLine &) const = default;
};

// Raw DEVICE_PORT values to the line: PARITY 0/1/2 -> N/E/O, DATA 0/1 -> 7/8, STOP 0/1 -> 1/2,
// other values passed on as they are; a baud rate outside the seven known ones is 9600.
SerialLine MapSerialLine(int comPort, int baudRate, int parity, int dataBits, int stopBits);
SerialLine ReadSerialLine();

// Where the print progress window opens: X and Y of PRINTING_DIALOG_WINDOWS (a negative
// value counts as 0); when either is 0 it is centred on the main window's right and
// bottom edges. All in screen pixels.
CPoint ProgressWindowOrigin(const CRect &mainWindow, const CSize &windowSize);
// Kept when the user closes the window with OK; a negative edge is written as 0.
void StoreProgressWindowOrigin(const CPoint &topLeft);

} // namespace app
