// The Windows board module on the Win32 stand-in, against the simulated board on a real pseudo-terminal.
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

#include "board_fixture.h"
#include "brennvik.h"
#include "stdout_capture.h"
#include "test_shell.h"

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

class WindowsModule : public SimulatedBoard {
 protected:
  void SetUp() override {
    SimulatedBoard::SetUp();
    board.setInputs({0x11, 0x22, 0x33});
  }
  void TearDown() override { ClosePort(); }
};

struct ReadCase {
  const char* name;
  std::function<bool(unsigned char&)> read;
  unsigned char command;
  unsigned char expected;
  double minimumMs;
};

TEST_F(WindowsModule, EachReadSendsItsCommandWaitsAndTakesTheAnswer) {
  const ReadCase cases[] = {
      {"DPortRead", DPortRead, 0xD3, 0x33, 10},
      {"APortaRead", APortaRead, 0x3C, 0x11, 100},
      {"APortbRead", APortbRead, 0x3A, 0x22, 100},
  };
  ASSERT_NE(OpenPort(), nullptr);
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    board.clearReceived();
    unsigned char value = 0;
    auto start = steady_clock::now();
    EXPECT_TRUE(c.read(value));
    EXPECT_GE(MillisecondsSince(start), c.minimumMs);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(in, c.expected);
    EXPECT_EQ(Received(1), Bytes{c.command});
  }
}

TEST_F(WindowsModule, OutputFrameIsCommandThenValue) {
  ASSERT_NE(OpenPort(), nullptr);
  EXPECT_TRUE(DPortWrite(0xA5));
  EXPECT_EQ(Received(2), (Bytes{0x51, 0xA5}));
  EXPECT_EQ(board.outputs(), 0xA5);
  EXPECT_EQ(Ausgabe[0], 0x51);
  EXPECT_EQ(Ausgabe[1], 0xA5);
}

TEST_F(WindowsModule, LateAnswerIsTakenByTheNextRead) {
  board.queueAnswers(0x3C, {11, 22, 33});
  board.setAnswerDelay(milliseconds(130));  // after the 100 ms wait, before the next read's
  ASSERT_NE(OpenPort(), nullptr);
  in = 99;
  unsigned char value = 0;
  APortaRead(value);
  EXPECT_EQ(value, 99);  // nothing yet: the previous answer again
  APortaRead(value);
  EXPECT_EQ(value, 11);
  APortaRead(value);
  EXPECT_EQ(value, 22);
}

TEST_F(WindowsModule, WaitingAnswersAreTakenOldestFirst) {
  board.setFault(boardsim::Fault::DoubleAnswer);
  board.queueAnswers(0xD3, {1, 2, 3, 4});
  ASSERT_NE(OpenPort(), nullptr);
  unsigned char value = 0;
  Bytes values;
  for (int i = 0; i < 3; ++i) {
    DPortRead(value);
    values.push_back(value);
  }
  EXPECT_EQ(values, (Bytes{1, 2, 3}));
}

TEST_F(WindowsModule, SilentBoardRepeatsTheLastAnswerAcrossReopening) {
  board.queueAnswers(0x3A, {42});
  ASSERT_NE(OpenPort(), nullptr);
  unsigned char value = 0;
  APortbRead(value);
  ASSERT_EQ(value, 42);
  ClosePort();
  board.setFault(boardsim::Fault::NoAnswer);
  ASSERT_NE(OpenPort(), nullptr);
  for (auto read : {APortaRead, APortbRead, DPortRead}) {
    value = 0;
    EXPECT_TRUE(read(value));
    EXPECT_EQ(value, 42);
  }
  EXPECT_TRUE(DPortWrite(7));  // nobody checks that a board listens
}

TEST_F(WindowsModule, WithoutOpenPortNothingIsSent) {
  ASSERT_NE(OpenPort(), nullptr);
  ClosePort();
  EXPECT_EQ(hPort, nullptr);  // a stale handle could reach whatever file reuses the number
  int reused = open("/dev/null", O_WRONLY);  // likely takes the closed port's descriptor number
  in = 5;
  unsigned char value = 0;
  EXPECT_FALSE(DPortWrite(0x3C));
  EXPECT_EQ(Ausgabe[0], 0x51);
  EXPECT_EQ(Ausgabe[1], 0x3C);
  EXPECT_TRUE(APortaRead(value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(Received(0).empty());  // the port is closed: nothing can be on its way
  close(reused);
}

TEST_F(WindowsModule, ClosingAFailedOpenIsHarmless) {
  UsePort("/nonexistent/port");
  StdoutCapture capture;
  EXPECT_EQ(OpenPort(), nullptr);
  ClosePort();
  capture.Finish();
  EXPECT_EQ(hPort, nullptr);
}

struct OpenFailure {
  const char* name;
  std::string port;
  const char* message;
};

TEST_F(WindowsModule, OpenFailuresPrintTheirMessageAndGiveNoHandle) {
  // Another program holding the port: the stand-in's exclusive-use lock.
  int holder = open(board.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  // A plain file of the test's own: the open locks it, and a lock on /dev/null would be one for the whole
  // machine, refused while anything else holds it.
  ScratchDir dir("brennvik-windows");
  const std::string plain = dir.path() + "/plain-file";
  std::ofstream(plain) << "no line settings here";
  const OpenFailure cases[] = {
      {"missing", "/nonexistent/port", "Schnittstelle COM1 ist nicht vorhanden !\n"},
      {"in use", board.path(), "Schnittstelle COM1 wird bereits verwendet !\n"},
      {"not a serial line", plain, "Schnittstellenkonfiguration fehlgeschlagen !\n"},
      {"other error", "/", ""},  // a directory cannot be opened for writing
  };
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.name);
    UsePort(c.port);
    StdoutCapture capture;
    HANDLE result = OpenPort();
    EXPECT_EQ(capture.Finish(), c.message);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(hPort, nullptr);
  }
  close(holder);

  // The refused attempts left nothing open: the port opens normally now.
  UsePort(board.path());
  EXPECT_NE(OpenPort(), nullptr);
  EXPECT_TRUE(DPortWrite(1));
}

TEST_F(WindowsModule, LineIsRaw19200WithTwoStopBits) {
  ASSERT_NE(OpenPort(), nullptr);
  termios line = board.lineSettings();
  EXPECT_EQ(cfgetospeed(&line), B19200);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(line.c_cflag & CSTOPB);
  EXPECT_TRUE(line.c_cflag & CLOCAL);
  EXPECT_FALSE(line.c_cflag & CRTSCTS);
  EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(line.c_oflag & OPOST);
  EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | ICRNL));
}

TEST(WindowsModuleSleep, BusyWaitLastsAtLeastItsTime) {
  auto start = steady_clock::now();
  sleep(30);
  EXPECT_GE(MillisecondsSince(start), 30);
  start = steady_clock::now();
  sleep(0);
  sleep(-1000);
  EXPECT_LT(MillisecondsSince(start), 500);
}

}  // namespace
