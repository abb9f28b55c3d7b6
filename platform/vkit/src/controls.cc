/*
 * Turns a CommandObject list into Athena widgets inside one form and reports what the user does
 * with them to a sink. Build copies the list into records, resolves frames and neighbours, creates
 * the widgets and lays them out; from then on the records hold the state and the widgets show it.
 * Program changes enter through setters such as SetValue and SetString, which update the record
 * first and then the widget. User input comes in through Xt callbacks and key actions, and
 * UserAction updates the record and defers the command to the sink. Key actions receive nothing
 * but a widget, so a map from form to set leads them back to the right object.
 */
#include "controls.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/IntrinsicP.h>  // before the private header of the label class
#include <X11/Xaw/LabelP.h>
#include <X11/Xaw/List.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>
#include <X11/Xaw/Viewport.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "fonts.h"
#include "textfield.h"
#include "tooltip.h"
#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vicon.h"

// What an Xt callback gets as client data. The control is named by its index into controls_, not
// by address; item is the entry's position for a combo entry and 0 for everything else.
struct ControlClient {
    vControlSet* set;
    int index;
    int item;
};
using Client = ControlClient;

namespace {

std::map<Widget, vControlSet*>& Roots() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* roots = new std::map<Widget, vControlSet*>;
    return *roots;
}

// Climbs from the widget to the nearest registered form, so a field inside nested frames still
// finds its set. Null when no ancestor is registered, and the actions then do nothing.
vControlSet* SetOf(Widget w) {
    for (; w; w = XtParent(w)) {
        auto it = Roots().find(w);
        if (it != Roots().end()) return it->second;
    }
    return nullptr;
}

void DefaultAction(Widget w, XEvent*, String*, Cardinal*) {
    if (vControlSet* set = SetOf(w)) set->PressDefault();
}

void CancelAction(Widget w, XEvent*, String*, Cardinal*) {
    if (vControlSet* set = SetOf(w)) set->PressCancel();
}

// The action names in both tables must match those in RegisterControlActions, since Xt binds them
// by name. This table goes on the form, the next one on each text field.
const char* kKeyTranslations =
    "<Key>Return: vkit-default()\n"
    "<Key>KP_Enter: vkit-default()\n"
    "<Key>Escape: vkit-cancel()\n";
const char* kFieldTranslations =
    "<Key>Return: vkit-default()\n"
    "<Key>KP_Enter: vkit-default()\n"
    "<Key>Escape: vkit-cancel()\n"
    "<Key>Tab: vkit-next-field()\n"
    "<Btn1Down>: vkit-focus-field() select-start()\n";

// There may be no window manager: the kit moves the keyboard between text fields itself.
void FocusFieldAction(Widget w, XEvent*, String*, Cardinal*) {
    if (Widget shell = kit::ShellOf(w)) kit::FocusWidget(shell, w);
}

// Tab goes through the usable text fields of the set in list order and wraps round at the end.
// With no usable field the focus stays where it is.
void NextFieldAction(Widget w, XEvent*, String*, Cardinal*) {
    if (vControlSet* set = SetOf(w))
        if (Widget next = set->NextField(w)) kit::FocusWidget(kit::ShellOf(w), next);
}

std::string Name(const char* prefix, int id) { return prefix + std::to_string(id); }

// A widget class without a font resource leaves the variable null, and the kit's own font is then
// used for measuring.
XFontStruct* FontOf(Widget w) {
    XFontStruct* font = nullptr;
    XtVaGetValues(w, XtNfont, &font, nullptr);
    return font ? font : kit::UiFont(XtDisplay(w));
}

// Counts one character per byte, which fits the Latin-1 text that the kit draws.
int TextWidth(XFontStruct* font, const std::string& text) {
    return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

bool IsToggle(CmdType k) { return k == C_CheckBox || k == C_RadioButton; }

std::string Trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// The 4 stands when the widget has no such resource, because XtVaGetValues then leaves the
// variable as it was.
int DistanceOf(Widget form) {
    int d = 4;
    XtVaGetValues(form, XtNdefaultDistance, &d, nullptr);
    return d;
}

// Xaw draws an insensitive label, button or toggle through a 50 % stipple, which leaves the thin letters of
// the kit's font unreadable; the kit draws them in solid grey instead (the widget stays insensitive to input).
void SolidInsensitiveText(Widget w) {
    // The cast below reads the label class's private record, so any other class must be turned
    // away first.
    if (!XtIsSubclass(w, labelWidgetClass)) return;
    auto* lw = reinterpret_cast<LabelWidget>(w);
    XGCValues v{};
    v.foreground = kit::Colour(XtDisplay(w), kit::kInsensitiveGrey);
    v.background = lw->core.background_pixel;
    v.font = lw->label.font->fid;
    v.graphics_exposures = False;
    // XtGetGC hands out a shared, read-only GC. The colours must therefore be chosen here and not
    // altered afterwards, and the GC that is replaced goes back through XtReleaseGC, not XFreeGC.
    GC gc = XtGetGC(w, GCForeground | GCBackground | GCFont | GCGraphicsExposures, &v);
    if (lw->label.gray_GC) XtReleaseGC(w, lw->label.gray_GC);
    lw->label.gray_GC = gc;
}

// A label is as tall as a text field (whose border is 1), so that a column of labels and a column of fields
// beside it keep step row by row.
constexpr int kLabelPad = 4;

}  // namespace

