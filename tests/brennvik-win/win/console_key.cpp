// Test tool: presses a key in the console of a running program (found by its file name), as a user at
// that console would. Wine's console does not pass on what is written to its terminal, so the key goes
// straight into the console's input.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

namespace {

DWORD FindProcess(const char* exeName) {
  DWORD pid = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry))
    if (_stricmp(entry.szExeFile, exeName) == 0) pid = entry.th32ProcessID;
  CloseHandle(snap);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: conkey PROGRAM.exe KEY\n");
    return 2;
  }
  DWORD pid = FindProcess(argv[1]);
  FreeConsole();
  if (pid == 0 || !AttachConsole(pid)) return 1;
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return 1;
  char key = argv[2][0];
  INPUT_RECORD press[2]{};
  for (int i = 0; i < 2; ++i) {
    press[i].EventType = KEY_EVENT;
    press[i].Event.KeyEvent.bKeyDown = i == 0;
    press[i].Event.KeyEvent.wRepeatCount = 1;
    press[i].Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(VkKeyScanA(key) & 0xFF);
    press[i].Event.KeyEvent.uChar.AsciiChar = key;
  }
  DWORD written = 0;
  return WriteConsoleInputA(in, press, 2, &written) && written == 2 ? 0 : 1;
}
