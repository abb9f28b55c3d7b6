// What main windows and dialogs have in common: an Xt shell, a title and the window they belong to.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

class vBaseWindow {
public:
    vBaseWindow(const char* title, vBaseWindow* parent);
    virtual ~vBaseWindow();
    vBaseWindow(const vBaseWindow&) = delete;
    vBaseWindow& operator=(const vBaseWindow&) = delete;

    Widget ShellWidget() const { return shell_; }
    const char* Title() const { return title_.c_str(); }
    vBaseWindow* Parent() const { return parent_; }

protected:
    void SetShellTitle(const char* title);
    // Places the (realized) shell over the middle of its parent, or of the screen; there may be no window
    // manager to do it.
    void CenterOverParent();
    // Waits a short, bounded while until the shell is mapped and painted, then gives it the keyboard focus.
    void WaitMappedAndFocus(Widget focusTarget);
    bool Mapped() const { return mapped_; }

public:
    bool IsMapped() const { return mapped_; }

protected:
    // Starts watching the shell: mapping, and its destruction along with a parent.
    void WatchStructure();

    Widget shell_ = nullptr;

private:
    static void StructureEvent(Widget, XtPointer self, XEvent* ev, Boolean*);
    static void ShellDestroyed(Widget w, XtPointer self, XtPointer);
    std::string title_;
    vBaseWindow* parent_;
    bool mapped_ = false;
};
