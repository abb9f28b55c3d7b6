/*
 * Manages the X shell under a window or dialog: its title, position, mapped state and destruction.
 * WatchStructure hooks up two callbacks, one that clears shell_ when Xt destroys the shell and one
 * that keeps mapped_ current. WaitMappedAndFocus depends on the second, since it pumps X events
 * until mapped_ turns true.
 */
#include "vkit/vbasewin.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kitinternal.h"
#include "textfield.h"
#include "vkit/vapp.h"

vBaseWindow::vBaseWindow(const char* title, vBaseWindow* parent) : title_(title ? title : ""), parent_(parent) {}

vBaseWindow::~vBaseWindow() {
    if (shell_) {
        // Removed first, because Xt may put off the real destruction until the current event is
        // done, and the callback would then run with a deleted object.
        XtRemoveCallback(shell_, XtNdestroyCallback, &vBaseWindow::ShellDestroyed, this);
        kit::ClearShellCloseHandler(shell_);
        XtDestroyWidget(shell_);
    }
}

// A dialog's shell goes with its parent's: a dialog object that outlives its window must not destroy it again.
void vBaseWindow::ShellDestroyed(Widget w, XtPointer self, XtPointer) {
    auto* win = static_cast<vBaseWindow*>(self);
    kit::ClearShellCloseHandler(w);
    // Cleared only if it is still this shell, so a newer shell is not lost.
    if (win->shell_ == w) win->shell_ = nullptr;
}

void vBaseWindow::SetShellTitle(const char* title) {
    title_ = title ? title : "";
    if (shell_) XtVaSetValues(shell_, XtNtitle, title_.c_str(), XtNiconName, title_.c_str(), nullptr);
}

void vBaseWindow::WatchStructure() {
    XtAddCallback(shell_, XtNdestroyCallback, &vBaseWindow::ShellDestroyed, this);
    XtAddEventHandler(shell_, StructureNotifyMask, False, &vBaseWindow::StructureEvent, this);
}

void vBaseWindow::StructureEvent(Widget, XtPointer self, XEvent* ev, Boolean*) {
    auto* win = static_cast<vBaseWindow*>(self);
    if (ev->type == MapNotify) win->mapped_ = true;
    if (ev->type == UnmapNotify) win->mapped_ = false;
}

void vBaseWindow::CenterOverParent() {
    if (!shell_) return;
    // Realizing first settles the shell's size, which the centring needs.
    if (!XtIsRealized(shell_)) XtRealizeWidget(shell_);
    Display* dpy = XtDisplay(shell_);
    int px = 0, py = 0;
    int pw = WidthOfScreen(XtScreen(shell_)), ph = HeightOfScreen(XtScreen(shell_));
    Widget parentShell = parent_ ? parent_->ShellWidget() : nullptr;
    if (parentShell && XtIsRealized(parentShell)) {
        Window child;
        // Asks the server for the parent's place on the screen. Without a realized parent the
        // whole screen is used instead.
        XTranslateCoordinates(dpy, XtWindow(parentShell), DefaultRootWindow(dpy), 0, 0, &px, &py, &child);
        pw = kit::WidthOf(parentShell);
        ph = kit::HeightOf(parentShell);
    }
    // A parent at x 100 and 800 wide with a shell 300 wide gives 100 + (800 - 300) / 2 = 350.
    int x = px + (pw - static_cast<int>(kit::WidthOf(shell_))) / 2;
    int y = py + (ph - static_cast<int>(kit::HeightOf(shell_))) / 2;
    // The lower limit is applied last, so a shell larger than the screen starts at 0 and keeps its
    // top left corner visible.
    x = std::max(0, std::min(x, WidthOfScreen(XtScreen(shell_)) - static_cast<int>(kit::WidthOf(shell_))));
    y = std::max(0, std::min(y, HeightOfScreen(XtScreen(shell_)) - static_cast<int>(kit::HeightOf(shell_))));
    XtVaSetValues(shell_, XtNx, x, XtNy, y, nullptr);
}

// Waits at most a second for the shell to appear, then gives it the focus; a shell that stays
// unmapped gets none. Only X events are processed, so deferred calls, which run from timers, do
// not start in here. The shell must exist.
void vBaseWindow::WaitMappedAndFocus(Widget focusTarget) {
    XtAppContext app = theApp->AppContext();
    Display* dpy = XtDisplay(shell_);
    XSync(dpy, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    // Polls with short sleeps, because XtAppProcessEvent would block past the time limit when no
    // event comes.
    while (!mapped_ && std::chrono::steady_clock::now() < end) {
        if (XtAppPending(app) & XtIMXEvent)
            XtAppProcessEvent(app, XtIMXEvent);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Paint what the server asks for now, so the window is not blank while the program goes on working.
    XSync(dpy, False);
    for (int n = 0; n < 200 && (XtAppPending(app) & XtIMXEvent); ++n) XtAppProcessEvent(app, XtIMXEvent);
    if (!mapped_) return;
    // There may be no window manager: the kit hands out the keyboard focus itself.
    kit::FocusIfViewable(dpy, XtWindow(shell_));
    if (focusTarget) kit::FocusWidget(shell_, focusTarget);
    XFlush(dpy);
}
