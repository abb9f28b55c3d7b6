/*
 * Starts programs with an adjusted environment and waits for them within a time limit. Run covers
 * the whole path: Spawn forks and execs with two pipes as standard input and output, the output is
 * collected until it ends or time is up, and WaitFor reaps the child or Stop ends it. A caller
 * that uses Spawn directly has to do the reaping itself, through WaitFor or Stop.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace labwine {

namespace {

std::vector<std::string> MergedEnvironment(const Env& extra) {
  Env all;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) all[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  // Keyed by name, so an extra entry replaces the inherited one: PATH=/a with an extra PATH=/b
  // leaves only PATH=/b.
  for (const auto& [k, v] : extra) all[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : all) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
  // Built before the fork, because allocating in the child of a threaded process can deadlock. The
  // pointer arrays point into these strings and argv, which must outlive them.
  std::vector<std::string> envStrings = MergedEnvironment(options.env);
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : envStrings) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: only async-signal-safe calls from here on.
  int devnull = open("/dev/null", O_RDWR);
  dup2(options.stdinFd >= 0 ? options.stdinFd : devnull, 0);
  dup2(options.stdoutFd >= 0 ? options.stdoutFd : devnull, 1);
  if (!getenv("LAB_WINE_VERBOSE")) dup2(devnull, 2);
  // The child also inherits the parent's pipe ends. If it kept the write end of its own input, it
  // would never see that input end.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != options.extraFd) close(fd);
  if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
  setpgid(0, 0);  // its own group, so a terminal's signals to the test do not reach it
  execve(args[0], args.data(), env.data());
  // Reached only when execve failed; this one looks a bare name up in the PATH.
  execvpe(args[0], args.data(), env.data());
  _exit(127);
}

bool WaitFor(pid_t pid, std::chrono::milliseconds timeout, int* status) {
  auto end = std::chrono::steady_clock::now() + timeout;
  int st = 0;
  for (;;) {
    pid_t r = waitpid(pid, &st, WNOHANG);
    // A negative result, such as no child left to reap, also counts as ended, and the status is
    // then 0.
    if (r == pid || r < 0) {
      if (status) *status = st;
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitFor(pid, std::chrono::seconds(1), nullptr)) {
    kill(pid, SIGKILL);
    WaitFor(pid, std::chrono::seconds(5), nullptr);
  }
}

Result Run(const std::vector<std::string>& argv, const Env& env, std::chrono::milliseconds timeout,
           const std::string& input) {
  int out[2], in[2];
  if (pipe(out) != 0) return {};
  if (pipe(in) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  SpawnOptions options;
  options.env = env;
  options.stdoutFd = out[1];
  options.stdinFd = in[0];
  pid_t pid = Spawn(argv, options);
  // The read loop sees the end of output only after every write end is closed, this copy included.
  close(out[1]);
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
  }
  close(in[1]);

  Result result;
  auto end = std::chrono::steady_clock::now() + timeout;
  char buf[65536];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    result.out.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  // At least 100 ms, even with the limit used up: output ending 10 ms before it still leaves the
  // program 100 ms to exit.
  if (WaitFor(pid, std::max(rest, std::chrono::milliseconds(100)), &status)) {
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    // Output read so far is kept, and finished is not set.
    Stop(pid);
  }
  return result;
}

}  // namespace labwine
