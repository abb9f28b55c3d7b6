#pragma once
#include "settings.h"

// Cancels all nine connections (forced, also with files open on them), then maps all nine with the login.
// Failures are silent: a letter whose mapping failed stays unmapped.
void MapDrives(const Settings& settings, const Login& login);
