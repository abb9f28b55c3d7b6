/*
 * Runs the Xt event loop and decides when windows may be deleted. Init opens the display and
 * creates an unmapped root shell before Run has events to dispatch. Work handed to Defer waits in
 * deferred_ and runs one call per zero-length timeout in RunDeferred. A CloseWindow or Exit that
 * arrives while Busy() only hides windows and notes the request; Settle carries it out once Busy()
 * is false.
 */
#include "vkit/vapp.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/XawInit.h>

#include <fcntl.h>

#include <algorithm>

#include "kitinternal.h"
#include "vkit/vwindow.h"

vApp* theApp = nullptr;

namespace {
// Latin-1 core fonts, so the German umlauts of the programmer's texts show as they are.
String fallbackResources[] = {
    const_cast<char*>("*font: -misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1"),
    const_cast<char*>("*background: gray85"),
    const_cast<char*>("*canvas.background: white"),
    const_cast<char*>("*Text*background: white"),
    const_cast<char*>("*List.background: white"),
    nullptr,
};
}  // namespace

vApp::vApp(const char* appName, int defaultWidth, int defaultHeight)
    : name_(appName), defaultWidth_(defaultWidth), defaultHeight_(defaultHeight) {
    theApp = this;
}

vApp::~vApp() {
    while (!windows_.empty()) delete windows_.back();
    // Freeing the cached pixmaps and fonts needs the open display, which is found through theApp,
    // so the context and theApp go only after this.
    kit::ReleaseDisplayResources();
    if (root_) XtDestroyWidget(root_);
    if (context_) XtDestroyApplicationContext(context_);
    if (theApp == this) theApp = nullptr;
}

int vApp::Init(int& argc, char** argv) {
    if (root_) return 1;
    XtToolkitInitialize();
    context_ = XtCreateApplicationContext();
    XtAppSetFallbackResources(context_, fallbackResources);
    display_ = XtOpenDisplay(context_, nullptr, name_, "VKit", nullptr, 0, &argc, argv);
    // With context_ back at null, Run returns at once and Init can be tried again.
    if (!display_) {
        XtDestroyApplicationContext(context_);
        context_ = nullptr;
        return 0;
    }
    // Programs started with vExecute must not inherit the connection to the X server.
    fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
    XawInitializeWidgetSet();
    root_ = XtVaAppCreateShell(name_, "VKit", applicationShellWidgetClass, display_, XtNmappedWhenManaged, False,
                               XtNwidth, 1, XtNheight, 1, nullptr);
    XtRealizeWidget(root_);
    kit::RegisterActions(context_);
    kit::InstallDumpSignal(context_);
    return 1;
}

int vApp::Run() {
    while (!quit_ && context_) {
        XtAppProcessEvent(context_, XtIMAll);
        Settle();
    }
    return 0;
}

// Handles what is already pending without blocking, for a program that is busy in a long command.
// The limit of 500 events keeps a steady stream from holding the caller here. It does not call
// Settle, so windows closed meanwhile are only hidden for now.
void vApp::CheckEvents() {
    if (!context_) return;
    Nesting nest(this);
    const XtInputMask mask = XtIMXEvent | XtIMTimer | XtIMSignal;
    for (int n = 0; n < 500 && (XtAppPending(context_) & mask); ++n) XtAppProcessEvent(context_, mask);
    XFlush(display_);
}

vWindow* vApp::NewWindow(vWindow*, const char*, int, int, vAppWinInfo*) { return nullptr; }

vWindow* vApp::WindowAt(int index) const {
    if (index < 0 || index >= WindowCount()) return nullptr;
    return windows_[index];
}

void vApp::AddWindow(vWindow* win) { windows_.push_back(win); }

void vApp::RemoveWindow(vWindow* win) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), win), windows_.end());
    // Also taken off the pending list, so Settle cannot delete the window a second time.
    pendingClose_.erase(std::remove(pendingClose_.begin(), pendingClose_.end(), win), pendingClose_.end());
}

void vApp::CloseWindow(vWindow* win) {
    if (!win || std::find(windows_.begin(), windows_.end(), win) == windows_.end()) return;
    if (Busy()) {
        // A command of this window may still be running below us: hide it now, delete it later.
        win->ShowWindow(false);
        if (std::find(pendingClose_.begin(), pendingClose_.end(), win) == pendingClose_.end())
            pendingClose_.push_back(win);
        return;
    }
    CloseNow(win);
}

void vApp::CloseNow(vWindow* win) {
    delete win;
    // Closing the last window ends Run.
    if (windows_.empty()) quit_ = true;
}

void vApp::Exit() {
    if (Busy()) {
        exitPending_ = true;
        for (vWindow* w : windows_) w->ShowWindow(false);
        return;
    }
    while (!windows_.empty()) delete windows_.back();
    quit_ = true;
}

void vApp::Settle() {
    if (Busy()) return;
    while (!pendingClose_.empty()) {
        vWindow* win = pendingClose_.front();
        // Removed before the deletion, and the list is read afresh on each pass, because deleting
        // a window can change it.
        pendingClose_.erase(pendingClose_.begin());
        CloseNow(win);
    }
    if (exitPending_) {
        exitPending_ = false;
        Exit();
    }
}

void vApp::Defer(const void* owner, std::function<void()> fn) {
    deferred_.push_back({owner, std::move(fn)});
    ArmDeferred();
}

// A timeout already armed is left alone; RunDeferred simply returns if it finds the queue empty.
void vApp::CancelDeferred(const void* owner) {
    deferred_.erase(std::remove_if(deferred_.begin(), deferred_.end(),
                                   [owner](const Deferred& d) { return d.owner == owner; }),
                    deferred_.end());
}

void vApp::ArmDeferred() {
    // armed_ keeps at most one timeout outstanding, however many calls are queued.
    if (armed_ || deferred_.empty() || !context_) return;
    armed_ = true;
    XtAppAddTimeOut(context_, 0, &vApp::RunDeferred, this);
}

// Runs one deferred call per timeout, re-arming first: a call that enters a modal loop still lets the
// remaining ones run inside that loop.
void vApp::RunDeferred(XtPointer self, XtIntervalId*) {
    auto* app = static_cast<vApp*>(self);
    app->armed_ = false;
    if (app->deferred_.empty()) return;
    // Moved out of the queue before it runs, because the call may itself add or cancel deferred
    // calls.
    Deferred call = std::move(app->deferred_.front());
    app->deferred_.pop_front();
    app->ArmDeferred();
    {
        // The inner scope ends the nesting before Settle, which does nothing while Busy().
        Nesting nest(app);
        call.fn();
    }
    app->Settle();
}
