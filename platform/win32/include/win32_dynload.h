// Win32 dynamic loading for the Linux builds of the Windows programs: LoadLibraryA,
// GetProcAddress and FreeLibrary over dlopen/dlsym/dlclose, and Sleep.
#pragma once

#include "win32_types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// A generic function pointer: callers cast it to the entry point's real type.
typedef void (*FARPROC)();

// A name without a slash is searched the way the system's loader searches shared libraries
// (its cache and library directories), never in the working directory; a path is taken as is.
HMODULE WINAPI LoadLibraryA(LPCSTR name);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
void WINAPI Sleep(DWORD milliseconds);
