// Screenshots of the test display, for pixel checks and for a person to look at afterwards.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>

// Saves the screen area `rect` as PNG under `path` and returns it as an image (empty when that failed).
wxImage Screenshot(const wxRect& rect, const std::string& path);

// Clicks the middle of `rect` (screen coordinates) with the real pointer.
bool ClickAt(const wxRect& rect);
