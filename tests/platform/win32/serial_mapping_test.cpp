// How Win32 port names, errors and line settings map onto Linux.
#include <cerrno>
#include <gtest/gtest.h>

#include "win32_linux.h"

namespace {

using namespace win32compat;

TEST(DevicePath, ComNamesAreTheSerialPortsAndOtherNamesArePaths) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1", "/dev/ttyS0"},       {"com2", "/dev/ttyS1"},    {"\\\\.\\COM10", "/dev/ttyS9"},
      {"COM0", "COM0"},             {"COM", "COM"},            {"COM1x", "COM1x"},
      {"COM01", "COM01"},           {"/dev/pts/3", "/dev/pts/3"}, {"COMPORT", "COMPORT"},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePathForName(c.name), c.path) << c.name;
}

// Three groups: no such device, device held or forbidden, and everything else as a general
// failure. EWOULDBLOCK belongs with EBUSY because a non-blocking lock attempt reports it when
// another holder has the lock.
TEST(ErrorCodes, OpenFailuresMapToTheCodesCallersTellApart) {
  const struct {
    int err;
    DWORD code;
  } cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND}, {ENXIO, ERROR_FILE_NOT_FOUND}, {ENODEV, ERROR_FILE_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},  {EBUSY, ERROR_ACCESS_DENIED},  {EWOULDBLOCK, ERROR_ACCESS_DENIED},
      {EIO, ERROR_GEN_FAILURE},       {EISDIR, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.code) << "errno " << c.err;
}

// A complete valid request, 19200 baud with 8 data bits, no parity and 2 stop bits, from which
// each test changes only the fields it is about. Flow control flags not named here stay zero.
DCB BoardDcb() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = CBR_19200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  return dcb;
}

// Starts as the opposite of what BoardDcb asks for: 7 bits, parity, echo, line editing and flow
// control. A bit that ApplyDcbToTermios forgets to clear therefore shows up in the checks.
termios CookedLine() {
  termios tio{};
  tio.c_iflag = ICRNL | IXON;
  tio.c_oflag = OPOST | ONLCR;
  tio.c_lflag = ICANON | ECHO | ECHOE | ISIG;
  tio.c_cflag = CS7 | PARENB | CRTSCTS;
  tio.c_cc[VMIN] = 1;
  return tio;
}

TEST(DcbToTermios, FramingFollowsTheDcb) {
  const struct {
    BYTE byteSize, parity, stopBits;
    tcflag_t cflag;  // size, parity and stop bits
    tcflag_t iflag;  // parity check
  } cases[] = {
      {8, NOPARITY, TWOSTOPBITS, CS8 | CSTOPB, 0},
      {8, EVENPARITY, ONESTOPBIT, CS8 | PARENB, INPCK},
      {7, ODDPARITY, ONESTOPBIT, CS7 | PARENB | PARODD, INPCK},
      {5, MARKPARITY, ONE5STOPBITS, CS5 | PARENB | PARODD | CMSPAR | CSTOPB, INPCK},
      {6, SPACEPARITY, ONESTOPBIT, CS6 | PARENB | CMSPAR, INPCK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.byteSize) << "/" << int(c.parity) << "/" << int(c.stopBits));
    DCB dcb = BoardDcb();
    dcb.ByteSize = c.byteSize;
    dcb.Parity = c.parity;
    dcb.StopBits = c.stopBits;
    termios tio = CookedLine();
    ASSERT_TRUE(ApplyDcbToTermios(dcb, tio));
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.cflag);
    EXPECT_EQ(tio.c_iflag & INPCK, c.iflag);
  }
}

TEST(DcbToTermios, BoardSettingsGiveARawLineWithoutFlowControl) {
  DCB dcb = BoardDcb();
  termios tio = CookedLine();
  ASSERT_TRUE(ApplyDcbToTermios(dcb, tio));
  EXPECT_EQ(cfgetospeed(&tio), B19200);
  EXPECT_EQ(cfgetispeed(&tio), B19200);
  EXPECT_TRUE(tio.c_cflag & CREAD);
  EXPECT_TRUE(tio.c_cflag & CLOCAL);
  EXPECT_FALSE(tio.c_cflag & CRTSCTS);
  EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));
  EXPECT_FALSE(tio.c_oflag & OPOST);
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
  // With both at zero a non-canonical read returns at once with whatever is there, even nothing.
  // CookedLine sets VMIN to 1, so the zero must come from the call.
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);

  // Begins zeroed, so the values below can come only from the termios just written.
  DCB back{};
  ReadDcbFromTermios(tio, back);
  EXPECT_EQ(back.BaudRate, 19200u);
  EXPECT_EQ(back.ByteSize, 8);
  EXPECT_EQ(back.Parity, NOPARITY);
  EXPECT_EQ(back.StopBits, TWOSTOPBITS);
  EXPECT_EQ(back.fOutxCtsFlow, 0u);
  EXPECT_EQ(back.fOutX, 0u);
}

TEST(DcbToTermios, HandshakeAndXonXoffWhenAsked) {
  DCB dcb = BoardDcb();
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.fOutX = 1;
  dcb.fInX = 1;
  termios tio{};
  ASSERT_TRUE(ApplyDcbToTermios(dcb, tio));
  EXPECT_TRUE(tio.c_cflag & CRTSCTS);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
}

// 12345 has no termios speed constant, and only 5 to 8 data bits exist, so 9 and 4 lie just
// outside the range.
TEST(DcbToTermios, ImpossibleSettingsAreRefusedAndLeaveTheLine) {
  const struct {
    const char* name;
    DWORD baud;
    BYTE byteSize;
  } cases[] = {{"speed", 12345, 8}, {"byte size 9", CBR_19200, 9}, {"byte size 4", CBR_19200, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DCB dcb = BoardDcb();
    dcb.BaudRate = c.baud;
    dcb.ByteSize = c.byteSize;
    termios tio = CookedLine();
    EXPECT_FALSE(ApplyDcbToTermios(dcb, tio));
    // ICANON and ECHO would be gone if raw mode had been applied before the refusal.
    EXPECT_EQ(tio.c_lflag, CookedLine().c_lflag);
  }
}

}  // namespace