namespace kit {
void RegisterControlActions(XtAppContext context) {
    static XtActionsRec actions[] = {
        {const_cast<char*>("vkit-default"), DefaultAction},
        {const_cast<char*>("vkit-cancel"), CancelAction},
        {const_cast<char*>("vkit-focus-field"), FocusFieldAction},
        {const_cast<char*>("vkit-next-field"), NextFieldAction},
    };
    XtAppAddActions(context, actions, XtNumber(actions));
}
}  // namespace kit

// The form is registered here so that key actions can find the set. flowRight lines up top-level
// controls that name no neighbour of their own from left to right; escapeCancels decides whether
// Escape sends the cancel command.
vControlSet::vControlSet(Widget form, vControlSink* sink, bool flowRight, bool escapeCancels)
    : form_(form), sink_(sink), flowRight_(flowRight), escapeCancels_(escapeCancels) {
    Roots()[form_] = this;
    XtOverrideTranslations(form_, kit::Translations(kKeyTranslations));
}

// Commands still waiting were queued with this object as their owner and hold a plain pointer to
// the sink, so they are withdrawn first. The form serves only as a map key here; the widgets are
// not destroyed.
vControlSet::~vControlSet() {
    if (theApp) theApp->CancelDeferred(this);
    Roots().erase(form_);
}

// Returns the index of the first control with the id, or -1. Ids have to be unique within a list:
// a second control with the same id can still be clicked, but not be reached by id.
int vControlSet::Find(int id) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].obj.id == id) return static_cast<int>(i);
    return -1;
}

Widget vControlSet::ParentWidget(int index) const {
    int p = controls_[index].parent;
    return p >= 0 ? controls_[p].widget : form_;
}

// Form constraints can only name siblings: a reference into another frame is taken to the ancestor of its
// target that shares the referencing control's frame.
int vControlSet::SiblingRef(int from, int targetId) const {
    // Example: a field at top level is placed right of label 5, which stands in frame 10. The walk
    // goes from the label to frame 10, whose parent is also the top level, and the field is placed
    // right of the frame. A target outside the field's own frame ends the walk at -1, meaning no
    // neighbour; so does a reference that leads back to the control itself.
    if (targetId == 0) return -1;
    int t = Find(targetId);
    while (t >= 0 && controls_[t].parent != controls_[from].parent) t = controls_[t].parent;
    return t == from ? -1 : t;
}

// A hidden control leaves no gap: whoever is placed against it takes its place.
int vControlSet::VisibleRef(int index, bool horizontal) const {
    int r = horizontal ? controls_[index].right : controls_[index].below;
    // Example: C is right of B and B is right of A; with B hidden, C is placed against A. The
    // counter ends the walk when hidden controls refer to each other in a ring.
    for (int guard = 0; r >= 0 && controls_[r].hidden && guard < 1000; ++guard)
        r = horizontal ? controls_[r].right : controls_[r].below;
    return r;
}

// Needs the complete list in one call, because controls_ must not grow or be reordered once
// widgets exist: callbacks and the parent, right and below fields all refer to controls by index.
void vControlSet::Build(const CommandObject* list) {
    controls_.clear();
    for (const CommandObject* o = list; o && o->kind != C_EndOfList; ++o) {
        Control c;
        c.obj = *o;
        c.text = o->title ? o->title : "";
        c.value = o->value;
        c.sensitive = (o->sensitive & 1) != 0;
        c.hidden = (o->attrs & CA_Hidden) != 0;
        controls_.push_back(std::move(c));
    }
    // Forward references are allowed, so references are resolved once every control is known.
    int previousTop = -1;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        Control& c = controls_[i];
        c.parent = c.obj.frame ? Find(c.obj.frame) : -1;
        // A frame id that names something other than a frame puts the control at top level, since
        // only a form widget can hold children here.
        if (c.parent >= 0 && controls_[c.parent].obj.kind != C_Frame) c.parent = -1;
    }
    // SiblingRef compares and climbs parents, also those of controls later in the list, so this
    // pass can start only when every parent is set.
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        Control& c = controls_[i];
        c.right = SiblingRef(i, c.obj.rightOf);
        c.below = SiblingRef(i, c.obj.below);
        if (c.parent < 0) {
            // previousTop is the last top-level control, whether or not it named its own place. In
            // a flowing bar A, B, C without references, B goes right of A and C right of B; the
            // first control gets -1 and stands at the left edge.
            if (flowRight_ && c.obj.rightOf == 0 && c.obj.below == 0) c.right = previousTop;
            previousTop = i;
        }
    }
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) Create(i);
    Layout();
}

