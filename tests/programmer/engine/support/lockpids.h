// Pids for the lock-file tests: a lock's content for a pid ("%10d\n"), and a pid that names no process.
#ifndef LOCKPIDS_H
#define LOCKPIDS_H

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline std::string PidText(long pid) {
  char b[16];
  std::snprintf(b, sizeof b, "%10ld\n", pid);
  return b;
}

// A child that has already been reaped: its pid certainly names no process.
inline pid_t DeadPid() {
  pid_t p = fork();
  if (p == 0) _exit(0);
  waitpid(p, nullptr, 0);
  return p;
}

#endif
