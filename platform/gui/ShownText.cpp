#include "platform/gui/ShownText.h"

#include <algorithm>

#include <glib.h>

namespace platform {

// Checks each character: code points below 0x20 and from 0x7F to 0x9F by range, the rest by GLib's
// Unicode category. One match makes the answer false, and an empty text gives true.
bool ShowsAsWritten(const wxString &text) {
    return std::none_of(text.begin(), text.end(), [](wxUniChar c) {
        const auto v = static_cast<gunichar>(c.GetValue());
        if (v < 0x20 || (v >= 0x7f && v <= 0x9f))
            return true;
        switch (g_unichar_type(v)) {
        case G_UNICODE_FORMAT:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
            return true;
        default:
            return false;
        }
    });
}

} // namespace platform
