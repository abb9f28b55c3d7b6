// Test tool: protects the password read from standard input (UTF-8) for the current user, the way an
// administrator's PowerShell does it (UTF-16 text, no extra entropy), and prints the blob as hex.
// "smprotect --foreign" makes a blob that this user cannot unprotect without knowing more, as one made for
// another user or on another PC.
#include <windows.h>
#include <dpapi.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  bool foreign = argc > 1 && std::strcmp(argv[1], "--foreign") == 0;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::wstring wide(line.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                              static_cast<int>(wide.size()));
  if (n < 0) return 1;
  wide.resize(static_cast<size_t>(n));
  DATA_BLOB in{static_cast<DWORD>(wide.size() * sizeof(wchar_t)), reinterpret_cast<BYTE*>(wide.data())};
  char otherKey[] = "another user on another PC";
  DATA_BLOB entropy{sizeof otherKey, reinterpret_cast<BYTE*>(otherKey)};
  DATA_BLOB out{0, nullptr};
  if (!CryptProtectData(&in, nullptr, foreign ? &entropy : nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out))
    return 1;
  for (DWORD i = 0; i < out.cbData; ++i) std::printf("%02x", out.pbData[i]);
  std::printf("\n");
  LocalFree(out.pbData);
  return 0;
}