void vControlSet::Create(int index) {
    // This reference stays valid across the recursive call below because creating widgets never
    // adds to controls_.
    Control& c = controls_[index];
    // A frame may already have been made for a child that stands before it in the list, so the
    // loop in Build can meet it a second time.
    if (c.widget) return;
    if (c.parent >= 0) Create(c.parent);
    Widget parent = ParentWidget(index);
    const std::string name = Name("c", c.obj.id);
    Arg args[8];
    Cardinal n = 0;
    // All four edges are chained to the top left, so controls keep their size and place when the
    // form grows. The widgets are created unmanaged, which lets Layout set their neighbours before
    // they appear.
    XtSetArg(args[n], XtNleft, XawChainLeft); ++n;
    XtSetArg(args[n], XtNright, XawChainLeft); ++n;
    XtSetArg(args[n], XtNtop, XawChainTop); ++n;
    XtSetArg(args[n], XtNbottom, XawChainTop); ++n;
    Display* dpy = XtDisplay(form_);
    auto client = [this, index](int item) {
        // Xt keeps the plain pointer while clientData_ owns the record. Each record is allocated
        // on its own, so its address stays the same when the vector grows.
        clientData_.push_back(std::make_unique<Client>(Client{this, index, item}));
        return static_cast<XtPointer>(clientData_.back().get());
    };
    // Meaningful only for C_Icon and C_IconButton. For other kinds itemList points to text or
    // entries, so the pointer must not be used outside those cases.
    vIcon* icon = static_cast<vIcon*>(c.obj.itemList);

    switch (c.obj.kind) {
    case C_Frame:
        c.widget = XtCreateWidget(name.c_str(), formWidgetClass, parent, args, n);
        // A frame whose every control is hidden is still realized: Xt refuses a window of size zero. Its rows
        // are as far apart as those around it, so that controls placed beside it keep step with them.
        XtVaSetValues(c.widget, XtNborderWidth, 1, XtNdefaultDistance, DistanceOf(parent), XtNwidth, 1, XtNheight,
                      1, nullptr);
        if (!Trimmed(c.text).empty() && !HeadedByLabel(index)) {
            c.caption = XtVaCreateManagedWidget((name + "cap").c_str(), labelWidgetClass, c.widget, XtNlabel,
                                                c.text.c_str(), XtNborderWidth, 0, XtNleft, XawChainLeft, XtNright,
                                                XawChainLeft, XtNtop, XawChainTop, XtNbottom, XawChainTop, nullptr);
        }
        break;
    case C_Label:
    case C_Text:
    case C_Icon: {
        if (c.obj.kind != C_Icon) {
            XtSetArg(args[n], XtNinternalHeight, kLabelPad);
            ++n;
        }
        c.widget = XtCreateWidget(name.c_str(), labelWidgetClass, parent, args, n);
        const int border = (c.obj.attrs & CA_Sunken) ? 1 : 0;
        XtVaSetValues(c.widget, XtNborderWidth, border, XtNjustify, XtJustifyLeft, XtNlabel, c.text.c_str(),
                      nullptr);
        if (c.obj.kind == C_Icon && icon) {
            XtVaSetValues(c.widget, XtNbitmap, icon->Get(dpy), nullptr);
        } else if (c.obj.kind == C_Text && c.obj.itemList) {
            // The item list is a sizing text: the field keeps that width whatever it shows later.
            Dimension margin = 0;
            XtVaGetValues(c.widget, XtNinternalWidth, &margin, nullptr);
            const int w = TextWidth(FontOf(c.widget), static_cast<const char*>(c.obj.itemList)) + 2 * margin;
            XtVaSetValues(c.widget, XtNwidth, w, XtNresize, False, nullptr);
        }
        break;
    }
    case C_Button:
    case C_IconButton:
        c.widget = XtCreateWidget(name.c_str(), commandWidgetClass, parent, args, n);
        XtVaSetValues(c.widget, XtNlabel, c.text.c_str(), nullptr);
        if (c.obj.kind == C_IconButton && icon) XtVaSetValues(c.widget, XtNbitmap, icon->Get(dpy), nullptr);
        if (c.obj.attrs & CA_DefaultButton) XtVaSetValues(c.widget, XtNborderWidth, 3, nullptr);
        XtAddCallback(c.widget, XtNcallback, &vControlSet::Activated, client(0));
        break;
    case C_CheckBox:
    case C_RadioButton:
        c.widget = XtCreateWidget(name.c_str(), toggleWidgetClass, parent, args, n);
        XtVaSetValues(c.widget, XtNlabel, c.text.c_str(), XtNborderWidth, 0, XtNjustify, XtJustifyLeft,
                      XtNleftMargin, kit::kMarkSize + 6, nullptr);
        // The mark on the left shows the state; the kit keeps the toggle's own state (drawn inverted, white on
        // black) off and works out the new value itself.
        XtOverrideTranslations(c.widget, kit::Translations("<Btn1Down>,<Btn1Up>: notify()"));
        // Reduced to 0 or 1 because SelectRadio compares the value with exactly those two.
        c.value = c.value ? 1 : 0;
        XtAddCallback(c.widget, XtNcallback, &vControlSet::Activated, client(0));
        break;
    case C_TextIn: {
        c.widget = kit::CreateTextField(name.c_str(), parent, args, n, c.text.c_str());
        // Without a size the field is 20 characters wide. The width is reckoned with the font's
        // widest character: 12 characters of 7 pixels give 12 * 7 + 10 = 94.
        const int chars = c.obj.size > 0 ? c.obj.size : 20;
        XFontStruct* font = FontOf(c.widget);
        const int h = font->ascent + font->descent + 6;
        XtVaSetValues(c.widget, XtNwidth, chars * font->max_bounds.width + 10, XtNheight, h, nullptr);
        XtOverrideTranslations(c.widget, kit::Translations(kFieldTranslations));
        break;
    }
    case C_ComboBox: {
        const std::string menuName = Name("c", c.obj.id) + "menu";
        c.widget = XtCreateWidget(name.c_str(), menuButtonWidgetClass, parent, args, n);
        XtVaSetValues(c.widget, XtNmenuName, menuName.c_str(), XtNjustify, XtJustifyLeft, nullptr);
        // The menu button looks up its popup by name when it is pressed, so this name and
        // XtNmenuName have to be the same string.
        c.menu = XtCreatePopupShell(menuName.c_str(), simpleMenuWidgetClass, c.widget, nullptr, 0);
        RebuildItems(index);
        // Fixed width from the longest first entry; later lists show in the same width.
        Dimension margin = 0;
        XtVaGetValues(c.widget, XtNinternalWidth, &margin, nullptr);
        // The lower limit keeps a combo with an empty list, or only very short entries, wide
        // enough to be realized and clicked.
        int w = 20;
        for (const std::string& s : c.items) w = std::max(w, TextWidth(FontOf(c.widget), s));
        XtVaSetValues(c.widget, XtNwidth, w + 2 * margin, XtNresize, False, nullptr);
        break;
    }
    case C_ProgressBar: {
        c.widget = XtCreateWidget(name.c_str(), simpleWidgetClass, parent, args, n);
        XFontStruct* font = kit::UiFont(dpy);
        // The title only sets the width of a bar, with 60 pixels as the least; DrawBar never shows
        // it.
        const int w = std::max(60, TextWidth(font, c.text));
        XtVaSetValues(c.widget, XtNwidth, w, XtNheight, font->ascent + font->descent + 8, XtNbackground,
                      WhitePixelOfScreen(XtScreen(form_)), nullptr);
        // The simple widget class draws no contents, so the bar has to be painted again on
        // exposure.
        XtAddEventHandler(c.widget, ExposureMask, False, &vControlSet::BarExpose, client(0));
        c.value = std::clamp(c.value, 0, 100);
        break;
    }
    case C_List: {
        c.widget = XtCreateWidget(name.c_str(), viewportWidgetClass, parent, args, n);
        XFontStruct* font = kit::UiFont(dpy);
        const int chars = c.obj.size > 0 ? c.obj.size : 40;
        XtVaSetValues(c.widget, XtNallowVert, True, XtNforceBars, True, XtNwidth,
                      chars * font->max_bounds.width + 20, XtNheight, 12 * (font->ascent + font->descent + 2),
                      nullptr);
        // For a list, widget is the scrolling viewport and menu the list inside it. Placing,
        // hiding and sensitivity go to the first; entries and highlight go to the second.
        c.menu = XtVaCreateManagedWidget("list", listWidgetClass, c.widget, XtNdefaultColumns, 1, XtNforceColumns,
                                         True, XtNverticalList, True, nullptr);
        XtAddCallback(c.menu, XtNcallback, &vControlSet::Activated, client(0));
        RebuildItems(index);
        break;
    }
    default:
        c.widget = XtCreateWidget(name.c_str(), labelWidgetClass, parent, args, n);
        break;
    }
    if (c.obj.tip && c.obj.kind != C_Frame && c.obj.kind != C_List)
        kit::SetToolTip(c.widget, c.obj.tip);
    SolidInsensitiveText(c.widget);
    // Brings the new widget in line with the record: marks, the combo's label, the dimmed icon and
    // the list highlight are set nowhere else during creation.
    ApplyState(index);
}

