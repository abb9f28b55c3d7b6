#include "file_handles.h"

#include <map>
#include <memory>
#include <mutex>

namespace win32compat {
namespace {

// Handles are heap objects, so a closed handle is never confused with a descriptor number that the
// kernel has since handed out again: using it fails as on Windows.
std::mutex tableMutex;
std::map<HANDLE, std::unique_ptr<FileHandle>>& Table() {
  static std::map<HANDLE, std::unique_ptr<FileHandle>> table;
  return table;
}

}  // namespace

HANDLE RegisterFileHandle(int fd) {
  auto entry = std::make_unique<FileHandle>();
  entry->fd = fd;
  HANDLE handle = entry.get();
  std::lock_guard<std::mutex> lock(tableMutex);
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
