// CreateFileA, ReadFile, WriteFile and CloseHandle on plain descriptors.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include "file_handles.h"
#include "win32_linux.h"

namespace win32compat {

std::string DevicePathForName(const char* name) {
  std::string text = name ? name : "";
  std::string bare = text.compare(0, 4, "\\\\.\\") == 0 ? text.substr(4) : text;
  if (bare.size() > 3 && strncasecmp(bare.c_str(), "COM", 3) == 0) {
    char* end = nullptr;
    long number = std::strtol(bare.c_str() + 3, &end, 10);
    if (*end == '\0' && bare[3] >= '1' && bare[3] <= '9' && number <= 256)
      return "/dev/ttyS" + std::to_string(number - 1);
  }
  return text;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTTY:
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace win32compat

using namespace win32compat;

namespace {

int OpenFlags(DWORD access, DWORD creation, bool& ok) {
  ok = true;
  int flags = O_NOCTTY | O_NONBLOCK;
  bool reading = access & GENERIC_READ, writing = access & GENERIC_WRITE;
  flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case OPEN_EXISTING: break;
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: ok = false;
  }
  return flags;
}

bool ReturnsAtOnce(const COMMTIMEOUTS& t) {
  return t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
         t.ReadTotalTimeoutConstant == 0;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creation,
                          DWORD, HANDLE) {
  bool valid = false;
  int flags = OpenFlags(access, creation, valid);
  if (!name || !valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Opened non-blocking so that a serial port waiting for carrier does not hang the open.
  int fd = ::open(DevicePathForName(name).c_str(), flags, 0644);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // No sharing asked: another holder of the device makes the open fail as on Windows. TIOCEXCL would
  // not stop root, so the exclusion is an advisory lock that every user of this layer takes.
  if (shareMode == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  SetLastError(ERROR_SUCCESS);
  return RegisterFileHandle(fd);
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  int fd = ReleaseFileHandle(handle);
  if (fd < 0) return FALSE;
  ::close(fd);  // also drops the advisory lock
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  FileHandle* file = LookUpFileHandle(handle);
  if (!file) return FALSE;
  const char* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(file->fd, bytes + done, toWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrorFromErrno(errno));
      if (written) *written = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

// Time-outs as far as the callers need them: (MAXDWORD, 0, 0) returns at once with what has arrived;
// a total time-out (multiplier × count + constant) bounds the whole read; all zero waits for every byte.
// Interval time-outs other than MAXDWORD are not modelled.
BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
  if (read) *read = 0;
  FileHandle* file = LookUpFileHandle(handle);
  if (!file) return FALSE;
  const COMMTIMEOUTS t = file->timeouts;
  const bool atOnce = ReturnsAtOnce(t);
  const long long totalMs =
      static_cast<long long>(t.ReadTotalTimeoutMultiplier) * toRead + t.ReadTotalTimeoutConstant;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
  char* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < toRead) {
    int waitMs = -1;
    if (atOnce) {
      waitMs = 0;
    } else if (totalMs > 0) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      waitMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd p{file->fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) break;
    ssize_t n = ::read(file->fd, bytes + done, toRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      SetLastError(ErrorFromErrno(errno));
      if (read) *read = done;
      return FALSE;
    }
    if (n == 0) break;  // end of file
    done += static_cast<DWORD>(n);
    if (atOnce) break;
  }
  if (read) *read = done;
  return TRUE;
}
