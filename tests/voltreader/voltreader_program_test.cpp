// The voltreader program itself, its library setting naming the fake bus: ticks while idle,
// the console lines of a failed read, and how the window looks while measuring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "program_runner.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLines(const std::string& path, const std::string& call) {
  std::istringstream lines(ReadFile(path));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) n += line.find(" " + call + " ") != std::string::npos;
  return n;
}

class VoltreaderProgram : public testing::Test {
 protected:
  void TearDown() override { program.Stop(); }  // before its folder goes
  // Replaced in one step, so the program never reads half a file.
  void Bus(const std::string& scenario) {
    std::ofstream(scratch + "/bus.new") << scenario;
    std::rename((scratch + "/bus.new").c_str(), (scratch + "/bus").c_str());
  }
  ScratchDir folder{"voltreader-program"};
  const std::string scratch = folder.path();
  ProgramRunner program;
};

TEST_F(VoltreaderProgram, MeasuresOnTheTimerAndReportsAFailedRead) {
  const std::string calls = scratch + "/calls", out = scratch + "/stdout";
  Bus("device 16d0:0753 adc\nmanufacturer Olimex\nadc 512\nfault request 15 error -110\n");
  ASSERT_TRUE(program.Start("voltreader",
                            {"VOLTREADER_USB_LIBRARY=" + std::string(FAKEUSB_PATH), "FAKEUSB_SCENARIO=" + scratch + "/bus",
                             "FAKEUSB_LOG=" + calls},
                            "voltreader", out));
  EXPECT_EQ(ToolkitWarnings(program.Errors()), "") << program.Errors();  // a start without toolkit warnings

  // Idle: every tick opens the board again; ticks are at least a period apart.
  const auto start = std::chrono::steady_clock::now();
  const int before = CountLines(calls, "open");
  ASSERT_TRUE(WaitUntil(5000, [&] { return CountLines(calls, "open") >= before + 5; }));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(elapsed.count(), 4 * 100 - 50);

  program.Click(75, 252);  // "Start"
  ASSERT_TRUE(WaitUntil(5000, [&] { return ReadFile(out).find("> Connection error!\n") != std::string::npos; }));
  EXPECT_EQ(ReadFile(out).substr(0, 38), "> tbStatus: -110\n> Connection error!\n");

  Bus("device 16d0:0753 adc\nmanufacturer Olimex\nadc 0 100 200 300 400 500 600 700 800 900 1000 1023 800 600\n");
  const int reads = CountLines(calls, "control");
  ASSERT_TRUE(WaitUntil(5000, [&] { return CountLines(calls, "control") >= reads + 30; }));
  program.Screenshot("voltreader-program");
}

}  // namespace
