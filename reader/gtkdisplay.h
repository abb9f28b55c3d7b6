// Two GTK settings the reader needs that wxWidgets has no call for.
#pragma once

// Pushes what was drawn outside a paint to the X server now, so it shows even while the GUI thread sleeps.
void FlushDisplay();

// Stops GTK's hover and focus animations: each one repaints the canvases, and every paint with curves pauses.
void SwitchOffAnimations();
