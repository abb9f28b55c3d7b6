#pragma once
// One test's own Windows: an Xvfb and a Wine prefix that belong to the test alone. The prefix is a clone
// of a template made once per build tree (the first time takes a while: Wine copies its whole system
// folder); the clone shares the template's unchanging files by hard links and has its own registry.
// The destructor stops this prefix's wineserver and the programs the session started, by pid, and
// removes everything.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "patience.h"

namespace labwine {

class WineSession {
 public:
  WineSession();
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  const std::string& dir() const { return dir_; }        // scratch folder of the session
  const std::string& prefix() const { return prefix_; }  // WINEPREFIX
  const std::string& display() const { return display_; }

  // Variables for every Windows program of the session (added to Wine's own).
  void SetEnv(const std::string& key, const std::string& value) { env_[key] = value; }
  Env WineEnv() const;

  // "Z:\tmp\...": how a Windows program names a file of the Linux side.
  static std::string WinPath(const std::string& unixPath);
  // The user's roaming application data folder inside the prefix.
  std::string AppDataDir() const;

  // Points a Windows serial port ("COM1") at a Linux device through Wine's registry key for its ports,
  // and checks that Wine took it before any program of the session can open the port: without the key
  // Wine maps COM1 to /dev/ttyS0, the machine's real port.
  bool MapComPort(const std::string& com, const std::string& device);

  // Starts a Windows program and returns the pid of its Wine process (whose exit status is the
  // program's exit code).
  pid_t Start(const std::vector<std::string>& args, const SpawnOptions& options = {});
  // Waits for a program started with Start; true when it ended, with its exit code (-1: killed).
  bool WaitExit(pid_t pid, std::chrono::milliseconds timeout, int* exitCode);
  bool Running(pid_t pid);
  Result Run(const std::vector<std::string>& args, std::chrono::milliseconds timeout = std::chrono::seconds(30),
             const std::string& input = "");
  // A Linux program with the session's display (xdotool, import).
  Result RunX(const std::vector<std::string>& args, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  bool StartX();
  bool ClonePrefix();

  bool ok_ = false;
  std::string error_;
  std::string dir_, prefix_, display_;
  pid_t xvfb_ = -1;
  Env env_;
  std::vector<pid_t> started_;
};

}  // namespace labwine
