// The simulated board seen from a program that opens its pseudo-terminal directly.
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "board_simulator.h"

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::milliseconds;

// GoogleTest builds a new fixture for each test, so script, fault, delay and received bytes never
// carry over.
class BoardLine : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body but not TearDown, which may then close -1 and get
  // only an error.
  void SetUp() override {
    ASSERT_TRUE(board.start());
    port = open(board.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
  }
  void TearDown() override { close(port); }

  void Send(Bytes bytes) { ASSERT_EQ(write(port, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // Everything that arrives within `window`.
  Bytes Answers(milliseconds window = milliseconds(150)) {
    // Runs until the deadline even after bytes have come, so that a surplus answer is caught too;
    // each call therefore costs the full window.
    Bytes got;
    auto end = std::chrono::steady_clock::now() + window;
    for (;;) {
      auto left = std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return got;
      pollfd p{port, POLLIN, 0};
      // A timeout or an interrupted poll goes back to the clock check, which alone ends the loop.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      unsigned char buffer[64];
      ssize_t n = read(port, buffer, sizeof buffer);
      if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
  }

  boardsim::BoardSimulator board;
  int port = -1;
};

// The first 0x3A takes the scripted 99; the second finds the script used up and gets input 20.
// 0x77 draws no answer.
TEST_F(BoardLine, ReadsAreAnsweredFromScriptThenInputsAndOutputValuesAreData) {
  board.setInputs({10, 20, 30});
  board.queueAnswers(0x3A, {99});
  // The value after 0x51 is never a command, even when it looks like one.
  Send({0x3C, 0x3A, 0xD3, 0x51, 0x3C, 0x3A, 0x77});
  EXPECT_EQ(Answers(), (Bytes{10, 99, 30, 20}));
  EXPECT_EQ(board.outputs(), 0x3C);
  EXPECT_EQ(board.receivedBytes(), (Bytes{0x3C, 0x3A, 0xD3, 0x51, 0x3C, 0x3A, 0x77}));
}

TEST_F(BoardLine, FaultsChangeWhatComesBack) {
  board.setInputs({1, 2, 3});
  board.setFault(boardsim::Fault::NoAnswer);
  Send({0x3C});
  EXPECT_TRUE(Answers().empty());
  board.setFault(boardsim::Fault::DoubleAnswer);
  // With one scripted value, the doubled answer is 7 from the script, then input 3.
  board.queueAnswers(0xD3, {7});
  Send({0xD3});
  EXPECT_EQ(Answers(), (Bytes{7, 3}));
}

TEST_F(BoardLine, AnswerComesNoEarlierThanTheDelayAfterTheRecordedCommand) {
  board.setAnswerDelay(milliseconds(80));
  board.setAnalogA(5);
  const auto before = std::chrono::steady_clock::now();
  Send({0x3C});
  // Poll leaves the byte unread, so the closing Answers() still finds it.
  pollfd p{port, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  const auto answered = std::chrono::steady_clock::now();
  ASSERT_TRUE(board.waitForReceived(1, milliseconds(100)));
  const auto recorded = board.received()[0].time;
  EXPECT_GE(recorded, before);
  EXPECT_GE(answered - recorded, milliseconds(80));
  EXPECT_EQ(Answers(), Bytes{5});
}

}  // namespace
