// Processes by their pid: whether one still runs, and the files that ended ones left behind. Files made for
// the moment (a save's temporary file, a serial lock's private file) carry their maker's pid in their name,
// so a later run can tell one that a crash or a kill left from one still in use.
#pragma once

#include <string>

// True unless the system says no process has `pid` (one of another user counts as running).
bool ProcessRuns(long pid);

// Removes the regular files in `folder` ("" the current one) whose name starts with `prefix` and whose rest
// names, as `pidOf` reads it, a process that no longer runs. `pidOf` gives the pid, or 0 or less when the rest
// is not of the form the maker gives it; such names, and our own pid's, are left alone. Links and folders are
// never touched.
void RemoveLeftovers(const std::string& folder, const std::string& prefix, long (*pidOf)(const char* rest));
