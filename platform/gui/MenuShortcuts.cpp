/*
 * Moves each item's shortcut out of its menu label into the GTK accelerator label, where it is
 * drawn but binds no key, and forces images on for GTK image menu items. Both walks cover every
 * menu of the bar and recurse into submenus. The GTK functions are looked up by name in the
 * running process once, on first use; when one is missing, its step does nothing. On other ports
 * the label loses its shortcut and nothing is shown in its place.
 */
#include "platform/gui/MenuShortcuts.h"

#include <dlfcn.h>

#include <wx/accel.h>
#include <wx/menu.h>

namespace platform {

namespace {

// The three GTK calls needed, looked up in the running toolkit so that no GTK headers are
// needed at build time. Without them the label simply shows no shortcut.
struct GtkCalls {
    using GetChild = void *(*)(void *bin);
    using SetAccel = void (*)(void *accelLabel, unsigned key, unsigned mods);
    using GetType = size_t (*)();
    using IsA = int (*)(void *instance, size_t type);
    using SetAlwaysShow = void (*)(void *imageMenuItem, int always);
    GetChild getChild = nullptr;
    SetAccel setAccel = nullptr;
    GetType imageMenuItemType = nullptr;
    IsA isA = nullptr;
    SetAlwaysShow setAlwaysShowImage = nullptr;
    GtkCalls() {
        getChild = reinterpret_cast<GetChild>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
        setAccel = reinterpret_cast<SetAccel>(dlsym(RTLD_DEFAULT, "gtk_accel_label_set_accel"));
        imageMenuItemType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_type"));
        isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        setAlwaysShowImage =
            reinterpret_cast<SetAlwaysShow>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_set_always_show_image"));
    }
};

// Looked up on the first call only, and shared by both helpers.
const GtkCalls &Gtk() {
    static GtkCalls calls;
    return calls;
}

void ShowShortcut(wxMenuItem *item, const wxString &shortcut) {
#ifdef __WXGTK__
    wxAcceleratorEntry entry;
    if (!entry.FromString(shortcut))
        return;
    const GtkCalls &gtk = Gtk();
    void *widget = item->GetMenuItem();
    if (!gtk.getChild || !gtk.setAccel || !widget)
        return;
    void *label = gtk.getChild(widget);
    if (!label)
        return;
    // Converted to GDK key values: a letter becomes lower case, so 'N' (0x4E) gives 'n' (0x6E); F1
    // to F12 follow on from 0xFFBE, so F3 gives 0xFFC0; other printable ASCII stays; any other key
    // above 0x7E shows no shortcut.
    int key = entry.GetKeyCode();
    if (key >= 'A' && key <= 'Z')
        key += 'a' - 'A';
    else if (key >= WXK_F1 && key <= WXK_F12)
        key = 0xFFBE + (key - WXK_F1); // GDK_KEY_F1
    else if (key > 0x7E)
        return;
    unsigned mods = 0;
    if (entry.GetFlags() & wxACCEL_SHIFT)
        mods |= 1u << 0; // GDK_SHIFT_MASK
    if (entry.GetFlags() & wxACCEL_CTRL)
        mods |= 1u << 2; // GDK_CONTROL_MASK
    if (entry.GetFlags() & wxACCEL_ALT)
        mods |= 1u << 3; // GDK_MOD1_MASK
    gtk.setAccel(label, static_cast<unsigned>(key), mods);
#else
    (void)item;
    (void)shortcut;
#endif
}

void ShowImage(wxMenuItem *item) {
#ifdef __WXGTK__
    const GtkCalls &gtk = Gtk();
    void *widget = item->GetMenuItem();
    if (!widget || !gtk.imageMenuItemType || !gtk.isA || !gtk.setAlwaysShowImage)
        return;
    // Checked first, since the always-show setting belongs to image menu items only.
    if (gtk.isA(widget, gtk.imageMenuItemType()))
        gtk.setAlwaysShowImage(widget, 1);
#else
    (void)item;
#endif
}

void ShowMenuImages(wxMenu *menu) {
    for (wxMenuItem *item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            ShowMenuImages(item->GetSubMenu());
        else if (item->GetBitmapBundle().IsOk())
            ShowImage(item);
    }
}

} // namespace

void ShowMenuImages(wxMenuBar *bar) {
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ShowMenuImages(bar->GetMenu(i));
}

void MakeMenuShortcutsDisplayOnly(wxMenu *menu) {
    if (!menu)
        return;
    for (wxMenuItem *item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            MakeMenuShortcutsDisplayOnly(item->GetSubMenu());
            continue;
        }
        const wxString label = item->GetItemLabel();
        // The shortcut is what follows the first tab; a label without one keeps its text.
        const int tab = label.Find('\t');
        if (tab == wxNOT_FOUND)
            continue;
        item->SetItemLabel(label.Left(tab));
        ShowShortcut(item, label.Mid(tab + 1));
    }
}

void MakeMenuShortcutsDisplayOnly(wxMenuBar *bar) {
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        MakeMenuShortcutsDisplayOnly(bar->GetMenu(i));
}

} // namespace platform
