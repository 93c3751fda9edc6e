// The desktop's font, as the user may have set it, for the windows a test opens from now on;
// the font the desktop had comes back when the scope ends, also when the test fails.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace support {

class DesktopFont {
public:
    // An empty name keeps the desktop's font as it is.
    explicit DesktopFont(const char *font) {
        gchar *desktop = nullptr;
        g_object_get(gtk_settings_get_default(), "gtk-font-name", &desktop, nullptr);
        m_desktop = desktop ? desktop : "";
        g_free(desktop);
        if (font && *font)
            g_object_set(gtk_settings_get_default(), "gtk-font-name", font, nullptr);
    }
    ~DesktopFont() { g_object_set(gtk_settings_get_default(), "gtk-font-name", m_desktop.c_str(), nullptr); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    std::string m_desktop;
};

} // namespace support
