#include "textfield.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>

namespace kit {
namespace {

// Athena keeps a record of the text a field has selected until the selection is given up, which destroying the
// field does not do: a field goes only after it let go of its selection.
void LetGoOfSelection(Widget w, XtPointer, XtPointer) { XawTextUnsetSelection(w); }

}  // namespace

Widget CreateTextField(const char* name, Widget parent, ArgList args, Cardinal count, const char* text) {
    Widget w = XtCreateWidget(name, asciiTextWidgetClass, parent, args, count);
    XtVaSetValues(w, XtNeditType, XawtextEdit, XtNstring, text, nullptr);
    XtAddCallback(w, XtNdestroyCallback, LetGoOfSelection, nullptr);
    return w;
}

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

}  // namespace kit
