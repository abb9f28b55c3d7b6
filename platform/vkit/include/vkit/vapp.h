// The application object: opens the display, keeps the list of main windows, runs the event loop and pumps
// events during long operations. Commands from widgets reach project code through deferred calls, so a menu or
// button has finished its own work and released its grabs before the command runs.
#pragma once
#include <X11/Intrinsic.h>

#include <deque>
#include <functional>
#include <vector>

#include "vkit/vdefs.h"

class vWindow;
class vAppWinInfo;

class vApp {
public:
    explicit vApp(const char* appName = "vkit", int defaultWidth = 760, int defaultHeight = 560);
    virtual ~vApp();

    // Opens the display; 1 when the kit is ready, 0 when no display could be opened.
    int Init(int& argc, char** argv);
    // Runs the event loop until Exit or until the last window is closed; returns 0.
    int Run();
    // Processes only the events, timers and signals that are pending now, then returns.
    void CheckEvents();

    // Opens a new main window; the kit itself has none to open.
    virtual vWindow* NewWindow(vWindow* from, const char* name, int width, int height, vAppWinInfo* info);
    // Closes (deletes) a window created with new. While a command or an event loop of the kit is still running,
    // the window is only hidden and deleted once control is back at the outermost level.
    virtual void CloseWindow(vWindow* win);
    // Ends the program: closes every window and leaves Run; deferred like CloseWindow.
    virtual void Exit();

    int DefaultWidth() const { return defaultWidth_; }
    int DefaultHeight() const { return defaultHeight_; }

    XtAppContext AppContext() const { return context_; }
    Display* XDisplay() const { return display_; }
    Widget RootShell() const { return root_; }

    int WindowCount() const { return static_cast<int>(windows_.size()); }
    vWindow* WindowAt(int index) const;

    // Kit internals, used by windows, panes and dialogs.
    void AddWindow(vWindow* win);
    void RemoveWindow(vWindow* win);
    void Defer(const void* owner, std::function<void()> fn);
    void CancelDeferred(const void* owner);
    bool Busy() const { return depth_ > 0; }
    bool Quitting() const { return quit_; }
    // Counts a running command or event loop, so that closing and exiting wait for it.
    class Nesting {
    public:
        explicit Nesting(vApp* app) : app_(app) { ++app_->depth_; }
        ~Nesting() { --app_->depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        vApp* app_;
    };
    // Carries out closes and an exit that waited for running commands; only at the outermost level.
    void Settle();

private:
    struct Deferred {
        const void* owner;
        std::function<void()> fn;
    };
    static void RunDeferred(XtPointer self, XtIntervalId* id);
    void ArmDeferred();
    void CloseNow(vWindow* win);

    const char* name_;
    int defaultWidth_;
    int defaultHeight_;
    XtAppContext context_ = nullptr;
    Display* display_ = nullptr;
    Widget root_ = nullptr;
    std::vector<vWindow*> windows_;
    std::vector<vWindow*> pendingClose_;
    std::deque<Deferred> deferred_;
    bool armed_ = false;
    bool quit_ = false;
    bool exitPending_ = false;
    int depth_ = 0;
};

// The one application object; set by vApp's constructor.
extern vApp* theApp;
