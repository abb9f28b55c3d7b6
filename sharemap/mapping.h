#pragma once
#include <string>
#include <vector>

#include "secret.h"
#include "settings.h"

// A letter whose connection could not be made, and why.
struct MappingFailure {
  std::wstring drive;
  unsigned long code = 0;     // the network call's result
  std::wstring providerText;  // the network provider's own text, for its extended errors
};

struct MappingResult {
  Secret::State password = Secret::State::Absent;
  std::vector<MappingFailure> failures;  // in table order
};

// Cancels all nine connections (forced, also with files open on them), then maps all nine with the login.
// A letter whose mapping failed stays unmapped; the result names it, and what became of the password.
MappingResult MapDrives(const Settings& settings, const Login& login);
