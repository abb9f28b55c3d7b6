// A piece of a test run in a child process of its own, for a call that could hold the test for good (an open
// that waits for a writer that never comes). The child is stopped by its pid when it outlives its limit.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace forked {

constexpr int kStuck = -1;
constexpr int kNotStarted = -2;
// Added to the number of the signal that ended the child (a crash): beyond every exit status.
constexpr int kSignalled = 256;

// The exit status of `body()` run in a child (0..255), kSignalled + the signal's number when a signal ended
// it, kStuck when it had not ended within `limit`, or kNotStarted when no child could be made.
template <class F>
int Run(F body, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    if (pid < 0) return kNotStarted;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return kStuck;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) return kSignalled + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kStuck;
}

// What a result of Run other than 0 means, for a failure message; `stuck` says what a child that did not end
// was doing.
inline std::string Said(int result, const std::string& stuck) {
    if (result == kStuck) return stuck;
    if (result == kNotStarted) return "no child process could be started";
    if (result > kSignalled) {
        const int sig = result - kSignalled;
        return "ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    return "exit status " + std::to_string(result);
}

}  // namespace forked
