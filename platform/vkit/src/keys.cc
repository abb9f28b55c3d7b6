/*
 * Maps a keysym, with the text XLookupString gave for it, to one key code and modifier bits;
 * TranslateKey does the lookup and leaves the decision to TranslateKeysym. On false, key and shift
 * are left untouched.
 */
#include "keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace kit {

bool TranslateKeysym(unsigned long keysym, const char* text, int textLength, unsigned state, unsigned& key,
                     unsigned& shift) {
    if (IsModifierKey(keysym) || keysym == NoSymbol) return false;
    // Keeps the eight modifier bits and drops the mouse button bits above them.
    shift = state & 0xFF;
    // Caught before the general rule below, which would deliver XK_Return as 0xFF0D instead of
    // 0x0D.
    switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
        key = 0x0D;
        return true;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        key = 0x09;
        return true;
    case XK_BackSpace:
        key = 0x08;
        return true;
    case XK_Escape:
        key = 0x1B;
        return true;
    default:
        break;
    }
    // Special keys keep their keysym; printable keys and Ctrl+letter give their (Latin-1 or control) code.
    if (keysym >= 0xFF00 || textLength != 1)
        key = static_cast<unsigned>(keysym);
    else
        key = static_cast<unsigned char>(text[0]);
    return true;
}

bool TranslateKey(XKeyEvent* ev, unsigned& key, unsigned& shift) {
    char text[8] = {};
    KeySym keysym = NoSymbol;
    const int n = XLookupString(ev, text, sizeof text, &keysym, nullptr);
    return TranslateKeysym(keysym, text, n, ev->state, key, shift);
}

}  // namespace kit
