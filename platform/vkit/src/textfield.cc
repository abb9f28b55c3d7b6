#include "textfield.h"

#include <X11/StringDefs.h>
#include <X11/IntrinsicP.h>  // before the private header of the text class
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/TextP.h>

#include <map>

#include "fonts.h"
#include "kitinternal.h"

namespace kit {
namespace {

// What a field looks like while sensitive, to go back to.
struct Look {
    Pixel background, foreground;
};

std::map<Widget, Look>& Looks() {
    static auto* looks = new std::map<Widget, Look>;
    return *looks;
}

// Per shell, the text field that has its keyboard focus.
std::map<Widget, Widget>& Focus() {
    static auto* focus = new std::map<Widget, Widget>;
    return *focus;
}

void ShowCaret(Widget field, bool on) {
    if (ShowsCaret(field) != on) XtVaSetValues(field, XtNdisplayCaret, on ? True : False, nullptr);
}

// Athena keeps a record of each selection a field took ("salted away" with its atoms) until another owner takes
// it; destroying the field frees none of them. The field gives its selections up and frees those records when it
// goes, leaving empty lists for the widget's own destroy method and any late call of Xt.
void FreeSalts(XawTextSelectionSalt*& list) {
    while (XawTextSelectionSalt* salt = list) {
        list = salt->next;
        XtFree(reinterpret_cast<char*>(salt->s.selections));
        XtFree(salt->contents);
        XtFree(reinterpret_cast<char*>(salt));
    }
}

void FieldDestroyed(Widget w, XtPointer, XtPointer) {
    XawTextUnsetSelection(w);
    TextWidget text = reinterpret_cast<TextWidget>(w);
    FreeSalts(text->text.salt);
    FreeSalts(text->text.salt2);
    Looks().erase(w);
    for (auto it = Focus().begin(); it != Focus().end();) it = it->second == w ? Focus().erase(it) : std::next(it);
}

}  // namespace

Widget CreateTextField(const char* name, Widget parent, ArgList args, Cardinal count, const char* text) {
    Widget w = XtCreateWidget(name, asciiTextWidgetClass, parent, args, count);
    XtVaSetValues(w, XtNeditType, XawtextEdit, XtNstring, text, XtNdisplayCaret, False, nullptr);
    Look look{};
    XtVaGetValues(w, XtNbackground, &look.background, XtNforeground, &look.foreground, nullptr);
    Looks()[w] = look;
    XtAddCallback(w, XtNdestroyCallback, FieldDestroyed, nullptr);
    return w;
}

bool IsTextField(Widget w) { return w && Looks().count(w) != 0; }

std::string TextFieldValue(Widget field) {
    String s = nullptr;
    XtVaGetValues(field, XtNstring, &s, nullptr);
    return s ? s : "";
}

void SetTextFieldValue(Widget field, const char* text) {
    XtVaSetValues(field, XtNstring, text, nullptr);
    // Typing goes on after the text.
    XawTextSetInsertionPoint(field, static_cast<XawTextPosition>(std::string(text ? text : "").size()));
}

void SetTextFieldSensitive(Widget field, bool sensitive) {
    auto it = Looks().find(field);
    XtSetSensitive(field, sensitive);
    if (it == Looks().end()) return;
    Pixel background = it->second.background, foreground = it->second.foreground;
    if (!sensitive) {
        XtVaGetValues(XtParent(field), XtNbackground, &background, nullptr);
        foreground = Colour(XtDisplay(field), kInsensitiveGrey);
    }
    XtVaSetValues(field, XtNbackground, background, XtNforeground, foreground, nullptr);
    ShowCaret(field, sensitive && FocusedField(field) == field);
    if (XtIsRealized(field)) XClearArea(XtDisplay(field), XtWindow(field), 0, 0, 0, 0, True);
}

Widget FocusedField(Widget w) {
    auto it = Focus().find(ShellOf(w));
    return it == Focus().end() ? nullptr : it->second;
}

void FocusWidget(Widget shell, Widget target) {
    Widget& focused = Focus()[shell];
    if (focused && focused != target) ShowCaret(focused, false);
    XtSetKeyboardFocus(shell, target);
    focused = IsTextField(target) ? target : nullptr;
    if (focused) ShowCaret(focused, XtIsSensitive(focused) != False);
}

bool ShowsCaret(Widget field) {
    Boolean shown = False;
    XtVaGetValues(field, XtNdisplayCaret, &shown, nullptr);
    return shown != False;
}

}  // namespace kit
