// Saves what a shown window looks like on the test display to build/test-output/<name>.png.
#pragma once

#include <string>

class wxWindow;

// Lets the window paint first. Returns the file written, or an empty string on failure.
std::string SaveScreenshot(wxWindow* window, const std::string& name);

// Colour of one pixel of the test display as "RRGGBB", read by another X client as a user sees it.
std::string ScreenPixel(int x, int y);
