// The simulated serial port behind the port seam: the tty driver's modem-line calls and the UART registers
// reach the same lines, as the two Velto adapter kinds expect.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>

#include "i2cwire.h"
#include "serialport.h"
#include "simbackend.h"

namespace {

struct SerialRig {
  sim::SimClock clock;
  sim::SerialPort com1{clock};
  sim::I2cWire wire;
  sim::VeltoCable cable{&wire};
  sim::SimBackend backend{clock};
  SerialRig() {
    backend.AddSerial(0, 0x3F8, &com1);
    com1.Connect(&cable);
  }
};

TEST(SimSerialPort, TtyOpenRaisesDtrRtsAndCloseDropsThem) {
  SerialRig r;
  int fd = r.backend.open("/dev/ttyS0", O_RDWR | O_NONBLOCK, 0);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(r.com1.Dtr());
  EXPECT_TRUE(r.com1.Rts());
  int bits = 0;
  ASSERT_EQ(r.backend.ioctl(fd, TIOCMGET, &bits), 0);
  EXPECT_EQ(bits & (TIOCM_DTR | TIOCM_RTS | TIOCM_DSR), TIOCM_DTR | TIOCM_RTS | TIOCM_DSR);  // DSR loops RTS
  bits &= ~(TIOCM_DTR | TIOCM_RTS);
  ASSERT_EQ(r.backend.ioctl(fd, TIOCMSET, &bits), 0);
  EXPECT_FALSE(r.com1.Dtr());
  EXPECT_FALSE(r.com1.Rts());
  r.backend.ioctl(fd, TIOCMGET, &bits);
  EXPECT_FALSE(bits & TIOCM_DSR);
  EXPECT_EQ(r.backend.ioctl(fd, TIOCSBRK, nullptr), 0);
  EXPECT_TRUE(r.com1.Break());
  r.backend.ioctl(fd, TIOCCBRK, nullptr);
  EXPECT_FALSE(r.com1.Break());
  bits = TIOCM_RTS;
  r.backend.ioctl(fd, TIOCMBIS, &bits);
  EXPECT_TRUE(r.com1.Rts());
  r.backend.close(fd);
  EXPECT_FALSE(r.com1.Rts());
  EXPECT_EQ(r.backend.open("/dev/ttyS1", O_RDWR, 0), -1);  // no such port
  EXPECT_EQ(r.backend.open("/dev/ttyUSB0", O_RDWR, 0), -1);
}

TEST(SimSerialPort, CtsReadsTheDataLineAndTermiosIsKept) {
  SerialRig r;
  int fd = r.backend.open("/dev/ttyS0", O_RDWR, 0);
  int bits = 0;
  r.backend.ioctl(fd, TIOCMGET, &bits);
  EXPECT_TRUE(bits & TIOCM_CTS);
  r.wire.sdaStuckLow = true;
  r.backend.ioctl(fd, TIOCMGET, &bits);
  EXPECT_FALSE(bits & TIOCM_CTS);
  termios t{};
  ASSERT_EQ(r.backend.tcgetattr(fd, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL;
  ASSERT_EQ(r.backend.tcsetattr(fd, TCSANOW, &t), 0);
  EXPECT_TRUE(r.com1.attr.c_cflag & CLOCAL);
  EXPECT_EQ(r.backend.ioctl(fd, TIOCEXCL, nullptr), 0);
  EXPECT_EQ(r.backend.open("/dev/ttyS0", O_RDWR, 0), -1);  // held exclusively
  timeval tv{0, 250000};
  EXPECT_EQ(r.backend.select(fd + 1, nullptr, nullptr, nullptr, &tv), 0);
  EXPECT_GE(r.clock.Now(), 250000000u);
}

TEST(SimSerialPort, UartRegistersDriveTheSameLines) {
  SerialRig r;
  ASSERT_EQ(r.backend.ioperm(0x3F8, 8, 1), 0);
  r.backend.outb(0x02, 0x3FC);  // MCR: RTS only, so DTR (data out) holds the data line low
  EXPECT_TRUE(r.com1.Rts());
  EXPECT_FALSE(r.com1.Dtr());
  EXPECT_EQ(r.backend.inb(0x3FE) & 0x30, 0x20);  // DSR (loop), no CTS
  r.backend.outb(0x03, 0x3FC);
  std::uint8_t msr = r.backend.inb(0x3FE);
  EXPECT_EQ(msr & 0x30, 0x30);
  EXPECT_NE(msr & 0x03, 0);     // changed since the last read
  EXPECT_EQ(r.backend.inb(0x3FE) & 0x0F, 0);  // change flags clear on read
  r.backend.outb(0x43, 0x3FB);  // LCR with break
  EXPECT_TRUE(r.com1.Break());
  EXPECT_EQ(r.backend.inb(0x3FB), 0x43);
  EXPECT_EQ(r.backend.violations, 0);
  r.backend.ioperm(0x3F8, 8, 0);
  r.backend.inb(0x3FE);
  EXPECT_EQ(r.backend.violations, 1);
}

}  // namespace
