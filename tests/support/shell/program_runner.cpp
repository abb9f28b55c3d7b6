#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

bool WaitUntil(int timeoutMs, const std::function<bool()>& done) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

ProgramRunner::~ProgramRunner() { Stop(); }

void ProgramRunner::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

bool ProgramRunner::Start(const std::string& program, const std::vector<std::string>& env, const std::string& title,
                          const std::string& stdoutFile) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.push_back(*e);
  entries.insert(entries.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = std::string(LAB_BIN_DIR) + "/" + program;
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  errFile_ = stdoutFile + ".err";
  posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  // --onlyvisible: GTK also makes a hidden leader window with the same title. The wait is generous because
  // under a whole parallel suite (Wine starting beside it) a first GTK window can take well over 10 s; it ends
  // early when the program has ended, and a start that failed says why on standard error.
  bool ended = false;
  int status = 0;
  const auto running = [&] {
    if (!ended && waitpid(pid_, &status, WNOHANG) == pid_) ended = true;
    return !ended;
  };
  const auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), why.c_str(), Errors().c_str());
    if (ended) pid_ = -1;  // already reaped: Stop must not signal a pid that may be another process's by now
    return false;
  };
  constexpr int kWindowWaitS = 60;
  WaitUntil(kWindowWaitS * 1000, [&] {
    std::istringstream(CommandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null")) >> window_;
    return !window_.empty() || !running();
  });
  if (ended)
    return fail(WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) + " before its window showed"
                                    : "ended with status " + std::to_string(WEXITSTATUS(status)) +
                                          " before its window showed");
  if (window_.empty()) return fail("no window titled \"" + title + "\" after " + std::to_string(kWindowWaitS) + " s");
  std::istringstream geometry(CommandOutput("xdotool getwindowgeometry --shell " + window_));
  std::string line;
  while (std::getline(geometry, line)) {
    if (line.rfind("X=", 0) == 0) x_ = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) y_ = std::stoi(line.substr(2));
  }
  // Clicks before the first paint could miss the buttons: wait until the window shows more than its background.
  if (WaitUntil(30000, [&] {
        return std::atoi(CommandOutput("import -window " + window_ + " -format %k info: 2>/dev/null").c_str()) > 2;
      }))
    return true;
  return fail("its window showed but did not paint within 30 s");
}

std::string ProgramRunner::Errors() const { return errFile_.empty() ? std::string() : FileText(errFile_); }

void ProgramRunner::Click(int dx, int dy) const {
  std::system(("xdotool mousemove " + std::to_string(x_ + dx) + " " + std::to_string(y_ + dy) + " click 1").c_str());
}

void ProgramRunner::Screenshot(const std::string& name) const {
  const std::string dir = std::string(LAB_BUILD_DIR) + "/test-output";
  const std::string file = dir + "/" + name + ".png";
  if (std::system(("mkdir -p '" + dir + "' && import -window " + window_ + " '" + file + "'").c_str()) == 0)
    std::printf("screenshot: %s\n", file.c_str());
}