// The application heads a frame itself when the frame's first control is a label with the frame's own text:
// the caption would say the same twice.
bool vControlSet::HeadedByLabel(int frame) const {
    // The return inside the loop makes the frame's first child decide alone; a matching label
    // further down does not suppress the caption. Blanks at either end are ignored in the
    // comparison.
    for (const Control& c : controls_)
        if (c.parent == frame)
            return c.obj.kind == C_Label && c.obj.rightOf == 0 && c.obj.below == 0 &&
                   Trimmed(c.text) == Trimmed(controls_[frame].text);
    return false;
}

// A control placed right of a frame, against the same upper neighbour as the frame, starts level with the
// frame's first row rather than with its border (and caption): a column of fields beside a frame of labels
// then stands row by row beside them. The distance from the frame's top to that row, or -1 when the control
// is not placed so.
int vControlSet::FrameRowOffset(int index) const {
    const int f = VisibleRef(index, true);
    if (controls_[index].obj.kind == C_Frame || f < 0 || controls_[f].obj.kind != C_Frame) return -1;
    if (VisibleRef(index, false) != VisibleRef(f, false)) return -1;
    // Worked out as the form will place it (it lays out only once realized): the first row stands one
    // distance below the frame's top, or below its caption.
    Widget frame = controls_[f].widget;
    // Example with distance 4 and a frame border of 1: without a caption the first row starts 1 +
    // 4 = 5 pixels below the frame's top. With a borderless caption 17 pixels high it is 1 + 4 +
    // 17 + 4 = 26.
    const int d = DistanceOf(frame);
    int top = d;
    if (Widget caption = controls_[f].caption)
        top += kit::HeightOf(caption) + 2 * kit::BorderOf(caption) + d;
    return kit::BorderOf(frame) + top;
}

