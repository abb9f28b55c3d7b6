// Kit-internal services shared by the modules: actions, shell close handlers, built-in bitmaps, the state
// dump registry.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include <functional>
#include <string>

namespace kit {

// Current size of a widget.
inline int WidthOf(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XtNwidth, &d, nullptr);
    return d;
}
inline int HeightOf(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XtNheight, &d, nullptr);
    return d;
}
inline int BorderOf(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XtNborderWidth, &d, nullptr);
    return d;
}

// The shell a widget lies in (the widget itself when it is one), or null.
inline Widget ShellOf(Widget w) {
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

void RegisterActions(XtAppContext context);

// The parsed form of a translation table text. Xt cannot free a parsed table, and one serves every widget it
// is given to: each text is parsed once per process.
XtTranslations Translations(const char* table);
void InstallDumpSignal(XtAppContext context);
void ReleaseDisplayResources();

// The window manager's close of this shell runs fn (deferred, like every command).
void SetShellCloseHandler(Widget shell, const void* owner, std::function<void()> fn);
void ClearShellCloseHandler(Widget shell);

// 13 x 13 bitmaps for check boxes and radio buttons, and the menu check mark.
Pixmap CheckBitmap(bool on);
Pixmap RadioBitmap(bool on);
Pixmap TickBitmap();
constexpr int kMarkSize = 13;

// Text lines describing a shell and its controls, for the test dump.
using Dumper = std::function<void(std::string&)>;
void RegisterDumper(const void* owner, Dumper fn);
void UnregisterDumper(const void* owner);
std::string DumpAll();

// Absolute position and size of a widget on the screen ("x y w h"), or zeros when not realized.
std::string Geometry(Widget w);
// The X window id of a realized widget as "0x..." (what xdotool takes), or "0".
std::string WindowId(Widget w);
// Escapes a Latin-1 text for one dump line.
std::string Quote(const std::string& text);

// Gives the keyboard focus to a window only while it is viewable: a window hidden meanwhile (closed while a
// command ran) would make the server refuse the request with an error that ends the program.
void FocusIfViewable(Display* dpy, Window win);

// Drops '&' mnemonic markers from a menu label.
std::string StripMnemonic(const char* label);

}  // namespace kit
