/*
 * Fake input is handed to the X server of the default GDK display through the XTest extension, and
 * each public function ends with XSync, so the server has accepted every event before it returns.
 * Nothing here pumps the toolkit: the events wait in the program's queue until its own loop reads
 * them. SymOf turns a wx key code into a keysym, and Tap presses or releases the key the display
 * maps that keysym to.
 */
#include "tests/support/wx/QueuedInput.h"

#include <cctype>

#include <gdk/gdk.h>

// Last: the X headers define names that others use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace support {

namespace {

Display *TheDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

KeySym SymOf(int key) {
    switch (key) {
    case WXK_RETURN:
        return XK_Return;
    case WXK_ESCAPE:
        return XK_Escape;
    case WXK_TAB:
        return XK_Tab;
    case WXK_DELETE:
        return XK_Delete;
    case WXK_BACK:
        return XK_BackSpace;
    case WXK_F4:
        return XK_F4;
    case WXK_F10:
        return XK_F10;
    case WXK_LEFT:
        return XK_Left;
    case WXK_RIGHT:
        return XK_Right;
    case WXK_UP:
        return XK_Up;
    case WXK_DOWN:
        return XK_Down;
    default:
        // A letter or digit's keysym has the same value as its lowercase ASCII code, so 'A' gives
        // the keysym for 'a'; a capital needs wxMOD_SHIFT in the modifiers. Every other key gives
        // NoSymbol.
        return std::isalnum(key) ? static_cast<KeySym>(std::tolower(key)) : NoSymbol;
    }
}

void Tap(Display *display, KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
}

} // namespace

void QueueClickAndEnter(int x, int y) {
    Display *display = TheDisplay();
    // A screen number of -1 moves the pointer on the current screen.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    Tap(display, XK_Return, true);
    Tap(display, XK_Return, false);
    // Once the server has taken all of it, the events wait in the program's queue.
    XSync(display, False);
}

void QueueClick() {
    Display *display = TheDisplay();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void QueueKey(int key, int modifiers) {
    Display *display = TheDisplay();
    const struct {
        int bit;
        KeySym sym;
    } held[] = {{wxMOD_CONTROL, XK_Control_L}, {wxMOD_SHIFT, XK_Shift_L}, {wxMOD_ALT, XK_Alt_L}};
    // Modifiers go down in the order Control, Shift, Alt and come up after the key in that same
    // order. For example, 's' with wxMOD_CONTROL | wxMOD_SHIFT sends Control down, Shift down, s
    // down, s up, Control up, Shift up.
    for (const auto &h : held)
        if (modifiers & h.bit)
            Tap(display, h.sym, true);
    Tap(display, SymOf(key), true);
    Tap(display, SymOf(key), false);
    for (const auto &h : held)
        if (modifiers & h.bit)
            Tap(display, h.sym, false);
    XSync(display, False);
}

} // namespace support
