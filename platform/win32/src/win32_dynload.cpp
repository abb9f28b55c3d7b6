#include "win32_dynload.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

HMODULE LoadLibraryA(const char* name) {
  if (!name || !*name) return nullptr;
  // RTLD_LOCAL: the library's symbols are reached only through GetProcAddress, as on Windows.
  return static_cast<HMODULE>(dlopen(name, RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

int FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? 1 : 0; }

void Sleep(unsigned int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
