#include "portaccess.h"
#include "portsimhooks.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define HAVE_PORT_IO 1
#endif

namespace hw {
namespace {

class RealPortIo : public PortIo {
 public:
  int ioperm(unsigned long first, unsigned long count, int on) override {
#ifdef HAVE_PORT_IO
    if (RealPortsForbidden()) return -1;
    return ::ioperm(first, count, on);
#else
    (void)first; (void)count; (void)on;
    errno = ENOSYS;
    return -1;
#endif
  }
  // Only reached after a granted ioperm; without one the real instructions would fault.
  unsigned char inb(unsigned short port) override {
#ifdef HAVE_PORT_IO
    if (RealPortsForbidden()) return 0xFF;
    return ::inb(port);
#else
    (void)port;
    return 0xFF;
#endif
  }
  void outb(unsigned char value, unsigned short port) override {
#ifdef HAVE_PORT_IO
    if (RealPortsForbidden()) return;
    ::outb(value, port);
#else
    (void)value; (void)port;
#endif
  }
};

class RealSys : public Sys {
  static int refuse() { errno = EACCES; return -1; }
 public:
  int open(const char* path, int flags, mode_t mode) override {
    if (RealPortsForbidden()) return refuse();
    return ::open(path, flags, mode);
  }
  int close(int fd) override { return ::close(fd); }
  int ioctl(int fd, unsigned long request, void* arg) override {
    if (RealPortsForbidden()) return refuse();
    return ::ioctl(fd, request, arg);
  }
  int fcntl(int fd, int cmd, long arg) override { return ::fcntl(fd, cmd, arg); }
  int tcgetattr(int fd, termios* t) override { return ::tcgetattr(fd, t); }
  int tcsetattr(int fd, int when, const termios* t) override { return ::tcsetattr(fd, when, t); }
  int tcflush(int fd, int queue) override { return ::tcflush(fd, queue); }
  int tcdrain(int fd) override { return ::tcdrain(fd); }
  ssize_t read(int fd, void* buf, size_t n) override { return ::read(fd, buf, n); }
  ssize_t write(int fd, const void* buf, size_t n) override { return ::write(fd, buf, n); }
  int poll(pollfd* fds, nfds_t n, int timeoutMs) override { return ::poll(fds, n, timeoutMs); }
  int flock(int fd, int operation) override { return ::flock(fd, operation); }
};

// Never destroyed: static port objects close their ports at exit, after other statics are gone.
RealPortIo& realPortIo = *new RealPortIo;
RealSys& realSys = *new RealSys;
PortIo* currentPortIo = nullptr;  // chosen at first use: a preloaded simulation's, else the real one
Sys* currentSys = &realSys;

// The port I/O back end that stands when nothing is installed. With a preloaded simulation the real
// instructions are never used, not even after a test installs and removes its own.
PortIo& DefaultPortIo() {
  static PortIo* const def = Portsim().portio ? Portsim().portio : &realPortIo;
  return *def;
}

PortIo*& CurrentPortIo() {
  if (!currentPortIo) currentPortIo = &DefaultPortIo();
  return currentPortIo;
}

}  // namespace

PortIo& portio() { return *CurrentPortIo(); }
Sys& sys() { return *currentSys; }

PortIo* InstallPortIo(PortIo* backend) {
  PortIo* old = CurrentPortIo();
  currentPortIo = backend ? backend : &DefaultPortIo();
  return old;
}

Sys* InstallSys(Sys* backend) {
  Sys* old = currentSys;
  currentSys = backend ? backend : &realSys;
  return old;
}

// A preloaded simulation that owns this process answers every port call itself, so the real back ends may
// pass the calls on to it; without one (or with one of another build) they keep refusing.
bool RealPortsForbidden() { return TestsForbidRealPorts() && !Portsim().active; }

bool TestsForbidRealPorts() {
  const char* v = std::getenv("LAB_NO_REAL_PORTS");
  return v && *v && *v != '0';
}

}  // namespace hw