// Places every control afresh, so it can be called again whenever one is shown or hidden. Layout
// is held back on all forms until neighbours and managed state are set, which avoids a pass over
// half-changed constraints for each call. The forms are released in reverse list order, so a
// nested frame should stand after the frame that holds it.
void vControlSet::Layout() {
    std::vector<Widget> forms{form_};
    for (const Control& c : controls_)
        if (c.obj.kind == C_Frame) forms.push_back(c.widget);
    for (Widget f : forms) XawFormDoLayout(f, False);
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        Control& c = controls_[i];
        const int h = VisibleRef(i, true);
        const int v = VisibleRef(i, false);
        Widget fromVert = v >= 0 ? controls_[v].widget : nullptr;
        // A control in a frame with no visible upper neighbour goes below the caption; without a
        // caption this stays null and it stands at the frame's top.
        if (!fromVert && c.parent >= 0) fromVert = controls_[c.parent].caption;
        const int rowOffset = c.hidden ? -1 : FrameRowOffset(i);
        // Null neighbours are written as well, to clear those of an earlier layout. The row offset
        // comes on top of the normal distance: 4 + 5 = 9 beside a frame without a caption, and -1
        // counts as 0.
        XtVaSetValues(c.widget, XtNfromHoriz, h >= 0 ? controls_[h].widget : nullptr, XtNfromVert, fromVert,
                      XtNvertDistance, DistanceOf(ParentWidget(i)) + std::max(rowOffset, 0), nullptr);
    }
    for (Control& c : controls_) {
        if (c.hidden && XtIsManaged(c.widget)) XtUnmanageChild(c.widget);
        if (!c.hidden && !XtIsManaged(c.widget)) XtManageChild(c.widget);
    }
    // Inner frames first, so each outer form lays out around their final sizes.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) XawFormDoLayout(*it, True);
}

// Shows the record's value and sensitivity in the widget. It does not manage or unmanage, which is
// Layout's work, and does not set ordinary label text, which is ShowText's.
void vControlSet::ApplyState(int index) {
    Control& c = controls_[index];
    if (c.obj.kind == C_TextIn)
        kit::SetTextFieldSensitive(c.widget, c.sensitive);
    else
        XtSetSensitive(c.widget, c.sensitive);
    // Checked whichever control was disabled: disabling a frame also makes the fields in it
    // unusable.
    if (!c.sensitive) KeepFocusUsable();
    if (c.obj.kind == C_IconButton && c.obj.itemList) {
        vIcon* icon = static_cast<vIcon*>(c.obj.itemList);
        Display* dpy = XtDisplay(c.widget);
        XtVaSetValues(c.widget, XtNbitmap, c.sensitive ? icon->Get(dpy) : icon->Dimmed(dpy), nullptr);
    }
    if (IsToggle(c.obj.kind)) ApplyMark(index);
    if (c.obj.kind == C_ComboBox) ShowText(index);
    if (c.obj.kind == C_ProgressBar) DrawBar(index);
    if (c.obj.kind == C_List && c.menu && c.value >= 0 && c.value < static_cast<int>(c.items.size()))
        XawListHighlight(c.menu, c.value);
}

void vControlSet::ApplyMark(int index) {
    Control& c = controls_[index];
    const bool on = c.value != 0;
    Pixmap mark = c.obj.kind == C_RadioButton ? kit::RadioBitmap(on) : kit::CheckBitmap(on);
    XtVaSetValues(c.widget, XtNleftBitmap, mark, nullptr);
}

// Reads the entries again from itemList and copies their text. For a list, itemPtrs points into
// the strings of items, so the two must be rebuilt together and items must not be changed
// elsewhere.
void vControlSet::RebuildItems(int index) {
    Control& c = controls_[index];
    c.items.clear();
    for (const char* const* p = static_cast<const char* const*>(c.obj.itemList); p && *p; ++p) c.items.push_back(*p);
    if (c.obj.kind == C_ComboBox) {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(c.menu, XtNchildren, &children, XtNnumChildren, &count, nullptr);
        // Destroying a child can change the array that XtNchildren returned, so the loop runs over
        // a copy.
        std::vector<Widget> old(children, children + count);
        for (Widget w : old) XtDestroyWidget(w);
        for (size_t k = 0; k < c.items.size(); ++k) {
            Widget e = XtVaCreateManagedWidget(Name("i", static_cast<int>(k)).c_str(), smeBSBObjectClass, c.menu,
                                               XtNlabel, c.items[k].c_str(), nullptr);
            clientData_.push_back(std::make_unique<Client>(Client{this, index, static_cast<int>(k)}));
            XtAddCallback(e, XtNcallback, &vControlSet::ItemChosen, clientData_.back().get());
        }
    } else if (c.obj.kind == C_List) {
        // The list widget keeps the pointers: they stay valid until the next rebuild.
        static const char* empty[] = {"", nullptr};
        c.itemPtrs.clear();
        for (const std::string& s : c.items) c.itemPtrs.push_back(s.c_str());
        c.itemPtrs.push_back(nullptr);
        // The first 0 tells the widget to count entries up to the null pointer, the second to work
        // out the longest one itself. A list without entries shows one blank row.
        XawListChange(c.menu, c.items.empty() ? empty : c.itemPtrs.data(), 0, 0, True);
    }
    // A choice past the new end falls back to the first entry: value 5 with three entries becomes
    // 0. With no entries it is 0 too, so readers still have to check the range before using it as
    // an index.
    if (c.value >= static_cast<int>(c.items.size())) c.value = 0;
}

