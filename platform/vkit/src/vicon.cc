/*
 * Turns icon data in memory into X pixmaps, a normal and a dimmed one, made on first request and
 * then reused. Get and Dimmed go through Make, which decodes the data with Pixels and enters the
 * icon in the list behind Made. Release frees the pixmaps and takes the icon off that list, and
 * ReleaseIcons does this for the icons listed, so it has to run while their display is open. An
 * icon serves one display at a time.
 */
#include "vkit/vicon.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "fonts.h"

namespace {
std::vector<vIcon*>& Made() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* made = new std::vector<vIcon*>;
    return *made;
}
constexpr uint32_t kBackground = 0xD9D9D9;  // gray85, the kit's widget background

uint32_t Wash(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (rgb >> shift) & 0xFF, b = (kBackground >> shift) & 0xFF;
        // One third colour and two thirds background per channel: 0x00 becomes (0 + 434) / 3 =
        // 144, and 0xFF becomes 229.
        out |= ((a + 2 * b) / 3) << shift;
    }
    return out;
}
}  // namespace

namespace kit {
void ReleaseIcons() {
    // A copy, because Release removes the icon from the list being walked.
    std::vector<vIcon*> made = Made();
    for (vIcon* icon : made) icon->Release();
}
}  // namespace kit

// The data is not copied and must outlive the icon. Height comes before width.
vIcon::vIcon(const unsigned char* data, int h, int w, int d) : height(h), width(w), depth(d), icon(data) {}

vIcon::~vIcon() { Release(); }

std::vector<uint32_t> vIcon::Pixels() const {
    std::vector<uint32_t> out;
    if (!icon || width <= 0 || height <= 0) return out;
    if (depth == 1) {
        // Rows fill whole bytes, so a width of 10 takes 2. The lowest bit is the leftmost pixel,
        // and a set bit is black.
        const int stride = (width + 7) / 8;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back((icon[y * stride + x / 8] >> (x % 8)) & 1 ? 0x000000 : 0xFFFFFF);
        return out;
    }
    // The first byte is the number of colours less one, then come three bytes per colour and one
    // index per pixel. With a first byte of 1, the map starts at 1 and the indexes at 7.
    const int colours = icon[0] + 1;
    const unsigned char* map = icon + 1;
    const unsigned char* index = map + 3 * colours;
    for (int i = 0; i < width * height; ++i) {
        // One index outside the map rejects the whole icon, and Make then returns 0.
        if (index[i] >= colours) return {};
        const unsigned char* c = map + 3 * index[i];
        out.push_back((uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]);
    }
    return out;
}

Pixmap vIcon::Get(Display* dpy) {
    // Pixmaps belong to the display they were made on, so a change of display frees the old ones
    // first.
    if (display_ != dpy) Release();
    if (!pixmap_) pixmap_ = Make(dpy, false);
    return pixmap_;
}

Pixmap vIcon::Dimmed(Display* dpy) {
    if (display_ != dpy) Release();
    if (!dimmed_) dimmed_ = Make(dpy, true);
    return dimmed_;
}

Pixmap vIcon::Make(Display* dpy, bool dimmed) {
    const std::vector<uint32_t> pixels = Pixels();
    if (pixels.empty()) return 0;
    if (display_ != dpy) {
        display_ = dpy;
        if (std::find(Made().begin(), Made().end(), this) == Made().end()) Made().push_back(this);
    }
    const int screen = DefaultScreen(dpy);
    // A plain one-bit icon stays a bitmap of depth 1, while the other results have the screen's
    // depth.
    if (depth == 1 && !dimmed)
        return XCreateBitmapFromData(dpy, RootWindow(dpy, screen), reinterpret_cast<const char*>(icon), width,
                                     height);
    const int screenDepth = DefaultDepth(dpy, screen);
    Pixmap pix = XCreatePixmap(dpy, RootWindow(dpy, screen), width, height, screenDepth);
    XImage* img = XCreateImage(dpy, DefaultVisual(dpy, screen), screenDepth, ZPixmap, 0, nullptr, width, height, 32, 0);
    // The size depends on bytes_per_line, known only once the image exists. XDestroyImage frees
    // this buffer along with the image.
    img->data = static_cast<char*>(calloc(static_cast<size_t>(img->bytes_per_line) * height, 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = pixels[y * width + x];
            XPutPixel(img, x, y, kit::Colour(dpy, dimmed ? Wash(rgb) : rgb));
        }
    GC gc = XCreateGC(dpy, pix, 0, nullptr);
    XPutImage(dpy, pix, gc, img, 0, 0, 0, 0, width, height);
    XFreeGC(dpy, gc);
    XDestroyImage(img);
    return pix;
}

void vIcon::Release() {
    if (display_) {
        if (pixmap_) XFreePixmap(display_, pixmap_);
        if (dimmed_) XFreePixmap(display_, dimmed_);
    }
    // Clearing the handles lets Release run again, as in the destructor after ReleaseIcons,
    // without freeing twice.
    pixmap_ = dimmed_ = 0;
    display_ = nullptr;
    Made().erase(std::remove(Made().begin(), Made().end(), this), Made().end());
}
