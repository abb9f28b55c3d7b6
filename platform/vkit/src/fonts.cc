/*
 * Loads core X fonts and allocates colour pixels on first use, and keeps both in one cache shared
 * by the functions here. The cache serves one display at a time: a call with another display
 * starts it empty. Callers borrow the fonts and must not free them; ReleaseFonts does that and
 * needs the display still open.
 */
#include "fonts.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FontCache {
    Display* dpy = nullptr;
    XFontStruct* ui = nullptr;
    std::map<std::string, XFontStruct*> loaded;
    std::map<uint32_t, unsigned long> colours;
};

FontCache& Cache(Display* dpy) {
    static auto* cache = new FontCache;  // never destroyed: panes may outlive the end of main
    if (cache->dpy != dpy) {
        *cache = FontCache{};
        cache->dpy = dpy;
    }
    return *cache;
}

// First match wins; the misc-fixed fonts come with the base X fonts, the others may be missing.
XFontStruct* LoadFirst(Display* dpy, const std::vector<std::string>& candidates) {
    FontCache& cache = Cache(dpy);
    for (const std::string& name : candidates) {
        auto it = cache.loaded.find(name);
        if (it != cache.loaded.end()) return it->second;
        // Only hits are stored, under the pattern that matched; a pattern that failed is asked of
        // the server again next time.
        if (XFontStruct* f = XLoadQueryFont(dpy, name.c_str())) {
            cache.loaded[name] = f;
            return f;
        }
    }
    return nullptr;
}

}  // namespace

namespace kit {

// The font also sits in loaded, through which ReleaseFonts frees it, so ui must not be freed on
// its own.
XFontStruct* UiFont(Display* dpy) {
    FontCache& cache = Cache(dpy);
    if (!cache.ui)
        cache.ui = LoadFirst(dpy, {"-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1",
                                   "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1", "fixed"});
    return cache.ui;
}

XFontStruct* LoadFont(Display* dpy, int /*family*/, int size, int /*style*/, int weight) {
    // Point size 10 at 75 dpi is the 13-pixel misc-fixed face; other sizes pick the nearest cell size.
    const int pixels = size <= 8 ? 10 : size <= 10 ? 13 : size <= 12 ? 15 : 18;
    // Only weight 9 picks bold: size 12 with weight 9 tries the 15-pixel bold face first, then the
    // medium 13-pixel ones.
    const std::string w = weight == 9 ? "bold" : "medium";
    const std::string px = std::to_string(pixels);
    XFontStruct* f = LoadFirst(dpy, {"-misc-fixed-" + w + "-r-normal--" + px + "-*-*-*-c-*-iso8859-1",
                                     "-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1",
                                     "-misc-fixed-medium-r-normal--13-*-*-*-c-*-iso8859-1",
                                     "-*-courier-medium-r-normal--*-100-75-75-m-*-iso8859-1", "fixed"});
    return f ? f : UiFont(dpy);
}

unsigned long Colour(Display* dpy, uint32_t rgb) {
    FontCache& cache = Cache(dpy);
    auto it = cache.colours.find(rgb);
    if (it != cache.colours.end()) return it->second;
    XColor c{};
    // Times 257 spreads 8 bits over the 16 of XColor: 0xFF gives 65535, 0x80 gives 0x8080.
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    // Black stands in when the allocation fails, and is cached like a real result.
    unsigned long pixel = BlackPixel(dpy, DefaultScreen(dpy));
    if (XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c)) pixel = c.pixel;
    cache.colours[rgb] = pixel;
    return pixel;
}

void ReleaseFonts(Display* dpy) {
    FontCache& cache = Cache(dpy);
    for (auto& entry : cache.loaded) XFreeFont(dpy, entry.second);
    cache = FontCache{};
}

}  // namespace kit
