/*
 * Reads the test display by running `import` on the root window, so the results show what is
 * really on the screen, including anything that covers the window.
 */
#include "gui_screenshot.h"

#include "test_shell.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

std::string SaveScreenshot(wxWindow* window, const std::string& name) {
  // Twenty rounds of events and 20 ms sleeps give the window about 400 ms to paint. Yield(true)
  // returns quietly when a yield is already under way.
  for (int i = 0; i < 20; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(20);
  }
  const wxRect r = window->GetScreenRect();
  const std::string dir = std::string(LAB_BUILD_DIR) + "/test-output";
  const std::string file = dir + "/" + name + ".png";
  // && skips the grab when the folder cannot be made, so either failure gives a non-zero status.
  const std::string command = "mkdir -p '" + dir + "' && import -window root -crop " + std::to_string(r.width) + "x" +
                              std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                              " '" + file + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  std::printf("screenshot: %s\n", file.c_str());
  return file;
}

std::string ScreenPixel(int x, int y) {
  const std::string command = "import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                              " -depth 8 -format '%[hex:p{0,0}]' info:- 2>/dev/null";
  return CommandOutput(command);
}
