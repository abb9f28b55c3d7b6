// The window icon: a chip labelled AVR, drawn at start-up (Linux has no icon resources).
#pragma once

#include <wx/icon.h>

wxIcon ChipIcon();
