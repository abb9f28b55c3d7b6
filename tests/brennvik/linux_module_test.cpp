// The Linux board module against the simulated board on a real pseudo-terminal.
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

#include "board_fixture.h"
#include "brennvik_linux.h"
#include "stdout_capture.h"

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::steady_clock;

// `opened` is set only once OpenPort has succeeded, and a test that closes the port itself clears
// it, so TearDown does not close twice.
class LinuxModule : public SimulatedBoard {
 protected:
  void TearDown() override {
    if (opened) ClosePort();
  }
  void Open() {
    ASSERT_GE(OpenPort(), 0);
    opened = true;
  }
  bool opened = false;
};

struct ReadCase {
  const char* name;
  std::function<void(unsigned char&)> read;
  unsigned char command;
  unsigned char expected;
};

TEST_F(LinuxModule, EachReadSendsItsCommandAndTakesTheAnswerAfter10ms) {
  board.setInputs({0x44, 0x55, 0x66});
  // The three inputs differ, so an answer taken for the wrong input shows: setInputs gets 0x44 for
  // APortaRead, 0x55 for APortbRead and 0x66 for DPortRead.
  const ReadCase cases[] = {
      {"DPortRead", DPortRead, 0xD3, 0x66},
      {"APortaRead", APortaRead, 0x3C, 0x44},
      {"APortbRead", APortbRead, 0x3A, 0x55},
  };
  Open();
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's command, so that the comparison below sees this read's single byte
    // and nothing else.
    board.clearReceived();
    unsigned char value = 0;
    auto start = steady_clock::now();
    c.read(value);
    EXPECT_GE(MillisecondsSince(start), 10);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(Received(1), Bytes{c.command});
  }
}

TEST_F(LinuxModule, OutputFrameGoesOutInOneWrite) {
  Open();
  // 0x3A is also the command APortbRead sends; after 0x51 it has to arrive as the output value.
  EXPECT_EQ(DPortWrite(0x3A), 2);
  ASSERT_TRUE(board.waitForReceived(2, std::chrono::seconds(2)));
  auto received = board.received();
  ASSERT_EQ(board.receivedBytes(), (Bytes{0x51, 0x3A}));
  EXPECT_EQ(received[0].time, received[1].time);
  EXPECT_EQ(board.outputs(), 0x3A);
}

TEST_F(LinuxModule, SilentBoardLeavesTheValueAfterTheOneSecondTimeOutAndSaysSo) {
  board.setFault(boardsim::Fault::NoAnswer);
  Open();
  EXPECT_STREQ(BoardFaultText(), "");
  // A start value that no answer supplies, so an overwritten value would show.
  unsigned char value = 0x99;
  auto start = steady_clock::now();
  APortaRead(value);
  EXPECT_GE(MillisecondsSince(start), 1000);
  EXPECT_EQ(value, 0x99);
  EXPECT_STREQ(BoardFaultText(), "Keine Verbindung zum Board");
}

