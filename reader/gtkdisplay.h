// GTK settings the reader needs that wxWidgets has no call for.
#pragma once

// Pushes what was drawn outside a paint to the X server now, so it shows even while the GUI thread is busy
// (a tick waiting for the board's answers).
void FlushDisplay();

// Stops GTK's hover and focus animations: each one repaints the canvases, and every paint with curves starts
// the status light's blink afresh.
void SwitchOffAnimations();

// A list far lower than its scroll bars need (the recorder's lists are 22 pixels high): GTK would give the
// bars a negative height and complain on standard error at every layout. The list keeps scrolling by wheel
// and keys, without bars. `handle` is the list's native widget (wxWindow::GetHandle).
void ScrollWithoutBars(void* handle);
