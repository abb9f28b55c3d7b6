#pragma once
// A password in memory, for the short time it is needed; wiped when it goes out of scope.
#include <string>
#include <vector>

class Secret {
 public:
  // What became of a stored password.
  enum class State {
    Absent,        // nothing stored: the network takes the logged-on user's password
    Usable,        // turned back into text
    NotProtected,  // not a protected blob (written in the clear, or cut): not used
    Unreadable,    // a blob this user cannot unprotect on this PC (made for another user or PC, or damaged)
  };

  Secret() = default;
  ~Secret();
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  // Turns a stored password (a data-protection blob of the user, as hex) back into text. Anything but a
  // usable password leaves the secret absent.
  static State Unprotect(const std::wstring& hex, Secret& out);

  // Null when absent: the network then takes the logged-on user's password.
  const wchar_t* get() const { return present_ ? text_.data() : nullptr; }

 private:
  void Wipe();
  std::vector<wchar_t> text_;
  bool present_ = false;
};
