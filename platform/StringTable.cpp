/*
 * Maps resource numbers to fixed wide texts by a linear search over a small constant table, giving
 * null for any number not listed.
 */
#include "platform/StringTable.h"

namespace platform {

namespace {

struct Entry {
    UINT id;
    const wchar_t *text;
};

constexpr Entry kStrings[] = {
    {IDS_APP_TITLE, L"Tabrino"},
    {IDS_SETTINGS_FILE, L"\\Tabrinoinfo.ini"},
    {IDS_IMAGE_PLACEHOLDER, L"이미지"},
};

} // namespace

const wchar_t *ResourceString(UINT id) {
    for (const Entry &e : kStrings)
        if (e.id == id)
            return e.text;
    return nullptr;
}

} // namespace platform
