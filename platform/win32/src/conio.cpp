#include "conio.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

int _kbhit() {
  static bool initialized = false;
  if (!initialized) {
    // Single keys must count without waiting for a line; the terminal is left in that mode.
    termios term;
    tcgetattr(STDIN_FILENO, &term);
    term.c_lflag &= ~ICANON;
    tcsetattr(STDIN_FILENO, TCSANOW, &term);
    setbuf(stdin, nullptr);
    initialized = true;
  }
  int waiting = 0;
  ioctl(STDIN_FILENO, FIONREAD, &waiting);
  return waiting;
}
