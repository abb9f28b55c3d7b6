#pragma once
#include <string>

#include "mapping.h"
#include "settings.h"

// What the user is told after a mapping step: which letters could not be mapped and why, and a stored
// password that could not be used. Empty when every letter was mapped and the password was usable.
std::wstring MappingNotice(const Login& login, const MappingResult& result);
