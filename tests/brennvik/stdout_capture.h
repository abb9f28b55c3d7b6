// Collects what the code under test writes to standard output (through stdio or straight to fd 1).
#pragma once

#include <string>

class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  // Ends the capture and returns the bytes written since it began.
  std::string Finish();

 private:
  int savedFd_ = -1;
  int fileFd_ = -1;
};
