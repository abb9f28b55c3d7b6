#include "textfield.h"

#include <X11/StringDefs.h>
#include <X11/IntrinsicP.h>  // before the private header of the text class
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/TextP.h>

namespace kit {
namespace {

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

void LetGoOfSelection(Widget w, XtPointer, XtPointer) {
    XawTextUnsetSelection(w);
    TextWidget text = reinterpret_cast<TextWidget>(w);
    FreeSalts(text->text.salt);
    FreeSalts(text->text.salt2);
}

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
