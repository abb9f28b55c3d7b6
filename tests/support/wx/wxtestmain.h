// Helpers for the reader's GUI tests: a running wx application and ways to let its event loop work.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <string>

// Runs the event loop for about `ms` milliseconds (nested loops such as a modal box keep working inside).
void RunEventLoopFor(int ms);

// Runs the event loop until `done` holds (checked every 200 ms) or `maxMs` have passed; the last `done`.
bool RunEventLoopUntil(const std::function<bool()>& done, int maxMs);

// Calls `action` from the event loop after `ms` milliseconds; it runs even while a modal box is showing.
void After(int ms, std::function<void()> action);

// The first child of `parent` (at any depth) with the given window name, or null.
wxWindow* FindByName(wxWindow* parent, const wxString& name);

// Where tests leave pictures for a person to look at.
std::string ArtifactPath(const std::string& file);
