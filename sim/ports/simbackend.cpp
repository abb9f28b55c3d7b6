#include "simbackend.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <linux/ppdev.h>
#include <fcntl.h>

namespace sim {
namespace {
constexpr size_t kKernelTermios = offsetof(termios, c_cc) + 19;
}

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

void SimBackend::Violation() {
  violations++;
  if (fatalViolations) std::raise(SIGSEGV);
}

int SimBackend::ClaimsHeld() const {
  return static_cast<int>(std::count_if(lpts.begin(), lpts.end(), [](const auto& l) { return l.second.claimedBy >= 0; }));
}

long SimBackend::GrantsHeld() const { return static_cast<long>(std::count(granted.begin(), granted.end(), true)); }

bool SimBackend::IsSerial(int fd) const {
  auto it = fds.find(fd);
  return it != fds.end() && it->second.serial;
}

int SimBackend::SendBreak(int fd, int ms) {
  SerialPort* p = SerialOf(fd);
  if (!p) {
    errno = ENOTTY;
    return -1;
  }
  p->SetBreak(true);
  clock.AdvanceUs(static_cast<std::uint64_t>(ms > 0 ? ms : 250) * 1000);
  p->SetBreak(false);
  return 0;
}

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
    Violation();  // a real program would be killed here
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
    Violation();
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
  const std::string p = path ? path : "";
  if (p.compare(0, parallelStem.size(), parallelStem) == 0 &&
      std::sscanf(p.c_str() + parallelStem.size(), "%d%c", &n, &tail) == 1 && lpts.count(n)) {
    int fd = nextFd++;
    fds[fd] = Fd{n, false, flags & ~O_CLOEXEC, (flags & O_CLOEXEC) != 0};
    return fd;
  }
  if (p.compare(0, serialStem.size(), serialStem) == 0 &&
      std::sscanf(p.c_str() + serialStem.size(), "%d%c", &n, &tail) == 1 && coms.count(n)) {
    SerialPort& port = *coms[n].port;
    if (port.exclusive) {
      errno = EBUSY;
      return -1;
    }
    int fd = nextFd++;
    fds[fd] = Fd{n, true, flags & ~O_CLOEXEC, (flags & O_CLOEXEC) != 0};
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
    case PPEXCL:
      return 0;  // no other ppdev user here to keep out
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
    case PPFCONTROL: {
      // Only the bits in the mask change.
      const auto* fc = static_cast<const ppdev_frob_struct*>(arg);
      l.port->WriteControl(static_cast<unsigned char>((l.port->ReadControl() & ~fc->mask) | (fc->val & fc->mask)));
      return 0;
    }
    case PPDATADIR: return 0;  // the adapters only drive the data lines; input mode changes nothing here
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
    // The ioctls carry the kernel's smaller termios (19 control characters, no speed fields): copy only that.
    case TCGETS: std::memcpy(arg, &p.attr, kKernelTermios); return 0;
    case TCSETS:
    case TCSETSW:
    case TCSETSF: std::memcpy(&p.attr, arg, kKernelTermios); return 0;
    case TCSBRK:
      // A zero argument sends a break; any other only drains the (empty) output.
      if (static_cast<int>(reinterpret_cast<long>(arg)) == 0) {
        p.SetBreak(true);
        clock.AdvanceUs(250000);
        p.SetBreak(false);
      }
      return 0;
    case TCFLSH: return 0;
    case FIONREAD:
    case TIOCOUTQ: *bits = 0; return 0;  // nothing to read, nothing waiting to go out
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
  if (cmd == F_GETFD) return it->second.closeOnExec ? FD_CLOEXEC : 0;
  if (cmd == F_SETFD) {
    it->second.closeOnExec = (arg & FD_CLOEXEC) != 0;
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

// A descriptor this machine never handed out is reported as the kernel does (POLLNVAL); the others stay
// quiet for the whole time-out.
int SimBackend::poll(pollfd* p, nfds_t n, int timeoutMs) {
  int ready = 0;
  for (nfds_t i = 0; i < n; i++) {
    p[i].revents = p[i].fd >= 0 && !fds.count(p[i].fd) ? POLLNVAL : 0;
    if (p[i].revents) ready++;
  }
  if (!ready && timeoutMs > 0) clock.AdvanceUs(static_cast<std::uint64_t>(timeoutMs) * 1000);
  return ready;
}

}  // namespace sim
