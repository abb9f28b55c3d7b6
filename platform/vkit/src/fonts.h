// Fonts and colours of the kit.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

namespace kit {
// The font the kit measures and draws its own widgets with.
XFontStruct* UiFont(Display* dpy);
// A pixel for 0xRRGGBB in the default colour map (cached).
unsigned long Colour(Display* dpy, uint32_t rgb);
// The text of insensitive controls: solid grey, readable where Athena's 50 % stipple is not.
constexpr uint32_t kInsensitiveGrey = 0x5E5E5E;
// The fixed-pitch font for a family, size, style and weight of vFont; never null.
XFontStruct* LoadFont(Display* dpy, int family, int size, int style, int weight);
void ReleaseFonts(Display* dpy);
}  // namespace kit
