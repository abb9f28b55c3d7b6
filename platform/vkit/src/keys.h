// Turns an X key event into the key code and modifier bits handed to KeyIn.
#pragma once
#include <X11/Xlib.h>

namespace kit {
// False for keys that are not delivered (modifier keys pressed alone).
bool TranslateKey(XKeyEvent* ev, unsigned& key, unsigned& shift);
// The same from a keysym and what XLookupString gave for it.
bool TranslateKeysym(unsigned long keysym, const char* text, int textLength, unsigned state, unsigned& key,
                     unsigned& shift);
}  // namespace kit
