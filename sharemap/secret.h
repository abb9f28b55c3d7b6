#pragma once
// A password in memory, for the short time it is needed; wiped when it goes out of scope.
#include <string>
#include <vector>

class Secret {
 public:
  Secret() = default;
  ~Secret();
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  // Turns a stored password (a data-protection blob of the user, as hex) back into text in the ANSI code
  // page. Empty or unreadable input gives an absent secret.
  static void Unprotect(const std::string& hex, Secret& out);

  // Null when absent: the network then takes the logged-on user's password.
  const char* get() const { return present_ ? text_.data() : nullptr; }

 private:
  void Wipe();
  std::vector<char> text_;
  bool present_ = false;
};
