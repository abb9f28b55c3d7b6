#pragma once
// FNV-1a, 64 bits, as hex: lets a test tell which password was used without the password being written.
// The Linux test driver includes this header too.
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string PasswordDigest(const std::string& password) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : password) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}