// A combo's label comes from the chosen entry, not from text; bars and lists have no text to show.
void vControlSet::ShowText(int index) {
    Control& c = controls_[index];
    switch (c.obj.kind) {
    case C_TextIn:
        kit::SetTextFieldValue(c.widget, c.text.c_str());
        break;
    case C_Frame:
        if (c.caption) XtVaSetValues(c.caption, XtNlabel, c.text.c_str(), nullptr);
        break;
    case C_ComboBox: {
        const bool inRange = c.value >= 0 && c.value < static_cast<int>(c.items.size());
        XtVaSetValues(c.widget, XtNlabel, inRange ? c.items[c.value].c_str() : "", nullptr);
        break;
    }
    case C_ProgressBar:
    case C_List:
        break;
    default:
        XtVaSetValues(c.widget, XtNlabel, c.text.c_str(), nullptr);
        break;
    }
}

// The group is made up of the radio buttons with the same parent frame; those at top level form
// one group together.
void vControlSet::SelectRadio(int index) {
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        Control& o = controls_[i];
        if (o.obj.kind != C_RadioButton || o.parent != controls_[index].parent) continue;
        const int want = i == index ? 1 : 0;
        if (o.value != want) {
            o.value = want;
            ApplyMark(i);
        }
    }
    // Callers have already set the chosen button's value to 1, so the loop sees no change there
    // and its mark must be drawn here.
    ApplyMark(index);
}

bool vControlSet::GetValue(int id, int& val) const {
    const int i = Find(id);
    if (i < 0) return false;
    val = controls_[i].value;
    return true;
}

// The program's way to change a control: nothing is sent to the sink. True means that the id
// exists, not that the value was accepted.
bool vControlSet::SetValue(int id, int val, ItemSetType how) {
    const int i = Find(id);
    if (i < 0) return false;
    Control& c = controls_[i];
    switch (how) {
    case Value:
    case Selected:
        if (c.obj.kind == C_RadioButton && val) {
            c.value = 1;
            SelectRadio(i);
        } else if (c.obj.kind == C_ComboBox || c.obj.kind == C_List) {
            // An index outside the entries is ignored and the old choice stays.
            if (val >= 0 && val < static_cast<int>(c.items.size())) c.value = val;
        } else if (c.obj.kind == C_ProgressBar) {
            c.value = std::clamp(val, 0, 100);
        } else {
            c.value = IsToggle(c.obj.kind) ? (val ? 1 : 0) : val;
        }
        ApplyState(i);
        break;
    case Sensitive:
        c.sensitive = val != 0;
        ApplyState(i);
        break;
    case Hidden:
        if (c.hidden != (val != 0)) {
            c.hidden = val != 0;
            Layout();
            if (c.hidden) KeepFocusUsable();
        }
        break;
    case ChangeList:
        if (c.obj.kind == C_ComboBox || c.obj.kind == C_List) {
            // Rereads the array itemList points to, which the program may have changed in place;
            // val is not used. The choice is kept if it still fits.
            RebuildItems(i);
            ApplyState(i);
        }
        break;
    }
    return true;
}

bool vControlSet::SetString(int id, const char* text) {
    const int i = Find(id);
    if (i < 0) return false;
    controls_[i].text = text ? text : "";
    ShowText(i);
    return true;
}

// The user edits a text field in its widget, so the record is brought up to date on each read; the
// cast allows that from a const method. The pointer lasts only until the control's text is next
// read or set. Null for an unknown id.
const char* vControlSet::Text(int id) const {
    const int i = Find(id);
    if (i < 0) return nullptr;
    const Control& c = controls_[i];
    if (c.obj.kind == C_TextIn) {
        const_cast<Control&>(c).text = kit::TextFieldValue(c.widget);
    }
    return c.text.c_str();
}

std::vector<std::string> vControlSet::Items(int id) const {
    const int i = Find(id);
    return i < 0 ? std::vector<std::string>{} : controls_[i].items;
}

int vControlSet::GetTextIn(int id, char* buf, int size) const {
    const char* text = Text(id);
    if (!text) return -1;
    if (!buf || size <= 0) return 0;
    // Cuts the text to leave room for the final zero: "report" with size 4 gives "rep" and the
    // result 3. An unknown id gives -1, an unusable buffer 0.
    const int len = std::min(static_cast<int>(std::strlen(text)), size - 1);
    std::memcpy(buf, text, len);
    buf[len] = '\0';
    return len;
}

