/*
 * Loads shared libraries and finds their symbols through the dlopen family, and provides a
 * millisecond sleep.
 */
#include "win32_dynload.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

// RTLD_NOW binds the library's undefined functions here, so a missing one fails the load instead
// of a later call.
HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  if (!name || !*name) return nullptr;
  // RTLD_LOCAL: the library's symbols are reached only through GetProcAddress, as on Windows.
  return static_cast<HMODULE>(dlopen(name, RTLD_NOW | RTLD_LOCAL));
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL WINAPI FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }

void WINAPI Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
