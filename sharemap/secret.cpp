#include "secret.h"

#include <windows.h>
#include <dpapi.h>

namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool FromHex(const std::wstring& hex, std::vector<BYTE>& bytes) {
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
  if (!text_.empty()) SecureZeroMemory(text_.data(), text_.size() * sizeof(wchar_t));
  text_.clear();
  present_ = false;
}

Secret::State Secret::Unprotect(const std::wstring& hex, Secret& out) {
  out.Wipe();
  if (hex.empty()) return State::Absent;
  std::vector<BYTE> blob;
  if (!FromHex(hex, blob)) return State::NotProtected;
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
  DATA_BLOB plain{0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
    return State::Unreadable;

  // The stored text is UTF-16 (what PowerShell's secure strings hold), which the wide network calls take
  // as it is: no code page in between to turn characters it lacks into "?".
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(plain.pbData);
  size_t wlen = plain.cbData / sizeof(wchar_t);
  out.text_.reserve(wlen + 1);  // one buffer, so no copy of the password is left behind unwiped
  out.text_.assign(wide, wide + wlen);
  out.text_.push_back(L'\0');
  out.present_ = true;
  SecureZeroMemory(plain.pbData, plain.cbData);
  LocalFree(plain.pbData);
  return State::Usable;
}
