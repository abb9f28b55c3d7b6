// How the stand-in maps Win32 serial notions onto Linux. Not part of the Win32 surface: the stand-in's
// own sources and its tests use it.
#pragma once

#include <string>
#include <termios.h>

#include "win32_serial.h"

namespace win32compat {

// "COMn" (also "\\.\COMn") names /dev/ttyS<n-1>; any other name is taken as a path.
std::string DevicePathForName(const char* name);

// The Win32 error code that stands for an errno value of a failed open or I/O call.
DWORD ErrorFromErrno(int err);

// Applies the DCB's speed, framing and flow control to `tio` in raw mode. False (tio unchanged) when
// the DCB asks for a speed or byte size the line cannot do.
bool ApplyDcbToTermios(const DCB& dcb, termios& tio);

// Fills the DCB fields that termios can express; the others keep their values.
void ReadDcbFromTermios(const termios& tio, DCB& dcb);

}  // namespace win32compat
