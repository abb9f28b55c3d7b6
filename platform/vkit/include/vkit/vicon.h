// Icons and pictures from static data. Objects are plain data holders (they may be built before the display
// is open); the X pixmaps are made on first use.
//
// Depth 8: one byte = number of colours - 1, that many red, green, blue triples, then width x height colour
// indices, row by row. Depth 1: an X bitmap, least significant bit first, rows padded to whole bytes.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

class vIcon {
public:
    vIcon(const unsigned char* data, int height, int width, int depth = 8);
    ~vIcon();
    vIcon(const vIcon&) = delete;
    vIcon& operator=(const vIcon&) = delete;

    // 0xRRGGBB for every pixel (depth 1: 0x000000 for set bits, 0xFFFFFF for clear ones). Empty when the
    // data is not usable (an index beyond the colour map makes the whole icon unusable).
    std::vector<uint32_t> Pixels() const;

    Pixmap Get(Display* dpy);
    // The icon washed out towards the background, for insensitive buttons.
    Pixmap Dimmed(Display* dpy);
    void Release();

    const int height;
    const int width;
    const int depth;
    const unsigned char* const icon;

private:
    Pixmap Make(Display* dpy, bool dimmed);
    Display* display_ = nullptr;
    Pixmap pixmap_ = 0;
    Pixmap dimmed_ = 0;
};
