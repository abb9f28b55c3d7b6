// Test tool: protects the password read from standard input for the current user, the way an
// administrator's PowerShell does it (UTF-16 text, no extra entropy), and prints the blob as hex.
#include <windows.h>
#include <dpapi.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  std::string line;
  std::getline(std::cin, line);
  std::wstring wide(line.begin(), line.end());
  DATA_BLOB in{static_cast<DWORD>(wide.size() * sizeof(wchar_t)), reinterpret_cast<BYTE*>(wide.data())};
  DATA_BLOB out{0, nullptr};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return 1;
  for (DWORD i = 0; i < out.cbData; ++i) std::printf("%02x", out.pbData[i]);
  std::printf("\n");
  LocalFree(out.pbData);
  return 0;
}
