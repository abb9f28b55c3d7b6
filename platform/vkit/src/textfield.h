// Single-line text fields (Athena AsciiText), kept apart: the Athena text headers clash with the kit's names.
// A field shows its caret only while it holds the keyboard focus of its shell, so the one field that takes
// what is typed is the one with a caret; an insensitive field is drawn as such (grey on the dialog's
// background, no caret) and never keeps the focus.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

namespace kit {
Widget CreateTextField(const char* name, Widget parent, ArgList args, Cardinal count, const char* text);
std::string TextFieldValue(Widget field);
void SetTextFieldValue(Widget field, const char* text);
bool IsTextField(Widget w);
void SetTextFieldSensitive(Widget field, bool sensitive);
// Gives `target` (a text field, or any other widget of the shell) the shell's keyboard focus and moves the
// caret with it.
void FocusWidget(Widget shell, Widget target);
// The text field that holds the keyboard focus of w's shell, or null.
Widget FocusedField(Widget w);
// Whether the field shows its caret.
bool ShowsCaret(Widget field);
}  // namespace kit
