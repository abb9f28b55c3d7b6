#include "secret.h"

#include <windows.h>
#include <dpapi.h>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FromHex(const std::string& hex, std::vector<BYTE>& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.resize(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<BYTE>(hi << 4 | lo);
  }
  return !bytes.empty();
}

}  // namespace

Secret::~Secret() { Wipe(); }

void Secret::Wipe() {
  if (!text_.empty()) SecureZeroMemory(text_.data(), text_.size());
  text_.clear();
  present_ = false;
}

void Secret::Unprotect(const std::string& hex, Secret& out) {
  out.Wipe();
  std::vector<BYTE> blob;
  if (!FromHex(hex, blob)) return;
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
  DATA_BLOB plain{0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain)) return;

  // The stored text is UTF-16 (what PowerShell's secure strings hold); the network call wants ANSI.
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(plain.pbData);
  int wlen = static_cast<int>(plain.cbData / sizeof(wchar_t));
  int len = WideCharToMultiByte(CP_ACP, 0, wide, wlen, nullptr, 0, nullptr, nullptr);
  if (wlen == 0 || len > 0) {
    out.text_.assign(static_cast<size_t>(len) + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, wlen, out.text_.data(), len, nullptr, nullptr);
    out.present_ = true;
  }
  SecureZeroMemory(plain.pbData, plain.cbData);
  LocalFree(plain.pbData);
}
