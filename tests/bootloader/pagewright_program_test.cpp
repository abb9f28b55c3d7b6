// The pagewright program itself with the fake libusb preloaded: file chosen in the GTK file
// chooser, upload and start through the buttons, checked in the fake's call log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

struct Call {
  std::string call;
  int request = 0, value = 0, length = 0, result = 0;
};

std::vector<Call> ReadLog(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int device, type, index, timeout;
    Call c;
    fields >> device >> c.call >> type >> c.request >> c.value >> index >> c.length >> timeout >> c.result;
    if (c.call == "control" && (type & 0x60) == 0x40) calls.push_back(c);  // vendor requests
  }
  return calls;
}

bool WaitFor(const std::string& log, int request, size_t count = 1) {
  return WaitUntil(10000, [&] {
    size_t n = 0;
    for (const Call& c : ReadLog(log)) n += c.request == request;
    return n >= count;
  });
}

class PagewrightProgram : public testing::Test {
 protected:
  void TearDown() override { program.Stop(); }  // before its folder goes
  void Start(const std::string& scenario) {
    std::ofstream(scratch + "/bus") << scenario;
    ASSERT_TRUE(program.Start("pagewright",
                              {"LD_PRELOAD=" LAB_SANITIZER_PRELOAD + std::string(FAKEUSB_PATH),
                               "FAKEUSB_SCENARIO=" + scratch + "/bus", "FAKEUSB_LOG=" + log},
                              "pagewright", scratch + "/stdout"));
    // Its window is up and painted: the start said nothing of its toolkit on standard error.
    EXPECT_EQ(ToolkitWarnings(program.Errors()), "") << program.Errors();
  }
  // Positions of the buttons in the window, as its layout puts them.
  void Click(int dx, int dy) { program.Click(dx, dy); }
  static bool ChooserShown() {
    return !CommandOutput("xdotool search --onlyvisible --name '^Intel-HEX-Datei wählen$' 2>/dev/null").empty();
  }
  // Pastes the path into the file chooser once it shows; a typed path would be changed by its completion.
  void ChooseFile(const std::string& path) {
    ASSERT_TRUE(WaitUntil(10000, ChooserShown)) << "the file chooser did not open";
    std::system(("printf '%s' '" + path + "' | xclip -selection clipboard -loops 1 >/dev/null 2>&1 &").c_str());
    std::system("xdotool key ctrl+l sleep 0.3 key ctrl+v sleep 0.3 key Return");
    ASSERT_TRUE(WaitUntil(10000, [] { return !ChooserShown(); })) << "the file chooser did not close";
  }

  ScratchDir folder{"pagewright-program"};
  const std::string scratch = folder.path();
  std::string log;
  ProgramRunner program;
};

TEST_F(PagewrightProgram, LoadsUploadsAndStartsThroughItsButtons) {
  log = scratch + "/calls";
  std::ofstream(scratch + "/image.bin", std::ios::binary) << std::string(100, 'A');
  ASSERT_EQ(std::system(("srec_cat " + scratch + "/image.bin -binary -offset 0x40 -o " + scratch +
                         "/image.hex -intel 2>/dev/null").c_str()),
            0);
  Start("device 16c0:05dc bootloader\nmanufacturer Bootloader\nproduct AVRUSBBoot\npagesize 64\n");
  Click(65, 150);  // "Datei laden …"
  ASSERT_NO_FATAL_FAILURE(ChooseFile(scratch + "/image.hex"));
  ASSERT_TRUE(WaitFor(log, 3)) << "no page-size request";
  Click(197, 150);  // "Übertragen"
  ASSERT_TRUE(WaitFor(log, 2, 2)) << "no page writes";
  Click(330, 150);  // "Programm starten"
  ASSERT_TRUE(WaitFor(log, 1)) << "no start request";

  std::vector<std::pair<int, int>> writes;
  for (const Call& c : ReadLog(log))
    if (c.request != 3) writes.emplace_back(c.request, c.value);
  EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{2, 64}, {2, 128}, {1, 0}}));

  program.Screenshot("pagewright-program");
}

}  // namespace
