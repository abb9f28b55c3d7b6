// Win32 dynamic loading for the Linux builds of the Windows programs: LoadLibraryA,
// GetProcAddress and FreeLibrary over dlopen/dlsym/dlclose, and Sleep.
#pragma once

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// A generic function pointer: callers cast it to the entry point's real type.
typedef void (*FARPROC)();

// A name without a slash is searched the way the system's loader searches shared libraries
// (its cache and library directories), never in the working directory; a path is taken as is.
HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
void Sleep(unsigned int milliseconds);
