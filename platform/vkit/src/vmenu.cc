/*
 * Turns a nested table of menu items into a flat node list and builds an Athena menu bar from it.
 * The constructor fills the list before any widget exists; Attach creates the widgets later, and
 * Apply copies a node's label, tick and sensitivity into its widget. Setters change the node first
 * and then call Apply, so state can be set before or after Attach, and queries read the nodes
 * instead of the widgets. A chosen entry goes through a deferred call that either opens a
 * second-level menu or hands the entry's id to the window.
 */
#include "vkit/vmenu.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>

#include <cstdio>

#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vwindow.h"

namespace {
// Modifier bits that never decide between accelerators (Shift, CapsLock, Ctrl, NumLock).
constexpr unsigned kIgnoredMods = VKM_Shift | VKM_CapsLock | VKM_Ctrl | 0x10;
}

vMenuPane::vMenuPane(const MenuItem* menu) : vPane(P_Menu) { AddItems(menu, -1); }

vMenuPane::~vMenuPane() = default;

// Appends items depth first, so a parent has a lower index than its children and its menu shell
// exists by the time Attach reaches them. File (0) with Open (1) and Recent (2) holding A (3),
// followed by Edit (4), gets the parents -1, 0, 0, 2, -1. A null label ends a table; a null table
// adds nothing.
void vMenuPane::AddItems(const MenuItem* items, int parent) {
    for (const MenuItem* m = items; m && m->label; ++m) {
        Node n;
        n.label = kit::StripMnemonic(m->label);
        n.keyLabel = m->keyLabel ? m->keyLabel : "";
        n.id = m->id;
        // Bit 0 is the enabled state and bit 1 the initial tick: 3 is enabled and ticked, 2 is
        // ticked but greyed.
        n.sensitive = (m->sensitive & 1) != 0;
        n.checked = (m->sensitive & 2) != 0;
        n.accel = m->accel;
        n.accelMod = m->accelMod;
        n.parent = parent;
        n.separator = std::string(m->label) == "-";
        // Bar entries count as holders even without a submenu, so they get a menu shell and are
        // never taken for commands.
        n.holder = m->subMenu != nullptr || parent < 0;
        nodes_.push_back(n);
        if (m->subMenu) AddItems(m->subMenu, static_cast<int>(nodes_.size()) - 1);
    }
}

void vMenuPane::Attach(vWindow* win, Widget parent) {
    window_ = win;
    widget_ = XtVaCreateManagedWidget("menubar", boxWidgetClass, parent, XtNorientation, XtorientHorizontal,
                                      XtNborderWidth, 0, XtNhSpace, 2, XtNvSpace, 1, nullptr);
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) CreateWidgets(i);
}

// The nodes keep their data. With the widget pointers cleared, Apply returns early, so setters
// still work on a detached pane.
void vMenuPane::Detach() {
    for (Node& n : nodes_) n.widget = n.menu = nullptr;
    vPane::Detach();
}

void vMenuPane::CreateWidgets(int index) {
    Node& n = nodes_[index];
    const std::string name = "m" + std::to_string(n.id);
    // The shell is named after the node index because ids may repeat. The button finds its menu by
    // this name, so menuName and the shell's name must stay equal.
    const std::string menuName = "menu" + std::to_string(index);
    if (n.parent < 0) {
        n.widget = XtVaCreateManagedWidget(name.c_str(), menuButtonWidgetClass, widget_, XtNlabel, n.label.c_str(),
                                           XtNborderWidth, 0, XtNmenuName, menuName.c_str(), nullptr);
    } else {
        Widget menu = nodes_[n.parent].menu;
        if (n.separator) {
            n.widget = XtVaCreateManagedWidget(name.c_str(), smeLineObjectClass, menu, nullptr);
            return;
        }
        n.widget = XtVaCreateManagedWidget(name.c_str(), smeBSBObjectClass, menu, XtNleftMargin, kit::kMarkSize + 6,
                                           nullptr);
        // Xt keeps the raw pointer, so each Client has its own heap block that stays put when the
        // vector grows.
        clients_.push_back(std::make_unique<Client>(Client{this, index}));
        XtAddCallback(n.widget, XtNcallback, &vMenuPane::EntryChosen, clients_.back().get());
    }
    if (n.holder) {
        // Top menus pop up from their button; second-level menus are opened by the kit (Athena has no cascades).
        Widget owner = n.parent < 0 ? n.widget : widget_;
        n.menu = XtVaCreatePopupShell(menuName.c_str(), simpleMenuWidgetClass, owner, nullptr);
    }
    Apply(index);
}

// Builds the text anew from the label, so repeated calls do not pile up suffixes: "Save" with key
// label "F2" shows as "Save   F2", and a nested holder ends in "  >".
void vMenuPane::Apply(int index) {
    Node& n = nodes_[index];
    if (!n.widget || n.separator) return;
    std::string text = n.label;
    if (!n.keyLabel.empty()) text += "   " + n.keyLabel;
    if (n.holder && n.parent >= 0) text += "  >";
    XtVaSetValues(n.widget, XtNlabel, text.c_str(), nullptr);
    if (n.parent >= 0) XtVaSetValues(n.widget, XtNleftBitmap, n.checked ? kit::TickBitmap() : None, nullptr);
    XtSetSensitive(n.widget, n.sensitive);
}

// A greyed ancestor blocks everything below it, although the entry's own flag may still be set.
bool vMenuPane::PathSensitive(int index) const {
    for (int i = index; i >= 0; i = nodes_[i].parent)
        if (!nodes_[i].sensitive) return false;
    return true;
}

