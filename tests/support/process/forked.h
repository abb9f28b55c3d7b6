// A piece of a test run in a child process of its own, for a call that could hold the test for good (an open
// that waits for a writer that never comes). The child is stopped by its pid when it outlives its limit.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace forked {

constexpr int kStuck = -1;

// The exit status of `body()` run in a child (0..255), or kStuck when it had not ended within `limit`.
template <class F>
int Run(F body, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    if (pid < 0) return kStuck;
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : kStuck;
}

}  // namespace forked
