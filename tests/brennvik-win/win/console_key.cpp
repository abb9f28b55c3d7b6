// Test tool: presses a key in the console of a running program (found by its file name), as a user at
// that console would. Wine's console does not pass on what is written to its terminal, so the key goes
// straight into the console's input.
//
// On a loaded machine one of the steps (finding the process, joining its console, opening its input)
// can fail for a moment, so the whole press is tried again for a while; the last failure is printed on
// standard output, which the test shows when the key never arrives.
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

// One attempt; on failure names the step that failed.
const char* PressOnce(const char* exeName, char key) {
  DWORD pid = FindProcess(exeName);
  if (pid == 0) return "process not found";
  FreeConsole();
  if (!AttachConsole(pid)) return "AttachConsole";
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return "CreateFile CONIN$";
  INPUT_RECORD press[2]{};
  for (int i = 0; i < 2; ++i) {
    press[i].EventType = KEY_EVENT;
    press[i].Event.KeyEvent.bKeyDown = i == 0;
    press[i].Event.KeyEvent.wRepeatCount = 1;
    press[i].Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(VkKeyScanA(key) & 0xFF);
    press[i].Event.KeyEvent.uChar.AsciiChar = key;
  }
  DWORD written = 0;
  BOOL ok = WriteConsoleInputA(in, press, 2, &written);
  DWORD error = GetLastError();
  CloseHandle(in);
  SetLastError(error);
  return ok && written == 2 ? nullptr : "WriteConsoleInput";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: conkey PROGRAM.exe KEY\n");
    return 2;
  }
  const DWORD kPatienceMs = 30000;
  DWORD start = GetTickCount();
  for (int attempt = 1;; ++attempt) {
    const char* failed = PressOnce(argv[1], argv[2][0]);
    if (!failed) return 0;
    DWORD error = GetLastError();
    if (GetTickCount() - start > kPatienceMs) {
      std::printf("conkey: %s failed (error %lu) after %d attempts\n", failed, static_cast<unsigned long>(error),
                  attempt);
      return 1;
    }
    Sleep(250);
  }
}
