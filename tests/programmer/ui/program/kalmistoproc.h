// The built Kalmisto as a child process of a test: its settings file in the test's own folder, its state dump
// where the test says, and an end by its pid only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ordinary_user.h"

namespace kproc {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Launch {
    std::string dir;          // holds e2p.ini
    std::string dump;         // $VKIT_DUMP
    std::string stderrPath;   // empty: the test's own standard error
    bool inDir = false;       // start in `dir` (relative file names land there)
    std::string locale;       // LC_ALL for the program; empty: the test's own
    bool asUser = false;      // run as an ordinary user (ordinary_user.h): nobody, when the test runs as root
};

// Forks and starts Kalmisto with `args`; returns the child's pid (or -1). The child never reaches a real port.
inline pid_t Spawn(const Launch& l, const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (l.inDir && chdir(l.dir.c_str()) != 0) _exit(126);
    setenv("KALMISTO_INI", (l.dir + "/e2p.ini").c_str(), 1);
    setenv("LAB_NO_REAL_PORTS", "1", 1);
    setenv("VKIT_DUMP", l.dump.c_str(), 1);
    if (!l.locale.empty()) setenv("LC_ALL", l.locale.c_str(), 1);
    if (!l.stderrPath.empty() && !freopen(l.stderrPath.c_str(), "w", stderr)) _exit(126);
    const std::string prog = std::string(LAB_BIN_DIR) + "/Kalmisto";
    // Opened before the user changes: the build tree may lie where that user cannot go (in root's home).
    const int exe = open(prog.c_str(), O_RDONLY | O_CLOEXEC);
    if (exe < 0) _exit(127);
    if (l.asUser && !ordinary_user::Become()) _exit(126);
    std::vector<char*> argv{const_cast<char*>(prog.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    fexecve(exe, argv.data(), environ);
    _exit(127);
}

// Ends a child that is still running and reaps it; the pid is -1 afterwards.
inline void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Waits for a child's end, looking `polls` times 10 ms apart (a bound, not a pace: a busy machine only makes
// it slower), and gives its exit status; the pid is -1 afterwards. -1 while it still runs (the caller ends
// it then, and the pid stays) or when it did not exit by itself.
inline int Finish(pid_t& pid, int polls) {
    int status = 0;
    pid_t r = 0;
    for (int i = 0; i < polls && (r = waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (r != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The test's folder and everything in it.
inline void RemoveDir(const std::string& dir) {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace kproc
