// The Windows board module on the Win32 stand-in, against the simulated board on a real pseudo-terminal.
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <thread>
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

const ReadCase kReads[] = {
    {"DPortRead", DPortRead, 0xD3, 0x33, 10},
    {"APortaRead", APortaRead, 0x3C, 0x11, 100},
    {"APortbRead", APortbRead, 0x3A, 0x22, 100},
};

const char kNoBoard[] = "Keine Verbindung zum Board";

TEST_F(WindowsModule, EachReadSendsItsCommandWaitsAndTakesTheAnswer) {
  ASSERT_NE(OpenPort(), nullptr);
  for (const ReadCase& c : kReads) {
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

TEST_F(WindowsModule, LateAnswersAreReadRightAndOnePastTheTimeOutIsNoOtherReadsAnswer) {
  // 20 ms after the analog reads' wait, 110 ms after the digital read's.
  board.setAnswerDelay(milliseconds(120));
  ASSERT_NE(OpenPort(), nullptr);
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(c.name);
    unsigned char value = 0;
    EXPECT_TRUE(c.read(value));
    EXPECT_EQ(value, c.expected);
    EXPECT_STREQ(BoardFaultText(), "");
  }

  board.setAnswerDelay(milliseconds(400));
  board.queueAnswers(0x3C, {0x44});
  unsigned char value = 0x99;
  auto start = steady_clock::now();
  EXPECT_FALSE(APortaRead(value));
  EXPECT_GE(MillisecondsSince(start), 250);
  EXPECT_EQ(value, 0x99);
  EXPECT_STREQ(BoardFaultText(), kNoBoard);
  // The board answers again at once; the first read's late 0x44 has arrived meanwhile.
  board.setAnswerDelay(milliseconds(0));
  std::this_thread::sleep_for(milliseconds(250));
  EXPECT_TRUE(APortbRead(value));
  EXPECT_EQ(value, 0x22);
}

TEST_F(WindowsModule, EachReadTakesItsOwnAnswerAndExtraBytesAreDropped) {
  board.setFault(boardsim::Fault::DoubleAnswer);
  board.queueAnswers(0xD3, {1, 2, 3, 4});
  ASSERT_NE(OpenPort(), nullptr);
  unsigned char value = 0;
  Bytes values;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(DPortRead(value));
    values.push_back(value);
  }
  EXPECT_EQ(values, (Bytes{1, 3}));
}

TEST_F(WindowsModule, SilentBoardGivesNoValueAcrossReopening) {
  board.queueAnswers(0x3A, {42});
  ASSERT_NE(OpenPort(), nullptr);
  unsigned char value = 0;
  ASSERT_TRUE(APortbRead(value));
  ASSERT_EQ(value, 42);
  ClosePort();
  board.setFault(boardsim::Fault::NoAnswer);
  ASSERT_NE(OpenPort(), nullptr);
  EXPECT_STREQ(BoardFaultText(), "");
  for (auto read : {APortaRead, APortbRead, DPortRead}) {
    value = 7;
    auto start = steady_clock::now();
    EXPECT_FALSE(read(value));
    EXPECT_GE(MillisecondsSince(start), 250);  // the board had its time to answer
    EXPECT_EQ(value, 7);
    EXPECT_STREQ(BoardFaultText(), kNoBoard);
  }
  EXPECT_EQ(in, 42);         // the last byte the board did send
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
  EXPECT_FALSE(APortaRead(value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(Received(0).empty());  // the port is closed: nothing can be on its way
  close(reused);
}

TEST_F(WindowsModule, FaultTextSaysWhyTheLastOpenOrReadFailed) {
  UsePort("/nonexistent/port");
  StdoutCapture capture;
  ASSERT_EQ(OpenPort(), nullptr);
  capture.Finish();
  EXPECT_STREQ(BoardFaultText(), "Schnittstelle COM1 ist nicht vorhanden !");
  unsigned char value = 0;
  EXPECT_FALSE(DPortRead(value));  // no port: the reason stays the open's
  EXPECT_STREQ(BoardFaultText(), "Schnittstelle COM1 ist nicht vorhanden !");

  UsePort("/");  // fails without a message of the module's own
  ASSERT_EQ(OpenPort(), nullptr);
  EXPECT_STREQ(BoardFaultText(), kNoBoard);

  UsePort(board.path());
  ASSERT_NE(OpenPort(), nullptr);
  EXPECT_STREQ(BoardFaultText(), "");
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
