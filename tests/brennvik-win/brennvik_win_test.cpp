// brennvik-test.exe, built by MinGW from the console's own sources, under Wine against the simulated
// board: Wine's COM1 leads to the simulator's pseudo-terminal, so the board module runs on Wine's real
// Win32 serial calls.
#include <gtest/gtest.h>
#include <pty.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include "board_simulator.h"
#include "wine_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The console's terminal: a pseudo-terminal whose output is collected as it comes.
class Terminal {
 public:
  Terminal() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~Terminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  int slave() const { return slave_; }

  // What the console shows, without the terminal's control sequences and blanks: Wine's console draws
  // blanks as cursor moves.
  std::string Letters() {
    std::string raw;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      raw = text_;
    }
    std::string out = std::regex_replace(raw, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
    out.erase(std::remove_if(out.begin(), out.end(), [](unsigned char c) { return std::isspace(c); }), out.end());
    return out;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
};

// One pass of the console on the wire: analog A, analog B, digital inputs, then the output frame.
std::vector<unsigned char> Pass(unsigned char pattern) { return {0x3C, 0x3A, 0xD3, 0x51, pattern}; }

class BrennvikConsoleUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.start());
    ASSERT_TRUE(wine.ok()) << wine.error();
    // COM1 leads to the simulator in every test, so that nothing here can reach the machine's real port.
    ASSERT_TRUE(wine.MapComPort("COM1", board.path())) << wine.error();
    ASSERT_GE(terminal.slave(), 0);
  }

  void StartConsole(const std::string& port) {
    wine.SetEnv("BRENNVIK_PORT", port);  // whatever the test's own environment says
    labwine::SpawnOptions console;
    console.stdinFd = console.stdoutFd = terminal.slave();
    pid = wine.Start({std::string(LAB_BIN_DIR) + "/brennvik-test.exe"}, console);
  }

  bool WaitForScreens(size_t count) {
    return labwine::WaitUntil(labwine::kWineReaction, [&] {
      std::string shown = terminal.Letters();
      size_t n = 0;
      for (size_t at = shown.find(kPrompt); at != std::string::npos; at = shown.find(kPrompt, at + 1)) ++n;
      return n >= count;
    }, 100ms);
  }

  // Presses a key in the console and returns its exit code, -1 when it did not end.
  int PressKeyAndWait() {
    labwine::Result key = wine.Run({std::string(LAB_TEST_BIN_DIR) + "/win/conkey.exe", "brennvik-test.exe", "q"}, labwine::kWineCall);
    EXPECT_EQ(key.exitCode, 0) << "no key could be pressed in the console: " << key.out;
    int code = -1;
    return wine.WaitExit(pid, 60s, &code) ? code : -1;
  }

  static constexpr const char* kPrompt = "ZumAbbruchbeliebigeTastedruecken.";
  boardsim::BoardSimulator board;
  labwine::WineSession wine;
  Terminal terminal;
  pid_t pid = -1;
};

TEST_F(BrennvikConsoleUnderWine, WalksTheOutputBitAndShowsEachInputOfALateBoard) {
  // The board answers 20 ms after the analog reads' wait (110 ms after the digital read's): each answer
  // must still be shown for its own input, none for the next one.
  board.setAnswerDelay(120ms);
  board.setInputs({17, 200, 85});
  StartConsole("COM1");

  // Nine passes: the lit bit walks 1 ... 128 and starts again at 1.
  ASSERT_TRUE(board.waitForReceived(5 * 4, 60s));
  board.setInputs({170, 51, 204});
  ASSERT_TRUE(board.waitForReceived(5 * 9, 60s));
  EXPECT_EQ(PressKeyAndWait(), 0);

  // Whole passes only: after the key no further output value is sent.
  std::vector<unsigned char> bytes = board.receivedBytes();
  ASSERT_EQ(bytes.size() % 5, 0u);
  for (size_t pass = 0; pass < bytes.size() / 5; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    std::vector<unsigned char> got(bytes.begin() + 5 * pass, bytes.begin() + 5 * pass + 5);
    EXPECT_EQ(got, Pass(static_cast<unsigned char>(1u << (pass % 8))));
  }

  std::string shown = terminal.Letters();
  for (const char* text : {"Brennvikseriell", "Interface-Testprogramm",
                           "AnalogerEingangA:17AnalogerEingangB:200DigitaleEingaenge:85Digitale",
                           "AnalogerEingangA:170AnalogerEingangB:51DigitaleEingaenge:204Digitale",
                           "DigitaleAusgaenge:00000001", "DigitaleAusgaenge:10000000", kPrompt})
    EXPECT_NE(shown.find(text), std::string::npos) << text;
}

TEST_F(BrennvikConsoleUnderWine, WithoutItsPortItSaysSoOnEveryScreenAndEndsWithAFailure) {
  board.setInputs({17, 200, 85});
  StartConsole("COM9");  // no such port in this Wine
  ASSERT_TRUE(WaitForScreens(2));
  EXPECT_EQ(PressKeyAndWait(), 1);

  // Wine's "not found" for a missing port gives the module's message, which names COM1 whatever the port;
  // it stands in each screen where the values would be, and no value is shown.
  std::string shown = terminal.Letters();
  // The banner's last line of asterisks, the reason, the prompt: a screen (the module's own line before
  // each try to open follows a prompt, not the banner).
  const std::string screen = "*SchnittstelleCOM1istnichtvorhanden!" + std::string(kPrompt);
  size_t screens = 0;
  for (size_t at = shown.find(screen); at != std::string::npos; at = shown.find(screen, at + 1)) ++screens;
  EXPECT_GE(screens, 2u) << shown;
  EXPECT_EQ(shown.find("AnalogerEingang"), std::string::npos);
  EXPECT_TRUE(board.receivedBytes().empty());
}

}  // namespace
