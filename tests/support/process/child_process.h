// Starts a program as a child with its output captured; optionally inside a network namespace.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
    double seconds = 0;  // wall time from start to exit
};

class ChildProcess {
public:
    // netnsFd < 0: stay in the test's own namespace.
    ChildProcess(const std::vector<std::string>& argv, int netnsFd = -1);
    ~ChildProcess();  // kills the child by pid if it is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ProcessResult Wait();
    // What the child has written to standard error so far, without waiting for its end.
    std::string ErrorsSoFar();

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string errSeen_;  // standard error read before the end
    double started_ = 0;
};

ProcessResult RunToEnd(const std::vector<std::string>& argv, int netnsFd = -1);
