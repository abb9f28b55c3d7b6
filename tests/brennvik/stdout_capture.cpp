/*
 * Points fd 1 at an unlinked temporary file; Finish puts the saved descriptor back and reads the
 * file from its start, and a second Finish, such as the destructor's, returns nothing.
 */
#include "stdout_capture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  char name[] = "/tmp/stdout-capture-XXXXXX";
  fileFd_ = mkstemp(name);
  unlink(name);
  savedFd_ = dup(STDOUT_FILENO);
  dup2(fileFd_, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  if (savedFd_ < 0) return {};
  // Text still buffered in stdio must reach the file before fd 1 is switched back.
  std::fflush(stdout);
  dup2(savedFd_, STDOUT_FILENO);
  close(savedFd_);
  savedFd_ = -1;
  std::string text;
  char buffer[512];
  ssize_t n;
  lseek(fileFd_, 0, SEEK_SET);
  while ((n = read(fileFd_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fileFd_);
  return text;
}
