/*
 * Builds a window's command bar from a list of controls and its status bar from a list of text
 * fields. Attach creates the widgets inside the window, Detach forgets them, and the setters check
 * which state the pane is in before touching a widget. A command from a control runs through Sink
 * to the window the pane is attached to. The setters return false for an id the pane cannot serve.
 */
#include "vkit/vcmdpane.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>

#include <cstdio>

#include "controls.h"
#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vwindow.h"

class vCommandPane::Sink : public vControlSink {
public:
    explicit Sink(vCommandPane* pane) : pane_(pane) {}
    void ControlCommand(int id, int val, CmdType type) override {
        // A command that arrives while the pane has no window is dropped.
        if (pane_->window_) pane_->window_->WindowCommand(id, val, type);
    }

private:
    vCommandPane* pane_;
};

vCommandPane::vCommandPane(const CommandObject* list)
    : vPane(P_Commands), list_(list), sink_(std::make_unique<Sink>(this)) {}

vCommandPane::~vCommandPane() {
    // The controls were given a raw pointer to sink_, so they go first, while it still exists.
    controls_.reset();
    if (window_) window_->RemovePane(this);
}

void vCommandPane::Attach(vWindow* win, Widget parent) {
    window_ = win;
    widget_ = XtVaCreateManagedWidget("toolbar", formWidgetClass, parent, XtNborderWidth, 0, XtNdefaultDistance, 2,
                                      nullptr);
    controls_ = std::make_unique<vControlSet>(widget_, sink_.get(), true, false);
    controls_->Build(list_);
}

void vCommandPane::Detach() {
    controls_.reset();
    vPane::Detach();
}

bool vCommandPane::SetPaneValue(int id, int val, ItemSetType how) {
    return controls_ && controls_->SetValue(id, val, how);
}

bool vCommandPane::SetPaneString(int id, const char* text) { return controls_ && controls_->SetString(id, text); }

bool vCommandPane::GetPaneValue(int id, int& val) const { return controls_ && controls_->GetValue(id, val); }

bool vCommandPane::GetPaneTextIn(int id, char* buf, int size, int& len) const {
    // Checking the id first keeps "no such control" apart from an empty text; on false, len is
    // left untouched.
    if (!controls_ || !controls_->Has(id)) return false;
    len = controls_->GetTextIn(id, buf, size);
    return true;
}

void vCommandPane::Dump(std::string& out) const {
    out += "  pane commands geom=" + kit::Geometry(widget_) + "\n";
    if (controls_) controls_->Dump(out);
}

vStatusPane::vStatusPane(const vStatus* fields) : vPane(P_Status) {
    // The list ends at the first entry with a null label, and a null list gives a bar without
    // fields.
    for (const vStatus* f = fields; f && f->label; ++f) fields_.push_back(Field{*f, f->label, nullptr});
}

vStatusPane::~vStatusPane() {
    if (window_) window_->RemovePane(this);
}

void vStatusPane::Attach(vWindow* win, Widget parent) {
    window_ = win;
    widget_ = XtVaCreateManagedWidget("statusbar", boxWidgetClass, parent, XtNorientation, XtorientHorizontal,
                                      XtNborderWidth, 0, XtNhSpace, 2, XtNvSpace, 2, nullptr);
    for (Field& f : fields_) {
        const std::string name = "s" + std::to_string(f.def.id);
        f.widget = XtVaCreateManagedWidget(name.c_str(), labelWidgetClass, widget_, XtNlabel, f.text.c_str(),
                                           XtNborderWidth, (f.def.attrs & CA_Sunken) ? 1 : 0, XtNjustify,
                                           XtJustifyLeft, nullptr);
        // A positive width is fixed: with resize off, the label keeps it when its text changes.
        // Otherwise the label sizes itself to the text.
        if (f.def.width > 0) XtVaSetValues(f.widget, XtNwidth, f.def.width, XtNresize, False, nullptr);
        // Just the lowest bit counts, so 1 enables the field and 2 does not.
        XtSetSensitive(f.widget, (f.def.sensitive & 1) != 0);
    }
}

void vStatusPane::Detach() {
    // The texts stay in fields_, so a later Attach shows the latest ones again.
    for (Field& f : fields_) f.widget = nullptr;
    vPane::Detach();
}

bool vStatusPane::SetPaneString(int id, const char* text) {
    bool found = false;
    for (Field& f : fields_)
        if (f.def.id == id) {
            // The text is stored even without a widget, and Attach uses it when it creates the
            // label. Null clears the field.
            f.text = text ? text : "";
            if (f.widget) XtVaSetValues(f.widget, XtNlabel, f.text.c_str(), nullptr);
            found = true;
        }
    return found;
}

bool vStatusPane::SetPaneValue(int id, int val, ItemSetType how) {
    bool found = false;
    for (Field& f : fields_)
        if (f.def.id == id && how == Sensitive) {
            if (f.widget) XtSetSensitive(f.widget, val != 0);
            found = true;
        }
    return found;
}

std::string vStatusPane::Text(int id) const {
    for (const Field& f : fields_)
        if (f.def.id == id) return f.text;
    return {};
}

void vStatusPane::Dump(std::string& out) const {
    for (const Field& f : fields_) {
        char line[96];
        // The buffer holds only the two numbers and fixed words, at most 47 characters with 32-bit
        // ids; the text is appended outside it and may have any length.
        std::snprintf(line, sizeof line, "  status id=%d name=s%d geom=", f.def.id, f.def.id);
        out += line + kit::Geometry(f.widget) + " text=" + kit::Quote(f.text) + "\n";
    }
}
