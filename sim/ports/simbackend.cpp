#include "simbackend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <linux/ppdev.h>

namespace sim {

void SimBackend::AddParallel(int n, int base, ParallelPort* port) { lpts[n] = Lpt{base, port}; }

int SimBackend::ioperm(unsigned long first, unsigned long count, int on) {
  if (refuseIoperm) {
    errno = EPERM;
    return -1;
  }
  for (unsigned long a = first; a < first + count; a++) {
    if (on)
      granted[static_cast<unsigned short>(a)] = true;
    else
      granted.erase(static_cast<unsigned short>(a));
  }
  return 0;
}

bool SimBackend::Granted(unsigned short address) const { return granted.count(address) != 0; }

SimBackend::Lpt* SimBackend::ByAddress(unsigned short address, int* offset) {
  for (auto& [n, l] : lpts) {
    if (l.base && address >= l.base && address < l.base + 3) {
      *offset = address - l.base;
      return &l;
    }
  }
  return nullptr;
}

unsigned char SimBackend::inb(unsigned short address) {
  portIo++;
  int off = 0;
  Lpt* l = ByAddress(address, &off);
  if (!Granted(address)) {
    violations++;  // a real program would be killed here
    return 0xFF;
  }
  if (!l) {
    clock.Access();
    return 0xFF;  // nothing decodes this address
  }
  if (off == 0) return l->port->ReadData();
  if (off == 1) return l->port->ReadStatus();
  return l->port->ReadControl();
}

void SimBackend::outb(unsigned char value, unsigned short address) {
  portIo++;
  int off = 0;
  Lpt* l = ByAddress(address, &off);
  if (!Granted(address)) {
    violations++;
    return;
  }
  if (!l) {
    clock.Access();
    return;
  }
  if (off == 0) l->port->WriteData(value);
  else if (off == 2) l->port->WriteControl(value);
  else clock.Access();  // the status register is read-only
}

int SimBackend::open(const char* path, int, mode_t) {
  openCalls++;
  int n = -1;
  char tail = 0;
  if (path && std::sscanf(path, "/dev/parport%d%c", &n, &tail) == 1 && lpts.count(n)) {
    int fd = nextFd++;
    fds[fd] = Fd{n};
    return fd;
  }
  errno = ENOENT;
  return -1;
}

int SimBackend::close(int fd) {
  auto it = fds.find(fd);
  if (it == fds.end()) {
    errno = EBADF;
    return -1;
  }
  Lpt& l = lpts[it->second.lpt];
  if (l.claimedBy == fd) l.claimedBy = -1;  // closing drops the claim, as the driver does
  fds.erase(it);
  return 0;
}

int SimBackend::ioctl(int fd, unsigned long request, void* arg) {
  ioctls++;
  auto it = fds.find(fd);
  if (it == fds.end()) {
    errno = EBADF;
    return -1;
  }
  Lpt& l = lpts[it->second.lpt];
  unsigned char* byte = static_cast<unsigned char*>(arg);
  switch (request) {
    case PPCLAIM:
      if (refuseClaim || (l.claimedBy >= 0 && l.claimedBy != fd)) {
        errno = EBUSY;
        return -1;
      }
      l.claimedBy = fd;
      return 0;
    case PPRELEASE:
      if (l.claimedBy == fd) l.claimedBy = -1;
      return 0;
    default:
      break;
  }
  // Register requests need the claim (the driver answers EINVAL without it).
  if (l.claimedBy != fd) {
    errno = EINVAL;
    return -1;
  }
  switch (request) {
    case PPRSTATUS: *byte = l.port->ReadStatus(); return 0;
    case PPWDATA: l.port->WriteData(*byte); return 0;
    case PPWCONTROL: l.port->WriteControl(*byte); return 0;
    case PPRDATA: *byte = l.port->ReadData(); return 0;
    case PPRCONTROL: *byte = l.port->ReadControl(); return 0;
    default: errno = ENOTTY; return -1;
  }
}

namespace {
int NotATty() {
  errno = ENOTTY;
  return -1;
}
}  // namespace

int SimBackend::fcntl(int, int, long) { return NotATty(); }
int SimBackend::tcgetattr(int, termios*) { return NotATty(); }
int SimBackend::tcsetattr(int, int, const termios*) { return NotATty(); }
int SimBackend::tcflush(int, int) { return NotATty(); }
int SimBackend::tcdrain(int) { return NotATty(); }
ssize_t SimBackend::read(int, void*, size_t) { return NotATty(); }
ssize_t SimBackend::write(int, const void*, size_t) { return NotATty(); }
int SimBackend::select(int, fd_set*, fd_set*, fd_set*, timeval*) { return NotATty(); }

}  // namespace sim
