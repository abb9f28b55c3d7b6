// Stand-in taskbar: owns a window of the class named on its command line, so that sharemap finds it as
// the shell's process and ends it. Runs until it is ended.
#include <windows.h>

#include "lablog.h"

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmdline, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = inst;
  wc.lpszClassName = cmdline;
  if (!RegisterClassA(&wc)) return 2;
  if (!CreateWindowA(cmdline, "tray", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr)) return 3;
  LabLog("tray " + std::to_string(GetCurrentProcessId()));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 1;  // never reached in the tests: only TerminateProcess ends it
}