bool vControlSet::SetItems(int id, const char* const* items) {
    const int i = Find(id);
    if (i < 0) return false;
    // Only the pointer is stored, so the array must stay alive as long as a later ChangeList may
    // read it again.
    controls_[i].obj.itemList = const_cast<char**>(items);
    return SetValue(id, controls_[i].value, ChangeList);
}

void vControlSet::SetMainMessage(const char* msg) {
    if (!msg) return;
    for (Control& c : controls_)
        if (c.obj.attrs & CA_MainMsg) {
            c.text = msg;
            ShowText(static_cast<int>(&c - controls_.data()));
        }
}

Widget vControlSet::WidgetOf(int id) const {
    const int i = Find(id);
    return i < 0 ? nullptr : controls_[i].widget;
}

Widget vControlSet::NextField(Widget current) const {
    std::vector<Widget> fields;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
        if (controls_[i].obj.kind == C_TextIn && Usable(i)) fields.push_back(controls_[i].widget);
    if (fields.empty()) return nullptr;
    auto it = std::find(fields.begin(), fields.end(), current);
    // Past the last field, or when current is not among the usable ones, the first field is next.
    // A single usable field is its own successor.
    return it == fields.end() || ++it == fields.end() ? fields.front() : *it;
}

Widget vControlSet::FocusTarget() const {
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
        if (controls_[i].obj.kind == C_TextIn && Usable(i)) return controls_[i].widget;
    // With no usable field the form takes the keyboard, where Return and Escape still work through
    // its own translations.
    return form_;
}

bool vControlSet::Usable(int index) const {
    for (int k = index; k >= 0; k = controls_[k].parent)
        if (!controls_[k].sensitive || controls_[k].hidden) return false;
    return true;
}

// Typing must never reach a field the user cannot see or use: the focus goes on to the next one that can
// take it (or to the form), and the caret with it.
void vControlSet::KeepFocusUsable() {
    Widget focused = kit::FocusedField(form_);
    if (!focused) return;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        if (controls_[i].widget != focused) continue;
        // FocusTarget starts again from the first usable field in list order, not from the one
        // after the field that was lost.
        if (!Usable(i)) kit::FocusWidget(kit::ShellOf(form_), FocusTarget());
        return;
    }
}

bool vControlSet::IsSensitive(int id) const {
    const int i = Find(id);
    return i >= 0 && controls_[i].sensitive;
}

bool vControlSet::IsHidden(int id) const {
    const int i = Find(id);
    return i >= 0 && controls_[i].hidden;
}

// A control counts as usable only when it and every frame around it are visible and sensitive.
bool vControlSet::Press(int id) {
    const int i = Find(id);
    if (i < 0 || !Usable(i)) return false;
    const Control& c = controls_[i];
    switch (c.obj.kind) {
    case C_Button:
    case C_IconButton:
        UserAction(i, 0);
        return true;
    case C_CheckBox:
        UserAction(i, c.value ? 0 : 1);
        return true;
    case C_RadioButton:
        UserAction(i, 1);
        return true;
    default:
        return false;
    }
}

bool vControlSet::Choose(int id, int val) {
    const int i = Find(id);
    if (i < 0 || !controls_[i].sensitive || controls_[i].hidden) return false;
    const CmdType k = controls_[i].obj.kind;
    // UserAction stores a list or combo index without checking it, so one that is out of range has
    // to be refused here.
    if ((k == C_ComboBox || k == C_List) && (val < 0 || val >= static_cast<int>(controls_[i].items.size())))
        return false;
    if (k != C_ComboBox && k != C_List && !IsToggle(k)) return false;
    UserAction(i, val);
    return true;
}

// The first control marked as default decides alone. If it is hidden or insensitive, Return does
// nothing, even if another one carries the mark.
bool vControlSet::PressDefault() {
    for (const Control& c : controls_)
        if (c.obj.attrs & CA_DefaultButton) return Press(c.obj.id);
    return false;
}

void vControlSet::PressCancel() {
    if (!escapeCancels_) return;
    vControlSink* sink = sink_;
    // Sends the cancel id whether or not the list has a control with it; the sink decides what
    // cancelling means.
    theApp->Defer(this, [sink] { sink->ControlCommand(M_Cancel, 0, C_Button); });
}

// Clicks, menu choices, Press and Choose all end here. The record is updated before the command is
// queued, so a handler that calls GetValue sees the new state.
void vControlSet::UserAction(int index, int val) {
    Control& c = controls_[index];
    switch (c.obj.kind) {
    case C_CheckBox:
        c.value = val ? 1 : 0;
        ApplyMark(index);
        val = c.value;
        break;
    case C_RadioButton:
        c.value = 1;
        SelectRadio(index);
        val = 1;
        break;
    case C_ComboBox:
    case C_List:
        c.value = val;
        ApplyState(index);
        break;
    default:
        break;
    }
    vControlSink* sink = sink_;
    const int id = c.obj.id;
    const CmdType kind = c.obj.kind;
    // The command is run later, not inside the widget's callback. It carries copies and uses
    // neither the set nor the record; this is passed only as the owner, by which the destructor
    // withdraws it.
    theApp->Defer(this, [sink, id, val, kind] { sink->ControlCommand(id, val, kind); });
}

