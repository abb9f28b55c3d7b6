/*
 * Holds the process-wide tables behind the kit's internal services: close handlers by shell, dump
 * functions by owner, parsed translation tables and the mark bitmaps. A close request travels from
 * the window manager through the shell's translation to WmCloseAction, which looks the shell up
 * and queues its handler on theApp. RegisterActions has to run before such a request can arrive,
 * and ReleaseDisplayResources while the display is still open.
 */
#include <X11/StringDefs.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "fonts.h"
#include "kitinternal.h"
#include "vkit/vapp.h"

namespace kit {
void RegisterControlActions(XtAppContext context);
void ReleaseIcons();
}  // namespace kit

namespace {

// The owner is passed on to Defer with the call, so vApp::CancelDeferred for that owner also drops
// a close still waiting in the queue.
struct CloseHandler {
    const void* owner;
    std::function<void()> fn;
};

std::map<Widget, CloseHandler>& CloseHandlers() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* handlers = new std::map<Widget, CloseHandler>;
    return *handlers;
}

std::vector<std::pair<const void*, kit::Dumper>>& Dumpers() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* dumpers = new std::vector<std::pair<const void*, kit::Dumper>>;
    return *dumpers;
}

void WmCloseAction(Widget w, XEvent* ev, String*, Cardinal*) {
    if (ev->type != ClientMessage) return;
    Atom deleteAtom = XInternAtom(XtDisplay(w), "WM_DELETE_WINDOW", False);
    // The first data word names the protocol; messages for other window manager protocols are
    // ignored.
    if (static_cast<Atom>(ev->xclient.data.l[0]) != deleteAtom) return;
    auto it = CloseHandlers().find(w);
    if (it == CloseHandlers().end()) return;
    // Defer takes fn by value, so the queued call stays valid even if the handler is erased before
    // it runs.
    theApp->Defer(it->second.owner, it->second.fn);
}

// 13 x 13 marks, least significant bit first.
const unsigned char kBoxOff[] = {0xff, 0x1f, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0x01,
                                 0x10, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0x01, 0x10, 0xff, 0x1f};
const unsigned char kBoxOn[] = {0xff, 0x1f, 0x01, 0x10, 0x01, 0x14, 0x01, 0x16, 0x01, 0x17, 0x85, 0x13, 0xcd,
                                0x11, 0xfd, 0x10, 0x79, 0x10, 0x31, 0x10, 0x01, 0x10, 0x01, 0x10, 0xff, 0x1f};
const unsigned char kRadioOff[] = {0xe0, 0x00, 0x18, 0x03, 0x04, 0x04, 0x02, 0x08, 0x02, 0x08, 0x01, 0x10, 0x01,
                                   0x10, 0x01, 0x10, 0x02, 0x08, 0x02, 0x08, 0x04, 0x04, 0x18, 0x03, 0xe0, 0x00};
const unsigned char kRadioOn[] = {0xe0, 0x00, 0x18, 0x03, 0x04, 0x04, 0xe2, 0x08, 0xf2, 0x09, 0xf9, 0x13, 0xf9,
                                  0x13, 0xf9, 0x13, 0xf2, 0x09, 0xe2, 0x08, 0x04, 0x04, 0x18, 0x03, 0xe0, 0x00};
const unsigned char kTick[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x18, 0x00, 0x0c, 0x00, 0x06, 0x04,
                               0x03, 0x8c, 0x01, 0xd8, 0x00, 0x70, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};

// Pixmap ids mean something only on the display that made them, hence dpy beside them. A zero
// entry has not been made yet.
struct Marks {
    Display* dpy = nullptr;
    Pixmap pix[5] = {};
};

Marks& MarkCache() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* marks = new Marks;
    return *marks;
}

// Makes the bitmap on first use and returns the same one afterwards. The index must be 0 to 4 and
// follows the order of data, which CheckBitmap, RadioBitmap and TickBitmap rely on. The cache owns
// the pixmap, so callers must not free it.
Pixmap Mark(int which) {
    static const unsigned char* const data[5] = {kBoxOff, kBoxOn, kRadioOff, kRadioOn, kTick};
    Display* dpy = theApp->XDisplay();
    Marks& m = MarkCache();
    if (m.dpy != dpy) m = Marks{dpy, {}};
    if (!m.pix[which])
        m.pix[which] = XCreateBitmapFromData(dpy, DefaultRootWindow(dpy), reinterpret_cast<const char*>(data[which]),
                                             kit::kMarkSize, kit::kMarkSize);
    return m.pix[which];
}

}  // namespace

