// Tool tips of the Athena widgets, taken back when their widget goes.
#pragma once
#include <X11/Intrinsic.h>

namespace kit {

// Gives a control its tool tip.
void SetToolTip(Widget w, const char* tip);

}  // namespace kit
