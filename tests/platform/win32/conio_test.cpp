// The console key test with standard input on a pseudo-terminal that the test types into.
#include <cstdio>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "conio.h"

namespace {

class KeyboardOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    savedStdin = dup(STDIN_FILENO);
    dup2(slave, STDIN_FILENO);
  }
  void TearDown() override {
    dup2(savedStdin, STDIN_FILENO);
    close(savedStdin);
    close(master);
    close(slave);
  }
  void Type(const char* keys) {
    ASSERT_GT(write(master, keys, strlen(keys)), 0);
    usleep(20000);
  }
  tcflag_t LocalFlags() {
    termios tio;
    tcgetattr(STDIN_FILENO, &tio);
    return tio.c_lflag;
  }

  int master = -1, slave = -1, savedStdin = -1;
};

TEST_F(KeyboardOnPty, CountsWaitingKeysWithoutTakingThem) {
  EXPECT_EQ(_kbhit(), 0);
  // Single keys count at once: no line end needed, and echo stays on.
  EXPECT_FALSE(LocalFlags() & ICANON);
  EXPECT_TRUE(LocalFlags() & ECHO);
  Type("a");
  EXPECT_EQ(_kbhit(), 1);
  Type("bc");
  EXPECT_EQ(_kbhit(), 3);
  char keys[8];
  EXPECT_EQ(read(STDIN_FILENO, keys, sizeof keys), 3);
  EXPECT_EQ(std::string(keys, 3), "abc");

  // Later calls leave the terminal alone.
  termios tio;
  tcgetattr(STDIN_FILENO, &tio);
  tio.c_lflag |= ICANON;
  tcsetattr(STDIN_FILENO, TCSANOW, &tio);
  EXPECT_EQ(_kbhit(), 0);
  EXPECT_TRUE(LocalFlags() & ICANON);
}

}  // namespace