// Returns an entry's id, or 0 for no match. An entry with accel 0x13 and accelMod 0 matches key
// 0x13 with Ctrl held; without Ctrl it is skipped.
int vMenuPane::Accelerator(unsigned key, unsigned shift) const {
    if (key == 0) return 0;
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
        const Node& n = nodes_[i];
        if (n.holder || n.accel == 0 || static_cast<unsigned>(n.accel) != key) continue;
        if (n.accelMod != (shift & ~kIgnoredMods)) continue;
        // Control codes need the Ctrl key, else Tab would be Ctrl-I and Return Ctrl-M.
        if (n.accel < 0x20 && !(shift & VKM_Ctrl)) continue;
        // The first match decides: if it is greyed the answer is 0, and later entries with the
        // same key are not tried.
        return PathSensitive(i) ? n.id : 0;
    }
    return 0;
}

// With duplicate ids one selectable entry is enough, so the search goes on past a greyed one.
bool vMenuPane::CanSelect(int id) const {
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
        if (nodes_[i].id == id && !nodes_[i].holder && !nodes_[i].separator && PathSensitive(i)) return true;
    return false;
}

bool vMenuPane::IsChecked(int id) const {
    for (const Node& n : nodes_)
        if (n.id == id && !n.holder) return n.checked;
    return false;
}

// Reports the own flag of the first node with this id; unlike CanSelect it ignores greyed parents.
bool vMenuPane::IsSensitive(int id) const {
    for (const Node& n : nodes_)
        if (n.id == id) return n.sensitive;
    return false;
}

std::string vMenuPane::Label(int id) const {
    for (const Node& n : nodes_)
        if (n.id == id) return n.label;
    return {};
}

Widget vMenuPane::MenuShell(const char* label) const {
    for (const Node& n : nodes_)
        if (n.holder && n.label == label) return n.menu;
    return nullptr;
}

// Updates every non-separator node with this id, so duplicates stay in step. Set types other than
// Value and Sensitive change nothing and count as not found.
bool vMenuPane::SetPaneValue(int id, int val, ItemSetType how) {
    bool found = false;
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
        Node& n = nodes_[i];
        if (n.id != id || n.separator) continue;
        if (how == Value) n.checked = val != 0;
        else if (how == Sensitive) n.sensitive = val != 0;
        else continue;
        Apply(i);
        found = true;
    }
    return found;
}

bool vMenuPane::SetPaneString(int id, const char* text) {
    bool found = false;
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
        if (nodes_[i].id == id && !nodes_[i].separator) {
            nodes_[i].label = kit::StripMnemonic(text);
            Apply(i);
            found = true;
        }
    return found;
}

bool vMenuPane::GetPaneValue(int id, int& val) const {
    for (const Node& n : nodes_)
        if (n.id == id && !n.holder) {
            val = n.checked ? 1 : 0;
            return true;
        }
    return false;
}

void vMenuPane::EntryChosen(Widget, XtPointer client, XtPointer) {
    auto* c = static_cast<Client*>(client);
    vMenuPane* pane = c->pane;
    const int node = c->node;
    // Runs once the menu has popped down and let go of the pointer.
    theApp->Defer(pane, [pane, node] {
        if (pane->nodes_[node].holder)
            pane->OpenSubmenu(node);
        else if (pane->window_)
            pane->window_->MenuCommand(pane->nodes_[node].id);
    });
}

void vMenuPane::OpenSubmenu(int index) {
    Node& n = nodes_[index];
    if (!n.menu || !n.widget || n.parent < 0) return;
    Widget parentMenu = nodes_[n.parent].menu;
    Position x = 0, y = 0;
    XtVaGetValues(parentMenu, XtNx, &x, XtNy, &y, nullptr);
    Position ex = 0, ey = 0;
    Dimension ew = 0;
    XtVaGetValues(n.widget, XtNx, &ex, XtNy, &ey, XtNwidth, &ew, nullptr);
    // Entry coordinates are relative to the parent menu, so both are added: a menu at 100,50 with
    // an entry at 0,40 that is 120 wide opens the submenu at 220,90, beside its entry.
    XtVaSetValues(n.menu, XtNx, x + ex + ew, XtNy, y + ey, nullptr);
    XtPopupSpringLoaded(n.menu);
    // The spring-loaded popup adds an Xt grab only; the pointer grab also brings in clicks made
    // outside the program's windows.
    XtGrabPointer(n.menu, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None, None,
                  CurrentTime);
}

// Separators are left out, and entries of a menu not yet realized report the geometry 0 0 0 0.
void vMenuPane::Dump(std::string& out) const {
    for (const Node& n : nodes_) {
        if (n.separator) continue;
        char line[128];
        std::snprintf(line, sizeof line, "  menu id=%d name=m%d holder=%d sensitive=%d checked=%d geom=", n.id, n.id,
                      n.holder ? 1 : 0, n.sensitive ? 1 : 0, n.checked ? 1 : 0);
        out += line;
        // Menu entries are objects, not windows: their place is the menu's plus their offset.
        std::string geom = "0 0 0 0";
        if (n.parent < 0) {
            geom = kit::Geometry(n.widget);
        } else if (Widget menu = nodes_[n.parent].menu; menu && XtIsRealized(menu)) {
            Position mx = 0, my = 0, ex = 0, ey = 0;
            Dimension ew = 0, eh = 0;
            XtVaGetValues(menu, XtNx, &mx, XtNy, &my, nullptr);
            XtVaGetValues(n.widget, XtNx, &ex, XtNy, &ey, XtNwidth, &ew, XtNheight, &eh, nullptr);
            geom = std::to_string(mx + ex) + " " + std::to_string(my + ey) + " " + std::to_string(ew) + " " +
                   std::to_string(eh);
        }
        out += geom + " label=" + kit::Quote(n.label) + "\n";
    }
}
