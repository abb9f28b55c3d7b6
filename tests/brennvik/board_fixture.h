// A started board simulator whose pseudo-terminal is the port the board modules open.
#pragma once

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "board_simulator.h"

class SimulatedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.start());
    UsePort(board.path());
  }

  static void UsePort(const std::string& path) { setenv("BRENNVIK_PORT", path.c_str(), 1); }

  // What reached the board, once at least `expected` bytes have (bytes written to the port may still be on
  // their way through the pseudo-terminal when the call that wrote them returns).
  std::vector<unsigned char> Received(std::size_t expected) {
    board.waitForReceived(expected, std::chrono::seconds(2));
    return board.receivedBytes();
  }

  boardsim::BoardSimulator board;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
