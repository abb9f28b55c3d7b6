// Clears the console window before each screen of the test console.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void ClearScreen() {
#ifdef _WIN32
  std::system("cls");
#else
  // A terminal has no "cls" command; these control sequences home the cursor and erase the screen.
  std::fputs("\x1b[H\x1b[2J", stdout);
#endif
}
