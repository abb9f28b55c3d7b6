#pragma once
// Event log shared by the Windows test helpers: one line per event, appended to the file named by the
// environment variable LAB_WIN_LOG, each line led by the system's millisecond tick so that the test can
// order events of several processes and measure the gaps between them.
#include <windows.h>

#include <cstdio>
#include <string>

inline void LabLog(const std::string& text) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("LAB_WIN_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%llu ", static_cast<unsigned long long>(GetTickCount64()));
  std::string line = stamp + text + "\n";
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
}

inline std::string LabText(const char* s) { return s ? std::string("\"") + s + "\"" : std::string("-"); }

// Wide text as UTF-8, the log's character set.
inline std::string LabUtf8(const wchar_t* s) {
  int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

inline std::string LabText(const wchar_t* s) { return s ? LabText(LabUtf8(s).c_str()) : std::string("-"); }
