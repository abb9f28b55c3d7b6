/*
 * Splits command lines and starts programs with fork and execvp, without a shell. vExecute waits
 * for the program and keeps the application's events running meanwhile; vStartDetached returns
 * once the program has started or failed to.
 */
#include "vkit/vprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "vkit/vapp.h"

// Quotes count only at the start of an argument, and a closing quote ends it: "a b"c gives a b and
// c, while x"a b" gives x"a and b". An empty pair of quotes yields an empty argument; a null line
// yields none.
std::vector<std::string> vSplitCommandLine(const char* line) {
    std::vector<std::string> args;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = line;
    while (p && *p) {
        while (*p && isBlank(*p)) ++p;
        if (!*p) break;
        std::string arg;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') arg += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && !isBlank(*p)) arg += *p++;
        }
        args.push_back(arg);
    }
    return args;
}

int vExecute(const char* commandLine) {
    bool started = false;
    return vExecute(commandLine, started);
}

// A pipe closed on exec tells a program that could not be started from one that ended with 99 itself.
int vExecute(const char* commandLine, bool& started) {
    started = false;
    const std::vector<std::string> args = vSplitCommandLine(commandLine);
    if (args.empty() || args[0].empty()) return 99;
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until exec.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 99;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return 99;
    }
    if (pid == 0) {
        close(fds[0]);
        execvp(argv[0], argv.data());
        const char failed = 1;
        (void)!write(fds[1], &failed, 1);
        _exit(99);
    }
    // The parent's write end must be closed first, or the read below would never see end of file.
    close(fds[1]);
    char failed = 0;
    ssize_t n;
    while ((n = read(fds[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    // A successful exec closes the pipe and read returns 0; a failed one sends a byte and read
    // returns 1.
    started = n == 0;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return 99;
        // Window callbacks can run in here, before vExecute has returned.
        if (theApp && theApp->AppContext()) theApp->CheckEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a program killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 99;
}

// A grandchild runs the program, so it is never a zombie of ours: the child we wait for ends at once and the
// program is handed to init. A pipe tells whether exec worked.
int vStartDetached(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        const pid_t grand = fork();
        if (grand != 0) _exit(grand < 0 ? 1 : 0);
        // A session of its own detaches the program from the caller's terminal.
        setsid();
        execvp(argv[0], argv.data());
        const char failed = 1;
        (void)!write(fds[1], &failed, 1);
        _exit(99);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    char failed = 0;
    ssize_t n;
    while ((n = read(fds[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    // A non-zero status here means the second fork failed, so no program was started.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return n == 1 ? -1 : 0;
}
