// A pane of a main window: menu bar, command (tool) bar, status bar or canvas. The program creates panes with
// new, hands them to the window with AddPane and deletes them itself; a pane detaches from its window when it
// is deleted, and a window that goes first leaves its panes alone.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

#include "vkit/vdefs.h"

class vWindow;

class vPane {
public:
    enum Kind { P_Menu, P_Commands, P_Status, P_Canvas };
    explicit vPane(Kind kind) : kind_(kind) {}
    virtual ~vPane();
    vPane(const vPane&) = delete;
    vPane& operator=(const vPane&) = delete;

    Kind PaneKind() const { return kind_; }
    vWindow* Window() const { return window_; }
    Widget PaneWidget() const { return widget_; }
    // One line per control, for tests.
    virtual void Dump(std::string&) const {}

protected:
    friend class vWindow;
    // Builds the pane's widgets as a child of the window's pane container.
    virtual void Attach(vWindow* win, Widget parent) = 0;
    // The window is going away (its widgets with it) or the pane is deleted.
    virtual void Detach();
    // Id routing from the window; each returns true when the pane holds the id.
    virtual bool SetPaneValue(int, int, ItemSetType) { return false; }
    virtual bool SetPaneString(int, const char*) { return false; }
    virtual bool GetPaneValue(int, int&) const { return false; }
    virtual bool GetPaneTextIn(int, char*, int, int&) const { return false; }
    // Fixed-height bars take only their own height; the canvas takes what is left.
    virtual bool Stretches() const { return false; }
    // The window has been realized: sizes are final.
    virtual void Realized() {}

    vWindow* window_ = nullptr;
    Widget widget_ = nullptr;

private:
    Kind kind_;
};
