#pragma once
// Starting and ending the programs a test runs (Xvfb, wine, xdotool), always by their pid.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace labwine {

using Env = std::map<std::string, std::string>;

struct SpawnOptions {
  Env env;              // added to (or replacing in) the test's own environment
  int stdinFd = -1;     // -1: /dev/null
  int stdoutFd = -1;    // -1: /dev/null
  int extraFd = -1;     // kept open in the child under the same number
  std::string workDir;  // empty: the test's own
};

pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

// Waits up to `timeout` for the child; returns true when it ended, with its wait status in *status.
bool WaitFor(pid_t pid, std::chrono::milliseconds timeout, int* status);

// Ends a child: SIGTERM, then SIGKILL if it has not gone within a second; reaps it.
void Stop(pid_t pid);

struct Result {
  bool finished = false;
  int exitCode = -1;  // -1 when it did not end normally
  std::string out;    // standard output
};

// Runs a child to its end (or kills it after `timeout`), collecting its standard output.
Result Run(const std::vector<std::string>& argv, const Env& env, std::chrono::milliseconds timeout,
           const std::string& input = "");

}  // namespace labwine
