// Every system call that reaches a programmer port goes through here: x86 port I/O for the "I/O" adapter
// kinds, and open/ioctl (ppdev, tty) for the driver kinds. The process-wide back end is the real one unless
// a simulation installs its own, so adapters, buses and devices run unchanged against simulated hardware.
#ifndef PORTACCESS_H
#define PORTACCESS_H

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

namespace hw {

// Direct register access (PortInterface, LPTIOInterface).
class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual int ioperm(unsigned long first, unsigned long count, int on) = 0;
  virtual unsigned char inb(unsigned short port) = 0;
  virtual void outb(unsigned char value, unsigned short port) = 0;
};

// Device-node access (LPTInterface: ppdev; the serial port class: tty and modem lines).
class Sys {
 public:
  virtual ~Sys() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int fcntl(int fd, int cmd, long arg) = 0;
  virtual int tcgetattr(int fd, termios* t) = 0;
  virtual int tcsetattr(int fd, int when, const termios* t) = 0;
  virtual int tcflush(int fd, int queue) = 0;
  virtual int tcdrain(int fd) = 0;
  virtual ssize_t read(int fd, void* buf, size_t n) = 0;
  virtual ssize_t write(int fd, const void* buf, size_t n) = 0;
  // Waits with poll, which takes any descriptor number (select cannot go beyond FD_SETSIZE).
  virtual int poll(pollfd* fds, nfds_t n, int timeoutMs) = 0;
  virtual int flock(int fd, int operation) = 0;
};

PortIo& portio();
Sys& sys();

// Install a back end for the whole process; nullptr brings back the real one. Returns the one replaced.
PortIo* InstallPortIo(PortIo* backend);
Sys* InstallSys(Sys* backend);

// With the environment variable LAB_NO_REAL_PORTS set (the test runner sets it), the real back ends refuse
// every call, so a test that forgot to install the simulation fails instead of touching a real port.
bool RealPortsForbidden();
// LAB_NO_REAL_PORTS set, whether or not a simulation answers the port calls: for what no simulation stands
// in, such as the machine's own lock folder.
bool TestsForbidRealPorts();

}  // namespace hw

#endif
