// The simulated machine under the engine's port-access seam: parallel ports reachable as "/dev/parportN"
// through ppdev ioctls and at their base addresses through ioperm/inb/outb. Nothing here ever reaches a real
// device: paths and addresses it does not know fail as on a machine without them.
#ifndef SIM_SIMBACKEND_H
#define SIM_SIMBACKEND_H

#include <map>
#include <sys/select.h>
#include <string>
#include <vector>

#include "parallelport.h"
#include "serialport.h"
#include "portaccess.h"

namespace sim {

class SimBackend : public hw::PortIo, public hw::Sys {
 public:
  explicit SimBackend(SimClock& clock) : clock(clock) {}

  // Port n (0-based, "/dev/parport<n>") at a base address (0: not reachable by port I/O).
  void AddParallel(int n, int base, ParallelPort* port);
  // Serial port n (0-based, serialStem + n, "/dev/ttyS<n>" by default) with its UART at `base`.
  void AddSerial(int n, int base, SerialPort* port);
  std::string serialStem = "/dev/ttyS";
  std::string parallelStem = "/dev/parport";
  long bytesWritten = 0;

  // Faults.
  bool refuseIoperm = false;  // as without the privilege: ioperm fails with EPERM
  bool refuseClaim = false;   // another user holds the port: PPCLAIM fails
  // An access without a grant kills the program with SIGSEGV, as the processor does, instead of being
  // only counted.
  bool fatalViolations = false;

  // Counters for tests and benchmarks.
  long ioctls = 0, portIo = 0, violations = 0, openCalls = 0;
  int OpenFds() const { return static_cast<int>(fds.size()); }
  int ClaimsHeld() const;
  long GrantsHeld() const;  // port addresses still granted
  bool IsSerial(int fd) const;
  // Holds the line in break for `ms` of virtual time (tcsendbreak; 0 means a quarter second).
  int SendBreak(int fd, int ms);

  int ioperm(unsigned long first, unsigned long count, int on) override;
  unsigned char inb(unsigned short port) override;
  void outb(unsigned char value, unsigned short port) override;

  int open(const char* path, int flags, mode_t mode) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* arg) override;
  int fcntl(int fd, int cmd, long arg) override;
  int tcgetattr(int fd, termios* t) override;
  int tcsetattr(int fd, int when, const termios* t) override;
  int tcflush(int fd, int queue) override;
  int tcdrain(int fd) override;
  ssize_t read(int fd, void* buf, size_t n) override;
  ssize_t write(int fd, const void* buf, size_t n) override;
  int poll(pollfd* fds, nfds_t n, int timeoutMs) override;
  int select(int nfds, fd_set* r, fd_set* w, fd_set* e, timeval* timeout);
  int flock(int fd, int operation) override;

  SimClock& clock;

 private:
  struct Lpt {
    int base;
    ParallelPort* port;
    int claimedBy = -1;  // fd holding the claim
  };
  struct Com {
    int base;
    SerialPort* port;
    int flockedBy = -1;  // fd holding the advisory lock
  };
  struct Fd {
    int index;
    bool serial;
    long flags;            // status flags (F_GETFL)
    bool closeOnExec;      // the descriptor flag (F_GETFD), from O_CLOEXEC at the open
  };
  Lpt* ByAddress(unsigned short address, int* offset);
  Com* ComByAddress(unsigned short address, int* offset);
  SerialPort* SerialOf(int fd);
  int SerialIoctl(SerialPort& p, unsigned long request, void* arg);
  bool Granted(unsigned short address) const;
  void Violation();

  std::map<int, Lpt> lpts;
  std::map<int, Com> coms;
  std::map<int, Fd> fds;
  std::vector<bool> granted = std::vector<bool>(0x10000);
  int nextFd = 1000;
};

// Installs a back end and its clock for the whole process while in scope.
class ScopedBackend {
 public:
  explicit ScopedBackend(SimBackend& b)
      : oldIo(hw::InstallPortIo(&b)), oldSys(hw::InstallSys(&b)), oldClock(Wait::SetClock(&b.clock)) {}
  ~ScopedBackend() {
    hw::InstallPortIo(oldIo);
    hw::InstallSys(oldSys);
    Wait::SetClock(oldClock);
  }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  hw::PortIo* oldIo;
  hw::Sys* oldSys;
  WaitClock* oldClock;
};

}  // namespace sim

#endif
