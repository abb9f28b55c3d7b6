// Line settings (DCB), read time-outs and purging on termios.
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>

#include "file_handles.h"
#include "win32_linux.h"

namespace win32compat {
namespace {

struct SpeedEntry {
  DWORD baud;
  speed_t speed;
};

// Searched in both directions, so a rate missing here can be neither set nor reported by its
// number.
const SpeedEntry kSpeeds[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400},
};

bool SpeedForBaud(DWORD baud, speed_t& speed) {
  for (const SpeedEntry& e : kSpeeds)
    if (e.baud == baud) {
      speed = e.speed;
      return true;
    }
  return false;
}

// 0 marks a speed outside the table. SpeedForBaud rejects 0, so a DCB read from such a line needs
// a BaudRate before it goes to SetCommState.
DWORD BaudForSpeed(speed_t speed) {
  for (const SpeedEntry& e : kSpeeds)
    if (e.speed == speed) return e.baud;
  return 0;
}

bool SizeFlag(BYTE byteSize, tcflag_t& flag) {
  switch (byteSize) {
    case 5: flag = CS5; return true;
    case 6: flag = CS6; return true;
    case 7: flag = CS7; return true;
    case 8: flag = CS8; return true;
    default: return false;
  }
}

// Modem lines are raised or dropped as asked. Devices without them (a pseudo-terminal) refuse the
// ioctl; that does not make the line settings fail.
void SetModemLine(int fd, int line, bool on) {
  ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

// Gate for the public calls below: the handle must be live and its descriptor a terminal. On a
// plain file tcgetattr fails with ENOTTY, which becomes ERROR_INVALID_PARAMETER. The last error is
// set on both kinds of failure.
bool TermiosOf(HANDLE handle, int& fd, termios& tio) {
  FileHandle* file = LookUpFileHandle(handle);
  if (!file) return false;
  fd = file->fd;
  if (::tcgetattr(fd, &tio) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

}  // namespace

bool ApplyDcbToTermios(const DCB& dcb, termios& tio) {
  speed_t speed;
  tcflag_t size;
  if (!SpeedForBaud(dcb.BaudRate, speed) || !SizeFlag(dcb.ByteSize, size) || dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS)
    return false;
  termios t = tio;
  // Raw: bytes pass unchanged in both directions, nothing is echoed or turned into signals.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHONL | ICANON | ISIG | IEXTEN);
  // Clear the whole framing first: CSIZE is a multi-bit field, and a leftover PARODD or CSTOPB
  // would mix with the new choice.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CREAD turns the receiver on; CLOCAL ignores carrier detect, so a cable without that wire still
  // works.
  t.c_cflag |= size | CREAD | CLOCAL;
  switch (dcb.Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (dcb.fParity && dcb.Parity != NOPARITY) t.c_iflag |= INPCK;
  // Termios has no one-and-a-half stop bits; two is the nearest.
  if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  // CRTSCTS covers both directions, so asking for CTS or RTS flow control alone switches on both.
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  if (dcb.fOutX) t.c_iflag |= IXON;
  if (dcb.fInX) t.c_iflag |= IXOFF;
  // Reads are paced by poll() against the handle's time-outs; read() itself never waits.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  tio = t;
  return true;
}

void ReadDcbFromTermios(const termios& tio, DCB& dcb) {
  dcb.BaudRate = BaudForSpeed(cfgetospeed(&tio));
  switch (tio.c_cflag & CSIZE) {
    case CS5: dcb.ByteSize = 5; break;
    case CS6: dcb.ByteSize = 6; break;
    case CS7: dcb.ByteSize = 7; break;
    default: dcb.ByteSize = 8; break;
  }
  if (!(tio.c_cflag & PARENB))
    dcb.Parity = NOPARITY;
  else if (tio.c_cflag & CMSPAR)
    dcb.Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  else
    dcb.Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  dcb.StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fBinary = 1;
  dcb.fParity = (tio.c_iflag & INPCK) ? 1 : 0;
  dcb.fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
  // Termios does not hold the RTS and DTR levels, so ENABLE is reported even after SetCommState
  // dropped a line; passing this DCB back raises it again unless the caller sets DISABLE.
  dcb.fRtsControl = (tio.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fOutX = (tio.c_iflag & IXON) ? 1 : 0;
  dcb.fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
}

}  // namespace win32compat

using namespace win32compat;

BOOL WINAPI GetCommState(HANDLE handle, LPDCB dcb) {
  int fd;
  termios tio;
  if (!dcb || !TermiosOf(handle, fd, tio)) return FALSE;
  ReadDcbFromTermios(tio, *dcb);
  return TRUE;
}

// Starts from the line's present termios so that settings ApplyDcbToTermios does not touch
// survive. An unusable DCB is refused before the device is changed, and the modem lines move only
// after tcsetattr has succeeded.
BOOL WINAPI SetCommState(HANDLE handle, LPDCB dcb) {
  int fd;
  termios tio;
  if (!dcb || !TermiosOf(handle, fd, tio)) return FALSE;
  if (!ApplyDcbToTermios(*dcb, tio)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // A line in HANDSHAKE mode is not driven here; for RTS the driver works it through CRTSCTS.
  if (dcb->fDtrControl != DTR_CONTROL_HANDSHAKE) SetModemLine(fd, TIOCM_DTR, dcb->fDtrControl == DTR_CONTROL_ENABLE);
  if (dcb->fRtsControl == RTS_CONTROL_ENABLE || dcb->fRtsControl == RTS_CONTROL_DISABLE)
    SetModemLine(fd, TIOCM_RTS, dcb->fRtsControl == RTS_CONTROL_ENABLE);
  return TRUE;
}

// The time-outs live in the FileHandle, not in termios; TermiosOf is called only to establish that
// the handle is live and a terminal.
BOOL WINAPI GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  int fd;
  termios tio;
  if (!timeouts || !TermiosOf(handle, fd, tio)) return FALSE;
  *timeouts = LookUpFileHandle(handle)->timeouts;
  return TRUE;
}

BOOL WINAPI SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  int fd;
  termios tio;
  if (!timeouts || !TermiosOf(handle, fd, tio)) return FALSE;
  // The time-outs are enforced by ReadFile; the line itself must never hold a read back.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // Stored last, so a failed tcsetattr leaves the previous time-outs in force.
  LookUpFileHandle(handle)->timeouts = *timeouts;
  return TRUE;
}

BOOL WINAPI PurgeComm(HANDLE handle, DWORD flags) {
  int fd;
  termios tio;
  if (!TermiosOf(handle, fd, tio)) return FALSE;
  const bool input = flags & PURGE_RXCLEAR, output = flags & PURGE_TXCLEAR;
  // tcflush takes one selector, not a mask: flags 0x000C give TCIOFLUSH, 0x0008 TCIFLUSH and
  // 0x0004 TCOFLUSH. With neither bit set nothing is flushed and the call still succeeds.
  if ((input || output) && ::tcflush(fd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
