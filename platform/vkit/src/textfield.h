// Single-line text fields (Athena AsciiText), kept apart: the Athena text headers clash with the kit's names.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

namespace kit {
Widget CreateTextField(const char* name, Widget parent, ArgList args, Cardinal count, const char* text);
std::string TextFieldValue(Widget field);
void SetTextFieldValue(Widget field, const char* text);
}  // namespace kit
