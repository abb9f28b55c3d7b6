// The handles that CreateFileA hands out: each one owns its descriptor and the time-outs set on it.
#pragma once

#include "windows.h"

namespace win32compat {

struct FileHandle {
  int fd = -1;
  COMMTIMEOUTS timeouts{};
};

HANDLE RegisterFileHandle(int fd);

// The live handle behind `handle`, or null (and ERROR_INVALID_HANDLE as last error) for a null,
// invalid or already closed handle.
FileHandle* LookUpFileHandle(HANDLE handle);

// Forgets the handle; returns its descriptor, or -1 when the handle was not live.
int ReleaseFileHandle(HANDLE handle);

}  // namespace win32compat