namespace kit {

void RegisterActions(XtAppContext context) {
    static XtActionsRec actions[] = {{const_cast<char*>("vkit-wm-close"), WmCloseAction}};
    XtAppAddActions(context, actions, XtNumber(actions));
    RegisterControlActions(context);
}

// A second call for the same shell replaces its handler. Overriding merges the close binding into
// the shell's translations and leaves its other bindings in place.
void SetShellCloseHandler(Widget shell, const void* owner, std::function<void()> fn) {
    CloseHandlers()[shell] = CloseHandler{owner, std::move(fn)};
    XtOverrideTranslations(shell, Translations("<Message>WM_PROTOCOLS: vkit-wm-close()"));
}

void ClearShellCloseHandler(Widget shell) { CloseHandlers().erase(shell); }

XtTranslations Translations(const char* table) {
    // Never destroyed: widgets keep the tables for as long as they live.
    static auto* parsed = new std::map<std::string, XtTranslations>;
    // The key is the text itself, not the pointer, so equal tables from different places share one
    // parsed form.
    auto it = parsed->find(table);
    if (it == parsed->end()) it = parsed->emplace(table, XtParseTranslationTable(table)).first;
    return it->second;
}

Pixmap CheckBitmap(bool on) { return Mark(on ? 1 : 0); }
Pixmap RadioBitmap(bool on) { return Mark(on ? 3 : 2); }
Pixmap TickBitmap() { return Mark(4); }

void ReleaseDisplayResources() {
    Marks& m = MarkCache();
    for (Pixmap& p : m.pix)
        if (p && m.dpy) XFreePixmap(m.dpy, p);
    // Emptied after freeing, so a later Mark makes new pixmaps instead of returning freed ids.
    m = Marks{};
    ReleaseIcons();
    if (theApp && theApp->XDisplay()) ReleaseFonts(theApp->XDisplay());
}

void RegisterDumper(const void* owner, Dumper fn) { Dumpers().emplace_back(owner, std::move(fn)); }

void UnregisterDumper(const void* owner) {
    auto& d = Dumpers();
    // One owner may have several dumpers, and all of them go. erase returns the next element, so
    // the iterator advances by one only when nothing was removed.
    for (auto it = d.begin(); it != d.end();) it = it->first == owner ? d.erase(it) : it + 1;
}

// Dumpers run in the order they were registered. They must not register or unregister dumpers
// themselves, as that would change the vector during the loop.
std::string DumpAll() {
    std::string out;
    for (auto& d : Dumpers()) d.second(out);
    return out;
}

std::string Geometry(Widget w) {
    if (!w || !XtIsRealized(w)) return "0 0 0 0";
    Position x = 0, y = 0;
    // Translates the widget's own origin to root window coordinates, since its x and y resources
    // are relative to its parent.
    XtTranslateCoords(w, 0, 0, &x, &y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", x, y, kit::WidthOf(w), kit::HeightOf(w));
    return buf;
}

std::string WindowId(Widget w) {
    if (!w || !XtIsRealized(w)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(XtWindow(w)));
    return buf;
}

// Escapes quotes, backslashes and newlines, so a text stays on one line and its end can be found:
// a"b becomes "a\"b". Other bytes pass through unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

std::string StripMnemonic(const char* label) {
    std::string out;
    for (const char* p = label; p && *p; ++p) {
        // A single '&' is dropped and a double one gives one '&': "&File" becomes "File", "Save &&
        // Exit" becomes "Save & Exit". A lone '&' at the end is dropped too, and a null label
        // gives an empty text.
        if (*p == '&' && p[1] != '&') continue;
        if (*p == '&') ++p;
        out += *p;
    }
    return out;
}

}  // namespace kit

namespace kit {
void FocusIfViewable(Display* dpy, Window win) {
    XWindowAttributes attrs{};
    if (win && XGetWindowAttributes(dpy, win, &attrs) && attrs.map_state == IsViewable)
        XSetInputFocus(dpy, win, RevertToPointerRoot, CurrentTime);
}
}  // namespace kit
