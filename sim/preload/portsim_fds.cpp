// Descriptor calls. A descriptor of a simulated node is answered by the simulated machine; every other one is
// passed on after one table look-up. glibc's tc* functions and isatty reach the kernel inside libc, so they
// are caught themselves.
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "portsim_state.h"

extern "C" int fcntl64(int fd, int cmd, ...);

namespace {

using portsim::S;

sim::SimBackend& Backend() { return S().World()->backend; }

int Fail(int e) {
  errno = e;
  return -1;
}

int SimFcntl(int fd, int cmd, long arg) {
  PORTSIM_REAL(fcntl);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  switch (cmd) {
    case F_GETFL:
    case F_SETFL: return Backend().fcntl(S().SimFd(fd), cmd, arg);
    case F_DUPFD:
    case F_DUPFD_CLOEXEC: S().dupRefused++; return Fail(EPERM);
    default: return real_fcntl(fd, cmd, arg);  // descriptor flags and record locks: the memory file holds them
  }
}

bool AnySimulated(int nfds, fd_set* r, fd_set* w, fd_set* e) {
  for (int fd = 0; fd < nfds && fd < FD_SETSIZE; fd++)
    if (((r && FD_ISSET(fd, r)) || (w && FD_ISSET(fd, w)) || (e && FD_ISSET(fd, e))) && S().IsSimulated(fd))
      return true;
  return false;
}

}  // namespace

PORTSIM_EXPORT int close(int fd) {
  PORTSIM_REAL(close);
  if (S().IsSimulated(fd)) return S().CloseSimulated(fd);
  return real_close(fd);
}

PORTSIM_EXPORT int ioctl(int fd, unsigned long request, ...) {
  PORTSIM_REAL(ioctl);
  va_list ap;
  va_start(ap, request);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  if (!S().IsSimulated(fd)) return real_ioctl(fd, request, arg);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  S().Sync();
  return Backend().ioctl(S().SimFd(fd), request, arg);
}

PORTSIM_EXPORT int fcntl(int fd, int cmd, ...) {
  PORTSIM_REAL(fcntl);
  va_list ap;
  va_start(ap, cmd);
  const long arg = va_arg(ap, long);
  va_end(ap);
  if (S().IsSimulated(fd)) return SimFcntl(fd, cmd, arg);
  return real_fcntl(fd, cmd, arg);
}

PORTSIM_EXPORT int fcntl64(int fd, int cmd, ...) {
  PORTSIM_REAL(fcntl64);
  va_list ap;
  va_start(ap, cmd);
  const long arg = va_arg(ap, long);
  va_end(ap);
  if (S().IsSimulated(fd)) return SimFcntl(fd, cmd, arg);
  return real_fcntl64(fd, cmd, arg);
}

PORTSIM_EXPORT ssize_t read(int fd, void* buf, size_t n) {
  PORTSIM_REAL(read);
  if (!S().IsSimulated(fd)) return real_read(fd, buf, n);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().read(S().SimFd(fd), buf, n);
}

PORTSIM_EXPORT ssize_t write(int fd, const void* buf, size_t n) {
  PORTSIM_REAL(write);
  if (!S().IsSimulated(fd)) return real_write(fd, buf, n);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().write(S().SimFd(fd), buf, n);
}

// A wait on a simulated port lasts its time-out in virtual time; nothing ever arrives. The programmer never
// waits on a port and other descriptors at once, so when they are mixed the simulated ones decide.
PORTSIM_EXPORT int select(int nfds, fd_set* r, fd_set* w, fd_set* e, timeval* timeout) {
  PORTSIM_REAL(select);
  if (!AnySimulated(nfds, r, w, e)) return real_select(nfds, r, w, e, timeout);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  Backend().select(nfds, r, w, e, timeout);
  if (r) FD_ZERO(r);
  if (w) FD_ZERO(w);
  if (e) FD_ZERO(e);
  return 0;
}

PORTSIM_EXPORT int poll(pollfd* fds, nfds_t n, int timeoutMs) {
  PORTSIM_REAL(poll);
  bool simulated = false;
  for (nfds_t i = 0; i < n; i++) simulated |= S().IsSimulated(fds[i].fd);
  if (!simulated) return real_poll(fds, n, timeoutMs);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  if (timeoutMs > 0) S().World()->clock.AdvanceUs(static_cast<std::uint64_t>(timeoutMs) * 1000);
  for (nfds_t i = 0; i < n; i++) fds[i].revents = 0;
  return 0;
}

PORTSIM_EXPORT int tcgetattr(int fd, termios* t) {
  PORTSIM_REAL(tcgetattr);
  if (!S().IsSimulated(fd)) return real_tcgetattr(fd, t);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().tcgetattr(S().SimFd(fd), t);
}

PORTSIM_EXPORT int tcsetattr(int fd, int when, const termios* t) {
  PORTSIM_REAL(tcsetattr);
  if (!S().IsSimulated(fd)) return real_tcsetattr(fd, when, t);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().tcsetattr(S().SimFd(fd), when, t);
}

PORTSIM_EXPORT int tcflush(int fd, int queue) {
  PORTSIM_REAL(tcflush);
  if (!S().IsSimulated(fd)) return real_tcflush(fd, queue);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().tcflush(S().SimFd(fd), queue);
}

PORTSIM_EXPORT int tcdrain(int fd) {
  PORTSIM_REAL(tcdrain);
  if (!S().IsSimulated(fd)) return real_tcdrain(fd);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().tcdrain(S().SimFd(fd));
}

PORTSIM_EXPORT int tcsendbreak(int fd, int duration) {
  PORTSIM_REAL(tcsendbreak);
  if (!S().IsSimulated(fd)) return real_tcsendbreak(fd, duration);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  return Backend().SendBreak(S().SimFd(fd), 0);  // Linux ignores the duration too
}

PORTSIM_EXPORT int isatty(int fd) {
  PORTSIM_REAL(isatty);
  if (!S().IsSimulated(fd)) return real_isatty(fd);
  std::lock_guard<std::recursive_mutex> g(S().lock);
  if (Backend().IsSerial(S().SimFd(fd))) return 1;
  errno = ENOTTY;
  return 0;
}

PORTSIM_EXPORT int flock(int fd, int operation) {
  PORTSIM_REAL(flock);
  if (!S().IsSimulated(fd)) return real_flock(fd, operation);
  return S().Flock(fd, operation);
}

// A copy of a simulated descriptor would outlive its close in the back end, and a copy onto one would drop
// it unseen: both are refused.
PORTSIM_EXPORT int dup(int fd) {
  PORTSIM_REAL(dup);
  if (!S().IsSimulated(fd)) return real_dup(fd);
  S().dupRefused++;
  return Fail(EPERM);
}

PORTSIM_EXPORT int dup2(int fd, int to) {
  PORTSIM_REAL(dup2);
  if (!S().IsSimulated(fd) && !S().IsSimulated(to)) return real_dup2(fd, to);
  S().dupRefused++;
  return Fail(EPERM);
}

PORTSIM_EXPORT int dup3(int fd, int to, int flags) {
  PORTSIM_REAL(dup3);
  if (!S().IsSimulated(fd) && !S().IsSimulated(to)) return real_dup3(fd, to, flags);
  S().dupRefused++;
  return Fail(EPERM);
}
