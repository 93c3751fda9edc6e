// The program's string resources: the texts the Windows build kept in its string table,
// found by their resource number.
#pragma once

#include "platform/Types.h"

namespace platform {

enum : UINT {
    IDS_APP_TITLE = 57344,         // the program's name, which names its profile
    IDS_SETTINGS_FILE = 61450,     // the settings file's name after the program folder
    IDS_IMAGE_PLACEHOLDER = 61451, // drawn by a picture or QR code without an image
};

// The text of a string resource; null when the program has no string of that number.
const wchar_t *ResourceString(UINT id);

} // namespace platform
