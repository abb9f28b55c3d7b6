// brennvik-test as a user runs it: in a terminal (a pseudo-terminal of the test's own) against the
// simulated board.
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

const std::string kClear = "\x1b[H\x1b[2J";

// The console in a terminal of its own; everything it writes is collected.
class ConsoleRun {
 public:
  explicit ConsoleRun(const std::string& port) {
    setenv("BRENNVIK_PORT", port.c_str(), 1);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // Output exactly as written: no CR added before each LF.
      termios tio;
      tcgetattr(STDIN_FILENO, &tio);
      tio.c_oflag &= ~OPOST;
      tcsetattr(STDIN_FILENO, TCSANOW, &tio);
      execl(LAB_BIN_DIR "/brennvik-test", "brennvik-test", static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] { Collect(); });
  }

  ~ConsoleRun() {
    if (pid_ > 0 && exitStatus_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0; }

  void PressKey(char key) { ASSERT_EQ(write(master_, &key, 1), 1); }

  // The exit status, or -1 when the console has not ended within the time.
  int WaitForExit(milliseconds timeout) {
    auto end = steady_clock::now() + timeout;
    while (steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return exitStatus_;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return -1;
  }

  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }

  // The output split at each screen clear: [0] is what came before the first clear.
  std::vector<std::string> Screens() {
    std::vector<std::string> parts;
    std::string text = Output();
    size_t from = 0, at;
    while ((at = text.find(kClear, from)) != std::string::npos) {
      parts.push_back(text.substr(from, at - from));
      from = at + kClear.size();
    }
    parts.push_back(text.substr(from));
    return parts;
  }

  // Waits until `count` screens have been written out in full.
  bool WaitForScreens(size_t count, milliseconds timeout) {
    auto end = steady_clock::now() + timeout;
    while (steady_clock::now() < end) {
      auto parts = Screens();
      if (parts.size() > count + 1 || (parts.size() == count + 1 && EndsScreen(parts.back()))) return true;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }

 private:
  static bool EndsScreen(const std::string& part) {
    const std::string last = "druecken.\n";
    return part.size() >= last.size() && part.compare(part.size() - last.size(), last.size(), last) == 0;
  }

  void Collect() {
    char buffer[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        std::this_thread::sleep_for(milliseconds(20));  // the console has gone; keep what we have
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<size_t>(n));
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

const std::string kBannerLines =
    "\n\t\t*******************************************\n"
    "\t\t*            Brennvik seriell             *\n"
    "\t\t*                                         *\n"
    "\t\t*         Interface-Testprogramm          *\n"
    "\t\t*                                         *\n"
    "\t\t*                                         *\n"
    "\t\t*******************************************\n";
const std::string kPrompt = "\n\n\n\t\t   Zum Abbruch beliebige Taste druecken.\n";
const std::string kNoAnswer = "keine Antwort";

// A screen of values; each input is its number or kNoAnswer.
std::string Screen(const std::string& analogA, const std::string& analogB, const std::string& digital,
                   const std::string& outputBits) {
  return kBannerLines +
         "\n\t\t\tAnaloger Eingang A: " + analogA + "\n" +
         "\n\t\t\tAnaloger Eingang B: " + analogB + "\n" +
         "\n\t\t\tDigitale Eingaenge: " + digital + "\n" +
         "\n\t\t\tDigitale Ausgaenge: " + outputBits + " " + kPrompt;
}

std::string Screen(int analogA, int analogB, int digital, const std::string& outputBits) {
  return Screen(std::to_string(analogA), std::to_string(analogB), std::to_string(digital), outputBits);
}

// The screen while the port is not open: the reason in place of the values.
std::string FailureScreen(const std::string& reason) { return kBannerLines + "\n\t\t\t" + reason + "\n" + kPrompt; }

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

std::string Bits(unsigned char pattern) {
  std::string bits;
  for (int n = 7; n >= 0; --n) bits += (pattern >> n & 1) ? '1' : '0';
  return bits;
}

class Console : public SimulatedBoard {};

TEST_F(Console, LitBitWalksAcrossOutputsOnWireAndScreen) {
  board.setInputs({17, 200, 0x55});
  ConsoleRun console(board.path());
  ASSERT_TRUE(console.started());
  const size_t passes = 10;  // 1 … 128, then 1 and 2 again
  ASSERT_TRUE(board.waitForReceived(passes * 5, std::chrono::seconds(40)));
  ASSERT_TRUE(console.WaitForScreens(passes, std::chrono::seconds(5)));

  Bytes expectedWire;
  unsigned char pattern = 1;
  std::vector<std::string> screens = console.Screens();
  EXPECT_EQ(screens[0], "");
  for (size_t pass = 0; pass < passes; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    // Inputs are read first, then the pattern that the screen shows is written.
    expectedWire.insert(expectedWire.end(), {0x3C, 0x3A, 0xD3, 0x51, pattern});
    EXPECT_EQ(screens[pass + 1], Screen(17, 200, 0x55, Bits(pattern)));
    pattern = pattern == 0x80 ? 1 : static_cast<unsigned char>(pattern << 1);
  }
  Bytes wire = board.receivedBytes();
  wire.resize(expectedWire.size());
  EXPECT_EQ(wire, expectedWire);

  console.PressKey('q');
  EXPECT_EQ(console.WaitForExit(std::chrono::seconds(5)), 0);
}

TEST_F(Console, KeyEndsTheLoopAfterTheCurrentPassWithoutAnotherOutput) {
  ConsoleRun console(board.path());
  ASSERT_TRUE(board.waitForReceived(10, std::chrono::seconds(10)));  // two passes sent their outputs
  std::this_thread::sleep_for(milliseconds(300));                     // in the second pass's wait
  const auto keyTime = steady_clock::now();
  console.PressKey('x');
  EXPECT_EQ(console.WaitForExit(std::chrono::seconds(5)), 0);

  std::this_thread::sleep_for(milliseconds(50));
  for (const boardsim::ReceivedByte& r : board.received()) EXPECT_LT(r.time, keyTime) << "byte sent after the key";
  EXPECT_EQ(board.receivedBytes().size(), 10u);
  EXPECT_EQ(console.Screens().size(), 3u);  // nothing before the first clear, two screens
}

TEST_F(Console, AnswersAreShownForTheirOwnInputsAndAMissingOneAsMissing) {
  struct Case {
    const char* name;
    int delayMs;  // after each command
    boardsim::Fault fault;
    std::string firstScreen;
  };
  const Case cases[] = {
      // 20 ms after the analog reads' wait: each answer still goes with its own input, none with the next.
      {"late board", 120, boardsim::Fault::None, Screen(17, 200, 0x55, "00000001")},
      {"silent board", 0, boardsim::Fault::NoAnswer, Screen(kNoAnswer, kNoAnswer, kNoAnswer, "00000001")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.setInputs({17, 200, 0x55});
    board.setAnswerDelay(milliseconds(c.delayMs));
    board.setFault(c.fault);
    ConsoleRun console(board.path());
    ASSERT_TRUE(console.WaitForScreens(2, std::chrono::seconds(15)));
    auto screens = console.Screens();
    console.PressKey('q');
    EXPECT_EQ(console.WaitForExit(std::chrono::seconds(5)), 0);
    EXPECT_EQ(screens[0], "");
    EXPECT_EQ(screens[1], c.firstScreen);
    EXPECT_EQ(screens[2], c.firstScreen.substr(0, c.firstScreen.find("Digitale Ausgaenge")) +
                              "Digitale Ausgaenge: 00000010 " + kPrompt);
  }
}

TEST_F(Console, APortThatDoesNotOpenStaysNamedOnEveryScreenUntilItOpens) {
  board.setInputs({17, 200, 0x55});
  char scratch[] = "/tmp/brennvik-console-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string plug = std::string(scratch) + "/port";
  int holder = -1;
  struct Case {
    const char* name;
    std::string port;
    std::function<void()> hold, release;  // release: null when the port never opens
    const char* reason;
  };
  const Case cases[] = {
      {"missing, never plugged in", plug, [] {}, nullptr, "Schnittstelle COM1 ist nicht vorhanden !"},
      {"missing, then plugged in", plug, [] {}, [&] { ASSERT_EQ(symlink(board.path().c_str(), plug.c_str()), 0); },
       "Schnittstelle COM1 ist nicht vorhanden !"},
      {"held by another program, then let go", board.path(),
       [&] {
         // Not inherited by the console: the lock must be another program's, which it can let go.
         holder = open(board.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
         ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
       },
       [&] { close(holder); }, "Schnittstelle COM1 wird bereits verwendet !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(plug.c_str());
    board.clearReceived();
    c.hold();
    ConsoleRun console(c.port);
    ASSERT_TRUE(console.WaitForScreens(3, std::chrono::seconds(10)));
    auto screens = console.Screens();
    // The module's own line before each try to open, then the screen that keeps the reason in sight.
    EXPECT_EQ(screens[0], std::string(c.reason) + "\n");
    for (size_t k = 1; k <= 3; ++k) EXPECT_TRUE(StartsWith(screens[k], FailureScreen(c.reason))) << screens[k];
    EXPECT_TRUE(board.receivedBytes().empty());
    if (c.release) {
      c.release();
      ASSERT_TRUE(console.WaitForScreens(screens.size() + 2, std::chrono::seconds(10)));
      EXPECT_NE(console.Output().find(Screen(17, 200, 0x55, "00000001")), std::string::npos);
    }
    console.PressKey('q');
    // A run that never reached the board ends with a failure status.
    EXPECT_EQ(console.WaitForExit(std::chrono::seconds(5)), c.release ? 0 : 1);
  }
  unlink(plug.c_str());
  rmdir(scratch);
}

}  // namespace
