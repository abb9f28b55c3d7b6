#include "rs232int.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "businter.h"
#include "e2profil.h"
#include "portaccess.h"
#include "ttylock.h"
#include "waitfunc.h"

namespace {

constexpr const char* kDefaultLockDir = "/var/lock";
constexpr const char* kDefaultDevDir = "/dev";
constexpr const char* kDefaultDevName = "ttyS";

struct Rate {
  long value;
  speed_t code;
};
const Rate kRates[] = {{300, B300},     {600, B600},     {1200, B1200},     {2400, B2400},
                       {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
                       {57600, B57600}, {115200, B115200}, {230400, B230400}};

const Rate* FindRate(long v) {
  for (const Rate& r : kRates)
    if (r.value == v) return &r;
  return nullptr;
}

}  // namespace

RS232Interface::RS232Interface(E2Profile* profile, int port) : profile(profile) {
  if (port != 0) OpenSerial(port);
}

RS232Interface::~RS232Interface() { CloseSerial(); }

bool RS232Interface::BuildPaths(int port, std::string& lockPath, std::string& devPath) const {
  // Copies: each settings call may reload the file another program rewrote.
  const std::string lockDir = profile ? profile->GetLockDir() : kDefaultLockDir;
  const std::string devDir = profile ? profile->GetDevDir() : kDefaultDevDir;
  const std::string devName = profile ? profile->GetDevName() : kDefaultDevName;
  // The name goes into both paths: it must stay a name in the two folders.
  if (devName.empty() || devName.find('/') != std::string::npos || devName[0] == '.') return false;
  if (lockDir.empty() || devDir.empty() || lockDir[0] != '/' || devDir[0] != '/') return false;
  // Tests must never touch the machine's own lock folder, whatever their settings say, and whether or not a
  // port simulation answers the port calls: no simulation stands in for the lock folder.
  if (hw::TestsForbidRealPorts() && IsMachineLockDir(lockDir)) return false;
  char buf[sizeof lockName];
  int n = std::snprintf(buf, sizeof buf, "%s/LCK..%s%d", lockDir.c_str(), devName.c_str(), port - 1);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  lockPath = buf;
  n = std::snprintf(buf, sizeof buf, "%s/%s%d", devDir.c_str(), devName.c_str(), port - 1);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  devPath = buf;
  return true;
}

int RS232Interface::OpenSerial(int port) {
  // A port still open here is given back first, so no descriptor or lock is left behind.
  CloseSerial();
  if (port < 1 || port > 4) return E2ERR_OPENFAILED;
  std::string lockPath, devPath;
  if (!BuildPaths(port, lockPath, devPath)) return E2ERR_OPENFAILED;
  if (!TakeLockFile(lockPath)) return E2ERR_OPENFAILED;
  std::snprintf(lockName, sizeof lockName, "%s", lockPath.c_str());

  hw::Sys& s = hw::sys();
  // Non-blocking so that the open does not wait for a carrier; never our controlling terminal.
  fd = s.open(devPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    fd = -1;
    ReleaseLock();
    return E2ERR_OPENFAILED;
  }
  // Held exclusively: TIOCEXCL keeps other users out, the advisory lock also programs run by root.
  bool ok = s.ioctl(fd, TIOCEXCL, nullptr) == 0 && s.flock(fd, LOCK_EX | LOCK_NB) == 0;
  // RTS and DTR down before the break pulse: the driver raised them on open, and on the serial adapters a
  // break with RTS high would pull the chip's reset while its clock is high.
  ok = ok && SetSerialRTSDTR(0) == 0;
  ok = ok && SetSerialBreak(1) == 0 && SetSerialBreak(0) == 0;
  termios t;
  ok = ok && s.tcgetattr(fd, &t) == 0;
  ok = ok && SetSerialParams(-1, -1, -1, -1, -1) == 0;
  if (!ok) {
    CloseSerial();
    return E2ERR_OPENFAILED;
  }
  int flags = s.fcntl(fd, F_GETFL, 0);
  if (flags != -1) s.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return 0;
}

void RS232Interface::ReleaseLock() {
  DropLockFile(lockName);
  lockName[0] = '\0';
}

void RS232Interface::CloseSerial() {
  if (fd >= 0) {
    hw::sys().close(fd);
    fd = -1;
  }
  if (lockName[0]) ReleaseLock();
}

int RS232Interface::SetSerialParams(long newSpeed, int newBits, int newParity, int newStops, int newFlow) {
  if (fd < 0) return E2ERR_OPENFAILED;
  if (newSpeed >= 300 && newSpeed <= 115200 && FindRate(newSpeed)) speed = static_cast<int>(newSpeed);
  if (newBits >= 1 && newBits <= 16) bits = newBits;
  if (newParity == 'E' || newParity == 'N' || newParity == 'O') parity = newParity;
  if (newStops == 1 || newStops == 2) stopBits = newStops;
  if (newFlow >= 0 && newFlow <= 2) flowControl = newFlow;

  hw::Sys& s = hw::sys();
  termios t;
  if (s.tcgetattr(fd, &t) != 0) return E2ERR_OPENFAILED;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (flowControl == 1) t.c_cflag |= CRTSCTS;
  if (flowControl == 2) t.c_iflag |= IXON | IXOFF;
  t.c_cflag &= ~CSIZE;
  t.c_cflag |= bits <= 5 ? CS5 : bits == 6 ? CS6 : bits == 7 ? CS7 : CS8;
  if (stopBits == 2) t.c_cflag |= CSTOPB;
  else t.c_cflag &= ~CSTOPB;
  t.c_cflag &= ~(PARENB | PARODD);
  if (parity == 'E') t.c_cflag |= PARENB;
  else if (parity != 'N') t.c_cflag |= PARENB | PARODD;
  // A rate outside the table (-1 among them) keeps the remembered one, which is always in the table.
  const Rate* r = FindRate(newSpeed);
  if (!r) r = FindRate(speed);
  cfsetispeed(&t, r->code);
  cfsetospeed(&t, r->code);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return s.tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : E2ERR_OPENFAILED;
}

int RS232Interface::SetSerialTimeouts(long readMs, long secondMs) {
  if (readMs >= 0) readTimeout = static_cast<int>(readMs);
  if (secondMs >= 0) secondTimeout = static_cast<int>(secondMs);
  return 0;
}

int RS232Interface::ReadSerial(unsigned char* buffer, long length) {
  if (fd < 0 || length < 0) return E2ERR_OPENFAILED;
  if (length == 0) return 0;
  hw::Sys& s = hw::sys();
  WaitClock& clock = Wait::Clock();
  const long long deadline = clock.NowUsec() + static_cast<long long>(readTimeout) * 1000;
  long got = 0;
  while (got < length) {
    long long left = deadline - clock.NowUsec();
    if (left < 0) left = 0;
    // Rounded up, so a budget that is not yet spent never waits 0 ms and gives up early.
    const long long ms = (left + 999) / 1000;
    pollfd p{fd, POLLIN, 0};
    int r = s.poll(&p, 1, static_cast<int>(ms > INT_MAX ? INT_MAX : ms));
    if (r < 0 && errno == EINTR) continue;  // a signal is no error; the budget keeps running
    if (r < 0 || (p.revents & (POLLERR | POLLNVAL))) return E2ERR_OPENFAILED;
    if (r == 0) return -10;
    ssize_t n = s.read(fd, buffer + got, static_cast<size_t>(length - got));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Readable with nothing to read is a hang-up: the device has gone, and waiting again would spin.
    if (n <= 0) return E2ERR_OPENFAILED;
    got += n;
  }
  return static_cast<int>(length);
}

int RS232Interface::WriteSerial(unsigned char* buffer, long length) {
  int result = static_cast<int>(length);
  if (fd < 0) {
    result = E2ERR_OPENFAILED;
  } else {
    long done = 0;
    while (done < length) {
      ssize_t n = hw::sys().write(fd, buffer + done, static_cast<size_t>(length - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        result = E2ERR_OPENFAILED;
        break;
      }
      done += n;
    }
  }
  if (waitTxEmpty) WaitForTxEmpty();
  return result;
}

int RS232Interface::SerialFlushRx() { return fd < 0 ? -1 : hw::sys().tcflush(fd, TCIFLUSH); }
int RS232Interface::SerialFlushTx() { return fd < 0 ? -1 : hw::sys().tcflush(fd, TCOFLUSH); }
int RS232Interface::WaitForTxEmpty() { return fd < 0 ? -1 : hw::sys().tcdrain(fd); }

int RS232Interface::SetSerialBreak(int on) { return hw::sys().ioctl(fd, on ? TIOCSBRK : TIOCCBRK, nullptr); }

// One set-bits or clear-bits request changes just the lines named, in one driver call, leaving the others.
int RS232Interface::ModemLines(unsigned long request, int lines) { return hw::sys().ioctl(fd, request, &lines); }

int RS232Interface::SetSerialDTR(int on) { return ModemLines(on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR); }
int RS232Interface::SetSerialRTS(int on) { return ModemLines(on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS); }
int RS232Interface::SetSerialRTSDTR(int on) { return ModemLines(on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS | TIOCM_DTR); }

int RS232Interface::GetSerialDSR() const {
  int lines = 0;
  if (hw::sys().ioctl(fd, TIOCMGET, &lines) != 0) return E2ERR_OPENFAILED;
  return lines & TIOCM_DSR;
}

int RS232Interface::GetSerialCTS() const {
  int lines = 0;
  if (hw::sys().ioctl(fd, TIOCMGET, &lines) != 0) return E2ERR_OPENFAILED;
  return lines & TIOCM_CTS;
}
