/*
 * Implements a top-level window that stacks panes vertically and passes commands and values
 * between them and the application. Panes are added first; the first ShowWindow realizes the
 * shell, settles the sizes and tells the panes. Keys from the canvas are matched against the menu
 * panes' accelerators, and a hit takes the same MenuCommand route as a chosen entry. The window
 * does not own its panes: either side may be destroyed first, and each clears the link to the
 * other.
 */
#include "vkit/vwindow.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Paned.h>

#include <algorithm>

#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vcanvas.h"
#include "vkit/vmenu.h"

vPane::~vPane() {
    // Still attached means the window lives on and must drop this pane; after the window's own
    // destructor window_ is null and this is skipped.
    if (window_) window_->RemovePane(this);
    Detach();
}

// The window's widgets (the pane's among them) go with the window.
void vPane::Detach() {
    widget_ = nullptr;
    window_ = nullptr;
}

vWindow::vWindow(const char* name, int width, int height) : vBaseWindow(name, nullptr) {
    shell_ = XtVaCreatePopupShell(name && *name ? name : "window", topLevelShellWidgetClass, theApp->RootShell(),
                                  XtNwidth, width, XtNheight, height, XtNtitle, Title(), XtNiconName, Title(),
                                  XtNallowShellResize, False, nullptr);
    paned_ = XtVaCreateManagedWidget("panes", panedWidgetClass, shell_, XtNorientation, XtorientVertical,
                                     XtNinternalBorderWidth, 1, nullptr);
    WatchStructure();
    kit::SetShellCloseHandler(shell_, this, [this] { CloseWin(); });
    theApp->AddWindow(this);
    // The callback captures this, so the destructor unregisters it before anything else.
    kit::RegisterDumper(this, [this](std::string& out) {
        out += "window title=" + kit::Quote(Title()) + " xid=" + kit::WindowId(shell_) +
               " geom=" + kit::Geometry(shell_) + " mapped=" + (Mapped() ? "1" : "0") + "\n";
        for (vPane* p : panes_)
            p->Dump(out);
    });
}

vWindow::~vWindow() {
    kit::UnregisterDumper(this);
    if (theApp) theApp->CancelDeferred(this);
    for (vPane* p : panes_) {
        theApp->CancelDeferred(p);
        // Clears the pane's window_, so a pane deleted later does not call into the destroyed
        // window.
        p->Detach();
    }
    panes_.clear();
    theApp->RemoveWindow(this);
}

// Null and already added panes are ignored. Before the first show only the widget is created; once
// the shell is realized, the bar heights and the Realized call that ShowWindow would have handled
// are made up for here.
void vWindow::AddPane(vPane* pane) {
    if (!pane || std::find(panes_.begin(), panes_.end(), pane) != panes_.end()) return;
    panes_.push_back(pane);
    pane->Attach(this, paned_);
    if (!pane->widget_) return;
    // Only stretching panes take part when the Paned widget shares out spare height.
    XtVaSetValues(pane->widget_, XtNshowGrip, False, XtNskipAdjust, pane->Stretches() ? False : True, nullptr);
    if (XtIsRealized(shell_)) {
        FixBarHeights();
        pane->Realized();
    }
}

void vWindow::RemovePane(vPane* pane) {
    panes_.erase(std::remove(panes_.begin(), panes_.end(), pane), panes_.end());
    theApp->CancelDeferred(pane);
    // Here the window lives on, so the pane's widget has to be destroyed separately.
    if (pane->widget_ && shell_) XtDestroyWidget(pane->widget_);
    pane->widget_ = nullptr;
    pane->window_ = nullptr;
}

// Bars keep their own height; the canvas gets whatever the window has left.
void vWindow::FixBarHeights() {
    for (vPane* p : panes_) {
        if (p->Stretches() || !p->widget_) continue;
        XtWidgetGeometry pref{};
        XtQueryGeometry(p->widget_, nullptr, &pref);
        const Dimension h = (pref.request_mode & CWHeight) ? pref.height : kit::HeightOf(p->widget_);
        // Equal minimum and maximum pin the bar, so resizing the window cannot change its height.
        XtVaSetValues(p->widget_, XtNmin, h, XtNmax, h, XtNpreferredPaneSize, h, nullptr);
    }
}

// A window opens at least as wide as its widest bar, so that no tool or field of a bar is cut off.
namespace {
constexpr int kBarMargin = 4;  // room right of a bar's last control
}  // namespace

// Only ever widens the shell. A last control at x 200, 80 wide with border 1, reaches 282; with
// the margin of 4 and a bar without border the window needs 286, so one of 250 grows and one of
// 400 stays.
void vWindow::WidenForBars() {
    int widest = 0;
    for (vPane* p : panes_) {
        if (p->Stretches() || !p->widget_) continue;
        // The bar's own children tell how far it reaches; its size already follows the window's.
        WidgetList children = nullptr;
        Cardinal count = 0;
        // Xt hands out its own child list here, not a copy, so it must not be freed or changed.
        XtVaGetValues(p->widget_, XtNchildren, &children, XtNnumChildren, &count, nullptr);
        int reach = 0;
        for (Cardinal i = 0; i < count; ++i) {
            if (!XtIsManaged(children[i])) continue;
            Position x = 0;
            XtVaGetValues(children[i], XtNx, &x, nullptr);
            reach = std::max(reach, x + kit::WidthOf(children[i]) + 2 * kit::BorderOf(children[i]));
        }
        widest = std::max(widest, reach + kBarMargin + 2 * kit::BorderOf(p->widget_));
    }
    if (widest > kit::WidthOf(shell_)) XtVaSetValues(shell_, XtNwidth, widest, nullptr);
}

