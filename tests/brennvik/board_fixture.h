// A started board simulator whose pseudo-terminal is the port the board modules open.
#pragma once

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "board_simulator.h"

class SimulatedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.start());
    UsePort(board.path());
  }

  static void UsePort(const std::string& path) { setenv("BRENNVIK_PORT", path.c_str(), 1); }

  // What reached the board; a short grace period lets bytes in flight arrive.
  std::vector<unsigned char> Received() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return board.receivedBytes();
  }

  boardsim::BoardSimulator board;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
