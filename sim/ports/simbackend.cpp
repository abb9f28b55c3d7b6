#include "simbackend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <linux/ppdev.h>
#include <fcntl.h>

namespace sim {

void SimBackend::AddParallel(int n, int base, ParallelPort* port) { lpts[n] = Lpt{base, port}; }

void SimBackend::AddSerial(int n, int base, SerialPort* port) { coms[n] = Com{base, port, -1}; }

SimBackend::Com* SimBackend::ComByAddress(unsigned short address, int* offset) {
  for (auto& [n, c] : coms) {
    if (c.base && address >= c.base && address < c.base + 8) {
      *offset = address - c.base;
      return &c;
    }
  }
  return nullptr;
}

SerialPort* SimBackend::SerialOf(int fd) {
  auto it = fds.find(fd);
  if (it == fds.end() || !it->second.serial) return nullptr;
  return coms[it->second.index].port;
}

int SimBackend::ioperm(unsigned long first, unsigned long count, int on) {
  if (refuseIoperm) {
    errno = EPERM;
    return -1;
  }
  for (unsigned long a = first; a < first + count && a < granted.size(); a++) granted[a] = on != 0;
  return 0;
}

bool SimBackend::Granted(unsigned short address) const { return granted[address]; }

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
  if (Com* c = ComByAddress(address, &off)) return c->port->ReadRegister(off);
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
  if (Com* c = ComByAddress(address, &off)) {
    c->port->WriteRegister(off, value);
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

int SimBackend::open(const char* path, int flags, mode_t) {
  openCalls++;
  int n = -1;
  char tail = 0;
  if (path && std::sscanf(path, "/dev/parport%d%c", &n, &tail) == 1 && lpts.count(n)) {
    int fd = nextFd++;
    fds[fd] = Fd{n, false, flags};
    return fd;
  }
  const std::string p = path ? path : "";
  if (p.compare(0, serialStem.size(), serialStem) == 0 &&
      std::sscanf(p.c_str() + serialStem.size(), "%d%c", &n, &tail) == 1 && coms.count(n)) {
    SerialPort& port = *coms[n].port;
    if (port.exclusive) {
      errno = EBUSY;
      return -1;
    }
    int fd = nextFd++;
    fds[fd] = Fd{n, true, flags};
    port.TtyOpen();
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
  if (it->second.serial) {
    Com& c = coms[it->second.index];
    if (c.flockedBy == fd) c.flockedBy = -1;  // the advisory lock goes with the descriptor
    c.port->TtyClose();
  } else {
    Lpt& l = lpts[it->second.index];
    if (l.claimedBy == fd) l.claimedBy = -1;  // closing drops the claim, as the driver does
  }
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
  if (it->second.serial) return SerialIoctl(*coms[it->second.index].port, request, arg);
  Lpt& l = lpts[it->second.index];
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
int OutputBits(const SerialPort& p) { return (p.Dtr() ? TIOCM_DTR : 0) | (p.Rts() ? TIOCM_RTS : 0); }
}  // namespace

int SimBackend::SerialIoctl(SerialPort& p, unsigned long request, void* arg) {
  int* bits = static_cast<int*>(arg);
  switch (request) {
    case TIOCMGET: *bits = p.ModemBits(); return 0;
    case TIOCMSET: p.SetModemBits(*bits); return 0;
    // The driver changes its own copy of the modem control register: one register write.
    case TIOCMBIS: p.SetModemBits(OutputBits(p) | *bits); return 0;
    case TIOCMBIC: p.SetModemBits(OutputBits(p) & ~*bits); return 0;
    case TIOCSBRK: p.SetBreak(true); return 0;
    case TIOCCBRK: p.SetBreak(false); return 0;
    case TIOCEXCL: p.exclusive = true; return 0;
    case TIOCNXCL: p.exclusive = false; return 0;
    default: errno = ENOTTY; return -1;
  }
}

namespace {
int Fail(int e) {
  errno = e;
  return -1;
}
}  // namespace

int SimBackend::fcntl(int fd, int cmd, long arg) {
  auto it = fds.find(fd);
  if (it == fds.end()) return Fail(EBADF);
  if (cmd == F_GETFL) return static_cast<int>(it->second.flags);
  if (cmd == F_SETFL) {
    it->second.flags = arg;
    return 0;
  }
  return Fail(EINVAL);
}

int SimBackend::tcgetattr(int fd, termios* t) {
  SerialPort* p = SerialOf(fd);
  if (!p) return Fail(ENOTTY);
  *t = p->attr;
  return 0;
}

int SimBackend::tcsetattr(int fd, int, const termios* t) {
  SerialPort* p = SerialOf(fd);
  if (!p) return Fail(ENOTTY);
  p->attr = *t;
  return 0;
}

int SimBackend::tcflush(int fd, int) { return SerialOf(fd) ? 0 : Fail(ENOTTY); }
int SimBackend::tcdrain(int fd) { return SerialOf(fd) ? 0 : Fail(ENOTTY); }

// No adapter sends bytes: reads find nothing, writes are swallowed, and a select waits out its time-out
// in virtual time.
ssize_t SimBackend::read(int fd, void*, size_t) { return SerialOf(fd) ? Fail(EAGAIN) : Fail(EBADF); }

ssize_t SimBackend::write(int fd, const void*, size_t n) {
  if (!SerialOf(fd)) return Fail(EBADF);
  bytesWritten += static_cast<long>(n);
  return static_cast<ssize_t>(n);
}

// The advisory lock of the tty, one holder at a time; other descriptors are told it would block.
int SimBackend::flock(int fd, int operation) {
  auto it = fds.find(fd);
  if (it == fds.end()) return Fail(EBADF);
  if (!it->second.serial) return 0;
  Com& c = coms[it->second.index];
  if (operation & LOCK_UN) {
    if (c.flockedBy == fd) c.flockedBy = -1;
    return 0;
  }
  if (c.flockedBy >= 0 && c.flockedBy != fd) return Fail(EWOULDBLOCK);
  c.flockedBy = fd;
  return 0;
}

int SimBackend::select(int, fd_set*, fd_set*, fd_set*, timeval* timeout) {
  if (timeout) clock.AdvanceUs(static_cast<std::uint64_t>(timeout->tv_sec) * 1000000 + timeout->tv_usec);
  return 0;
}

}  // namespace sim
