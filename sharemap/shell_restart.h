#pragma once
#include "settings.h"

// Ends the process that owns the taskbar, waits for it to go, and starts the shell again hidden, so that
// Explorer shows the drives as they are after the following mapping.
void RestartShell(const Settings& settings);
