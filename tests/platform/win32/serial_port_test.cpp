// The serial calls of the stand-in on a real pseudo-terminal: the test holds the far end.
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <unistd.h>

#include "test_shell.h"
#include "windows.h"

namespace {

using std::chrono::steady_clock;

double MillisecondsSince(steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(steady_clock::now() - start).count();
}

// The test writes and reads on master, while the code under test opens the slave side by its path
// as port. The fixture keeps its own slave descriptor too, so the terminal does not hang up when a
// test closes port.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    // Line settings belong to the terminal, not to one descriptor, so setting them through slave
    // also affects port. In cooked mode the terminal would hold input until a line end and echo it
    // back to master.
    termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  void TearDown() override {
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
    close(master);
    close(slave);
  }

  // Share mode 0 asks for exclusive use. The handle is only returned, so a caller must store it in
  // port for TearDown to close it.
  HANDLE Open() {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  }

  // Reads the current state first and overrides only the named fields, so the rest of the DCB
  // keeps what the line reported.
  void OpenConfigured(COMMTIMEOUTS timeouts) {
    port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port, &dcb));
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;  // a pseudo-terminal has no modem lines to raise
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    ASSERT_TRUE(SetCommState(port, &dcb));
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  }

  void FromFarEnd(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Gives the bytes 20 ms to cross the terminal, as a read with kReturnAtOnce would otherwise
    // find nothing.
    usleep(20000);
  }

  int master = -1, slave = -1;
  std::string path;
  HANDLE port = INVALID_HANDLE_VALUE;
};

// In Win32 an interval of MAXDWORD with both read totals zero means: return immediately with the
// bytes already received, even if there are none.
const COMMTIMEOUTS kReturnAtOnce = {MAXDWORD, 0, 0, 0, 0};

TEST_F(PseudoTerminal, ConfiguredLineReadsBackAsSet) {
  OpenConfigured(kReturnAtOnce);
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 19200u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(GetCommTimeouts(port, &timeouts));
  EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
}

TEST_F(PseudoTerminal, ReadReturnsAtOnceWithWhatHasArrivedOldestFirst) {
  OpenConfigured(kReturnAtOnce);
  char byte = 0;
  // 99 is a value no one-byte read can give, so the zero below must have been written by ReadFile.
  DWORD count = 99;
  auto start = steady_clock::now();
  EXPECT_TRUE(ReadFile(port, &byte, 1, &count, NULL));
  EXPECT_EQ(count, 0u);
  EXPECT_LT(MillisecondsSince(start), 500);  // does not wait for the line

  FromFarEnd("xyz");
  std::string got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ReadFile(port, &byte, 1, &count, NULL));
    ASSERT_EQ(count, 1u);
    got += byte;
  }
  EXPECT_EQ(got, "xyz");
}

TEST_F(PseudoTerminal, TotalTimeOutBoundsTheWaitAndWaitingForAllBlocks) {
  // The total is multiplier times bytes asked plus constant: 0 * 4 + 100 = 100 ms. Running out of
  // time still counts as success, with a count of zero.
  OpenConfigured({0, 0, 100, 0, 0});
  char buffer[4];
  DWORD count = 99;
  auto start = steady_clock::now();
  EXPECT_TRUE(ReadFile(port, buffer, 4, &count, NULL));
  EXPECT_GE(MillisecondsSince(start), 100);
  EXPECT_EQ(count, 0u);

  ASSERT_TRUE(SetCommTimeouts(port, const_cast<COMMTIMEOUTS*>(&kReturnAtOnce)));
  // All zeros means no time limit, so ReadFile waits until the buffer is full. The four bytes are
  // sent beforehand; with fewer the test would hang here.
  COMMTIMEOUTS waitForAll{0, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(port, &waitForAll));
  FromFarEnd("abcd");
  EXPECT_TRUE(ReadFile(port, buffer, 4, &count, NULL));
  EXPECT_EQ(std::string(buffer, count), "abcd");
}

TEST_F(PseudoTerminal, PurgeDiscardsWhatHasArrivedAndLaterBytesStillCome) {
  OpenConfigured(kReturnAtOnce);
  FromFarEnd("old");
  // "old" has arrived but was never read, so the zero count below shows that the purge dropped it.
  ASSERT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR));
  char byte = 0;
  DWORD count = 99;
  ASSERT_TRUE(ReadFile(port, &byte, 1, &count, NULL));
  EXPECT_EQ(count, 0u);
  FromFarEnd("n");
  ASSERT_TRUE(ReadFile(port, &byte, 1, &count, NULL));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(byte, 'n');

  // Purging only what is to be sent leaves the received bytes alone.
  FromFarEnd("k");
  ASSERT_TRUE(PurgeComm(port, PURGE_TXCLEAR));
  ASSERT_TRUE(ReadFile(port, &byte, 1, &count, NULL));
  EXPECT_EQ(count, 1u);

  EXPECT_FALSE(PurgeComm(NULL, PURGE_RXCLEAR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PseudoTerminal, WritesReachTheFarEnd) {
  OpenConfigured(kReturnAtOnce);
  DWORD written = 0;
  // The length is passed explicitly, and the second byte lies outside ASCII, so this covers binary
  // data and not just text.
  ASSERT_TRUE(WriteFile(port, "\x51\x80", 2, &written, NULL));
  EXPECT_EQ(written, 2u);
  char buffer[8];
  EXPECT_EQ(read(master, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "\x51\x80");
}

TEST_F(PseudoTerminal, PortIsHeldExclusivelyUntilClosed) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  ASSERT_TRUE(CloseHandle(port));
  // Keeps the old handle value, because port is reused for the second open. The system hands out
  // the lowest free descriptor, so the new port may well get the old number, and the stale handle
  // must still be refused.
  HANDLE closed = port;
  port = Open();
  EXPECT_NE(port, INVALID_HANDLE_VALUE);

  // The closed handle stays dead, whatever became of its descriptor.
  DWORD count = 0;
  EXPECT_FALSE(WriteFile(closed, "x", 1, &count, NULL));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_FALSE(WriteFile(NULL, "x", 1, &count, NULL));
}

TEST(SerialPortOpen, MissingDeviceAndNonSerialFiles) {
  EXPECT_EQ(CreateFileA("/nonexistent/tty", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // A file of the test's own: an exclusive open locks it, and a lock on /dev/null would be one for the
  // whole machine, refused while anything else holds it.
  ScratchDir dir("win32-serial");
  const std::string plain = dir.path() + "/plain-file";
  // The temporary stream closes at the end of this statement, so the text is on file before
  // CreateFileA opens it.
  std::ofstream(plain) << "no line settings here";
  HANDLE file = CreateFileA(plain.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DCB dcb{};
  dcb.BaudRate = CBR_19200;
  dcb.ByteSize = 8;
  COMMTIMEOUTS timeouts = kReturnAtOnce;
  // An ordinary file opens and closes like a port; only the four calls about line settings and
  // time-outs refuse it.
  EXPECT_FALSE(GetCommState(file, &dcb));
  EXPECT_FALSE(SetCommState(file, &dcb));
  EXPECT_FALSE(GetCommTimeouts(file, &timeouts));
  EXPECT_FALSE(SetCommTimeouts(file, &timeouts));
  EXPECT_TRUE(CloseHandle(file));
}

}  // namespace