// Keys go to the last canvas that has a drawing widget, or to the pane container if there is none.
void vWindow::FocusKeys() {
    Widget target = paned_;
    for (vPane* p : panes_)
        if (auto* canvas = dynamic_cast<vCanvasPane*>(p))
            if (canvas->DrawingWidget()) target = canvas->DrawingWidget();
    WaitMappedAndFocus(target);
}

void vWindow::ShowWindow() { ShowWindow(true); }

// Repeated calls with the same value do nothing, thanks to shown_. Realizing happens once, so
// hiding and showing again keeps the size the user gave the window.
void vWindow::ShowWindow(bool show) {
    if (show) {
        if (!XtIsRealized(shell_)) {
            XtRealizeWidget(shell_);
            // Heights and widths are settled before the popup, so the window does not appear with
            // cut-off bars and then jump.
            FixBarHeights();
            WidenForBars();
            for (vPane* p : panes_) p->Realized();
            Atom del = XInternAtom(XtDisplay(shell_), "WM_DELETE_WINDOW", False);
            // Needs the X window, so it cannot be done before realizing. With it, the window
            // manager sends a close message instead of cutting the connection.
            XSetWMProtocols(XtDisplay(shell_), XtWindow(shell_), &del, 1);
        }
        if (!shown_) {
            shown_ = true;
            XtPopup(shell_, XtGrabNone);
            FocusKeys();
        }
    } else if (shown_) {
        shown_ = false;
        XtPopdown(shell_);
    }
}

void vWindow::KeyFromCanvas(unsigned key, unsigned shift) { KeyIn(key, shift); }

// 0 means no match, so a menu item with id 0 cannot be reached by a key. A menu pane whose match
// is greyed also answers 0, and the next pane is then asked.
int vWindow::AcceleratorCommand(unsigned key, unsigned shift) const {
    for (vPane* p : panes_)
        if (auto* menu = dynamic_cast<vMenuPane*>(p)) {
            const int id = menu->Accelerator(key, shift);
            if (id) return id;
        }
    return 0;
}

void vWindow::KeyIn(unsigned key, unsigned shift) {
    if (const int id = AcceleratorCommand(key, shift)) MenuCommand(id);
}

void vWindow::MenuCommand(int id) { WindowCommand(id, 0, C_Menu); }

// Does nothing by itself; commands from keys and menu entries end here.
void vWindow::WindowCommand(int, int, CmdType) {}

// The first pane that knows the id answers. An unknown id gives 0, the same as an unticked entry.
int vWindow::GetValue(int id) {
    int val = 0;
    for (vPane* p : panes_)
        if (p->GetPaneValue(id, val)) return val;
    return 0;
}

void vWindow::SetValue(int id, int val, ItemSetType how) {
    for (vPane* p : panes_) p->SetPaneValue(id, val, how);
}

void vWindow::SetValueAll(int id, int val, ItemSetType how) {
    for (int i = 0; i < theApp->WindowCount(); ++i) theApp->WindowAt(i)->SetValue(id, val, how);
}

void vWindow::SetString(int id, const char* text) {
    for (vPane* p : panes_) p->SetPaneString(id, text);
}

void vWindow::SetStringAll(int id, const char* text) {
    for (int i = 0; i < theApp->WindowCount(); ++i) theApp->WindowAt(i)->SetString(id, text);
}

// If no pane has the field, the buffer is still terminated, so the caller can read it as an empty
// string.
int vWindow::GetTextIn(int id, char* buf, int size) {
    int len = 0;
    for (vPane* p : panes_)
        if (p->GetPaneTextIn(id, buf, size, len)) return len;
    if (buf && size > 0) buf[0] = '\0';
    return 0;
}

void vWindow::SetTitle(const char* title) { SetShellTitle(title); }

// Before realizing there is no place on the screen, so the position is 0,0 while the size still
// comes from the widget.
void vWindow::GetPosition(int& x, int& y, int& width, int& height) {
    Position px = 0, py = 0;
    if (XtIsRealized(shell_)) XtTranslateCoords(shell_, 0, 0, &px, &py);
    x = px;
    y = py;
    width = kit::WidthOf(shell_);
    height = kit::HeightOf(shell_);
}

void vWindow::SetPosition(int x, int y) { XtVaSetValues(shell_, XtNx, x, XtNy, y, nullptr); }

void vWindow::RaiseWindow() {
    if (XtIsRealized(shell_)) XRaiseWindow(XtDisplay(shell_), XtWindow(shell_));
}

void vWindow::CloseWin() { theApp->CloseWindow(this); }