TEST_F(LinuxModule, EachReadTakesItsOwnAnswerAndExtraBytesAreDropped) {
  board.setFault(boardsim::Fault::DoubleAnswer);
  // Each command uses up two queued bytes. The first read takes 1 and leaves 2 behind; the second
  // has to drop that 2 and take 3 from its own pair.
  board.queueAnswers(0xD3, {1, 2, 3, 4});
  Open();
  unsigned char first = 0, second = 0;
  DPortRead(first);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the second answer byte is there by now
  DPortRead(second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
  EXPECT_STREQ(BoardFaultText(), "");
}

TEST_F(LinuxModule, LineSettingsWhileOpenAndRestoredAfterwards) {
  // Speed, line mode, echo, output processing and VTIME start out different from what the module
  // sets, so both the change and the restoring can be seen. This has to come before Open, which
  // takes over the line.
  termios before = board.lineSettings();
  cfsetispeed(&before, B9600);
  cfsetospeed(&before, B9600);
  before.c_lflag |= ICANON | ECHO;
  before.c_oflag |= OPOST;
  before.c_cc[VTIME] = 0;
  ASSERT_TRUE(board.setLineSettings(before));

  Open();
  termios line = board.lineSettings();
  EXPECT_EQ(cfgetospeed(&line), B19200);
  EXPECT_EQ(cfgetispeed(&line), B19200);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(line.c_cflag & CSTOPB);
  EXPECT_TRUE(line.c_cflag & CREAD);
  EXPECT_TRUE(line.c_cflag & CLOCAL);
  EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ECHOE | ISIG));
  EXPECT_FALSE(line.c_oflag & OPOST);
  // With VMIN 0 and VTIME 10 (tenths of a second) a read returns at the first byte, or empty after
  // one second.
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 10);
  // Parity is not checked here: a pseudo-terminal carries no parity and always reports PARENB cleared.

  EXPECT_EQ(ClosePort(), 0);
  opened = false;
  termios after = board.lineSettings();
  EXPECT_EQ(cfgetospeed(&after), B9600);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_TRUE(after.c_oflag & OPOST);
  EXPECT_EQ(after.c_cc[VTIME], 0);
}

// Works on a bare termios with no terminal behind it, so the parity flags can be checked here.
// Both cases start from seven data bits, which must become eight.
TEST(LinuxModuleLine, FramingIsEightDataBitsParityOneStopBit) {
  struct Case {
    const char* name;
    tcflag_t cflagBefore;
    tcflag_t expectedParity;
  };
  const Case cases[] = {
      {"plain port: even parity", CS7 | CSTOPB, PARENB},
      {"port set to odd parity stays odd", CS7 | PARENB | PARODD, PARENB | PARODD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    termios tio{};
    tio.c_cflag = c.cflagBefore;
    tio.c_iflag = IXON | ICRNL;
    SetBoardLineOptions(tio);
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), c.expectedParity);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(tio.c_iflag, static_cast<tcflag_t>(IXON | ICRNL));  // input flags are not touched
  }
}

TEST(LinuxModuleOpen, MissingPortPrintsTheLatin1Message) {
  setenv("BRENNVIK_PORT", "/nonexistent/port", 1);
  StdoutCapture capture;
  EXPECT_EQ(OpenPort(), -1);
  // The literal is split after \xF6 because the hex escape would otherwise swallow the two f's
  // that follow. The message names /dev/ttyS0 whatever BRENNVIK_PORT holds.
  EXPECT_EQ(capture.Finish(), "Fehler: Device /dev/ttyS0 kann nicht ge\xF6"
                              "ffnet werden.\n");
  EXPECT_STREQ(BoardFaultText(), "Fehler: Device /dev/ttyS0 kann nicht ge\xF6"
                                 "ffnet werden.");
}

TEST(LinuxModuleOpen, PortWithoutLineSettingsIsClosedAgain) {
  // /dev/null opens but has no line settings, so OpenPort fails with a descriptor already taken.
  setenv("BRENNVIK_PORT", "/dev/null", 1);
  StdoutCapture capture;
  // dup returns the lowest free number. The capture comes first because it takes descriptors too,
  // and Finish comes after the second dup because it frees them.
  int lowestFree = dup(STDIN_FILENO);
  close(lowestFree);
  EXPECT_EQ(OpenPort(), -1);
  int next = dup(STDIN_FILENO);  // the descriptor the module took is free again
  EXPECT_EQ(next, lowestFree);
  EXPECT_EQ(capture.Finish(), "");
  close(next);
}

TEST(LinuxModuleSleep, WaitsItsTimeAndIgnoresNegativeWaits) {
  auto start = steady_clock::now();
  // This sleep counts milliseconds, unlike the one in unistd.h, which counts seconds.
  sleep(20);
  EXPECT_GE(MillisecondsSince(start), 20);
  start = steady_clock::now();
  sleep(-1);  // would be an hour-long usleep if passed on
  EXPECT_LT(MillisecondsSince(start), 1000);
}

}  // namespace
