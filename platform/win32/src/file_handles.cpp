#include "file_handles.h"

#include <map>
#include <memory>
#include <mutex>

namespace win32compat {
namespace {

// Handle values are never reused, so a closed handle is not confused with a descriptor number that
// the kernel has since handed out again, nor with a later handle: using it fails.
std::mutex tableMutex;
ULONG_PTR nextHandleValue = 0x1000;
std::map<HANDLE, std::unique_ptr<FileHandle>>& Table() {
  static std::map<HANDLE, std::unique_ptr<FileHandle>> table;
  return table;
}

}  // namespace

HANDLE RegisterFileHandle(int fd) {
  auto entry = std::make_unique<FileHandle>();
  entry->fd = fd;
  std::lock_guard<std::mutex> lock(tableMutex);
  HANDLE handle = reinterpret_cast<HANDLE>(nextHandleValue);
  nextHandleValue += 4;
  Table().emplace(handle, std::move(entry));
  return handle;
}

FileHandle* LookUpFileHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(tableMutex);
  auto found = Table().find(handle);
  if (found == Table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

int ReleaseFileHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(tableMutex);
  auto found = Table().find(handle);
  if (found == Table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  int fd = found->second->fd;
  Table().erase(found);
  return fd;
}

}  // namespace win32compat