void vControlSet::Activated(Widget, XtPointer client, XtPointer call) {
    auto* cl = static_cast<Client*>(client);
    Control& c = cl->set->controls_[cl->index];
    int val = 0;
    if (c.obj.kind == C_CheckBox) {
        // The new state is worked out from the record, because the toggle widget's own state is
        // not used.
        val = c.value ? 0 : 1;
    } else if (c.obj.kind == C_RadioButton) {
        // A second click on the chosen radio button leaves it chosen.
        val = 1;
    } else if (c.obj.kind == C_List) {
        val = static_cast<XawListReturnStruct*>(call)->list_index;
    }
    cl->set->UserAction(cl->index, val);
}

void vControlSet::ItemChosen(Widget, XtPointer client, XtPointer) {
    auto* cl = static_cast<Client*>(client);
    cl->set->UserAction(cl->index, cl->item);
}

void vControlSet::BarExpose(Widget, XtPointer client, XEvent* ev, Boolean*) {
    // Count tells how many exposures of the same series still follow. DrawBar repaints the whole
    // bar, so once at the last one is enough.
    if (ev->xexpose.count == 0) {
        auto* cl = static_cast<Client*>(client);
        cl->set->DrawBar(cl->index);
    }
}

void vControlSet::DrawBar(int index) {
    Control& c = controls_[index];
    // Before realization there is no window to draw in; the first exposure paints the value set
    // until then.
    if (!XtIsRealized(c.widget)) return;
    Display* dpy = XtDisplay(c.widget);
    Window win = XtWindow(c.widget);
    Dimension w = 0, h = 0;
    XtVaGetValues(c.widget, XtNwidth, &w, XtNheight, &h, nullptr);
    XFontStruct* font = kit::UiFont(dpy);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSetFont(dpy, gc, font->fid);
    XClearWindow(dpy, win);
    // Two pixels on each side are left for the outline. A bar 104 wide at 25 percent is filled
    // (104 - 4) * 25 / 100 = 25 pixels. Multiplying first keeps the integer division from losing
    // the fraction, and the value has been clamped to 0-100.
    const int filled = (w - 4) * c.value / 100;
    XSetForeground(dpy, gc, kit::Colour(dpy, 0x3050C0));
    XFillRectangle(dpy, win, gc, 2, 2, filled, h - 4);
    XSetForeground(dpy, gc, BlackPixelOfScreen(XtScreen(c.widget)));
    XDrawRectangle(dpy, win, gc, 1, 1, w - 3, h - 3);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d %%", c.value);
    const int tw = XTextWidth(font, percent, static_cast<int>(std::strlen(percent)));
    // The y position is the baseline that centres the text: height 24, ascent 11 and descent 3
    // give (24 + 11 - 3) / 2 = 16, so the letters reach from 5 to 19.
    XDrawString(dpy, win, gc, (w - tw) / 2, (h + font->ascent - font->descent) / 2, percent,
                static_cast<int>(std::strlen(percent)));
    XFreeGC(dpy, gc);
    // Sends the drawing out at once, so progress shows even while the program works without
    // returning to its event loop.
    XFlush(dpy);
}

void vControlSet::Dump(std::string& out) const {
    for (const Control& c : controls_) {
        char line[160];
        std::snprintf(line, sizeof line, "  control kind=%d id=%d name=c%d geom=%s sensitive=%d hidden=%d value=%d",
                      c.obj.kind, c.obj.id, c.obj.id, kit::Geometry(c.widget).c_str(), c.sensitive ? 1 : 0,
                      c.hidden ? 1 : 0, c.value);
        out += line;
        // Where the command list placed it (ids, 0 = none), so a test can pair fields with their labels.
        std::snprintf(line, sizeof line, " in=%d right=%d below=%d", c.obj.frame, c.obj.rightOf, c.obj.below);
        out += line;
        if (c.obj.kind == C_Frame) out += " caption=" + kit::Geometry(c.caption);
        // Where typing goes: the one field that shows its caret.
        if (c.obj.kind == C_TextIn) out += std::string(" caret=") + (kit::ShowsCaret(c.widget) ? "1" : "0");
        // Texts can be of any length and are added to the string directly, outside the fixed line
        // buffer. Text also fetches what the user has typed into a field so far.
        out += " text=" + kit::Quote(Text(c.obj.id));
        if (c.obj.kind == C_ComboBox) {
            const bool inRange = c.value >= 0 && c.value < static_cast<int>(c.items.size());
            out += " shown=" + kit::Quote(inRange ? c.items[c.value] : "");
            // While its list is open, where it is and how many entries share its height (for xdotool).
            if (c.menu && XtIsRealized(c.menu))
                out += " popup=" + kit::Geometry(c.menu) + " entries=" + std::to_string(c.items.size());
        }
        out += "\n";
    }
}
