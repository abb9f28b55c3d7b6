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

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    double started_ = 0;
};

ProcessResult RunToEnd(const std::vector<std::string>& argv, int netnsFd = -1);
