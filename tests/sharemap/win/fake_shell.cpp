// Stand-in shell program: records that it was started and how it was asked to show itself, then ends.
#include <windows.h>

#include "lablog.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  GetStartupInfoA(&si);
  int flag = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : show;
  LabLog("shell " + std::to_string(flag));
  return 0;
}
