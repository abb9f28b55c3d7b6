#include "tooltip.h"

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
// This header declares its functions without C linkage of its own.
extern "C" {
#include <X11/Xaw/Tip.h>
}

namespace {

// The Athena widgets share one tip per screen, which remembers the control the pointer entered last and arms
// a timer to ask that control for its text; a control's own destruction tells the tip nothing. A dialog
// deleted while the pointer rests on one of its controls would leave the timer to read the freed control, or
// the tip on the screen. So the tip lets go of the control before the control is freed.
void ForgetTip(Widget w, XtPointer, XtPointer) {
    Widget top = w;
    while (XtParent(top)) top = XtParent(top);
    // When the application shell goes, the shared tip goes with it, timer and all.
    if (!top->core.being_destroyed) XawTipDisable(w);
}

}  // namespace

namespace kit {

void SetToolTip(Widget w, const char* tip) {
    XtVaSetValues(w, XtNtip, tip, nullptr);
    XtAddCallback(w, XtNdestroyCallback, &ForgetTip, nullptr);
}

}  // namespace kit
