/*
 * Ends the process behind the taskbar window, pauses a fixed four seconds and launches the shell
 * program. Pause and launch follow even when no taskbar is found or its process cannot be opened.
 */
#include "shell_restart.h"

#include <windows.h>
#include <shellapi.h>

namespace {
constexpr DWORD kWaitAfterShellEndMs = 4000;
}

void RestartShell(const Settings& settings) {
  if (HWND taskbar = FindWindowW(settings.taskbarClass.c_str(), nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(taskbar, &pid);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
  }
  Sleep(kWaitAfterShellEndMs);
  ShellExecuteW(nullptr, nullptr, settings.shellProgram.c_str(), nullptr, nullptr, SW_HIDE);
}
