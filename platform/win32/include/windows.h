// Umbrella header of the Win32 stand-in for Linux builds. Windows builds get the system's own windows.h.
#pragma once

#include "win32_types.h"
#include "win32_serial.h"

#if defined(__has_include)
#if __has_include("win32_dynload.h")
#include "win32_dynload.h"
#endif
#endif
