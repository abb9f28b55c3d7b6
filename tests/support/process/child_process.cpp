/*
 * Runs a program with its standard output and error going into two pipes, and gathers the text,
 * exit status and wall time. The constructor forks and execs, ErrorsSoFar can look at the error
 * pipe meanwhile, and Wait reaps the child before it drains both pipes. A positive pid_ means a
 * child still to be reaped, which falls to the destructor if Wait was not called.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void ReadAll(int fd, std::string& into)
{
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        into.append(buf, static_cast<size_t>(n));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int netnsFd)
{
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes lack the
    // flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return;
    started_ = Now();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (netnsFd >= 0 && setns(netnsFd, CLONE_NEWNET) != 0)
            _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held a write end, ReadAll would never meet the end of the file.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0)
        close(outFd_);
    if (errFd_ >= 0)
        close(errFd_);
}

std::string ChildProcess::ErrorsSoFar()
{
    if (errFd_ < 0)
        return errSeen_;
    const int flags = fcntl(errFd_, F_GETFL);
    // A blocking read would hang here once the pipe is empty and the child still runs. Wait needs
    // blocking reads again, so the flags are put back.
    fcntl(errFd_, F_SETFL, flags | O_NONBLOCK);
    ReadAll(errFd_, errSeen_);
    fcntl(errFd_, F_SETFL, flags);
    return errSeen_;
}

ProcessResult ChildProcess::Wait()
{
    ProcessResult result;
    if (pid_ <= 0)
        return result;
    // The program's output is a few lines, well inside a pipe's buffer, so reading after the exit is safe.
    int status = 0;
    waitpid(pid_, &status, 0);
    result.seconds = Now() - started_;
    pid_ = -1;
    ReadAll(outFd_, result.out);
    result.err = errSeen_;
    ReadAll(errFd_, result.err);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

ProcessResult RunToEnd(const std::vector<std::string>& argv, int netnsFd)
{
    ChildProcess child(argv, netnsFd);
    return child.Wait();
}
