// Runs one of our GUI programs under the test display, finds its window and clicks in it.
// The program is stopped by its pid when the runner goes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "test_shell.h"

class ProgramRunner {
 public:
  ~ProgramRunner();
  // Starts build/bin/<program> with extra "NAME=value" environment entries, its standard output
  // going to stdoutFile and its standard error to stdoutFile + ".err", and waits for its window titled title
  // to show and paint. False if it never did, with the reason on standard error.
  bool Start(const std::string& program, const std::vector<std::string>& env, const std::string& title,
             const std::string& stdoutFile);
  // What the program wrote to standard error so far.
  std::string Errors() const;
  // Stops the program (by its pid) and waits for it.
  void Stop();
  // Clicks at a position inside the window.
  void Click(int dx, int dy) const;
  // Saves the window to build/test-output/<name>.png.
  void Screenshot(const std::string& name) const;

 private:
  pid_t pid_ = -1;
  std::string window_;
  std::string errFile_;
  int x_ = 0, y_ = 0;
};

// Polls until done() holds, for up to timeoutMs.
bool WaitUntil(int timeoutMs, const std::function<bool()>& done);
