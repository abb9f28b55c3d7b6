// brennvik-test: shows the board's inputs once a second and walks a lit bit across its outputs
// until a key is pressed.
#include <conio.h>
#include <cstdio>

#include "brennvik.h"
#include "console_clear.h"

namespace {

const char* const kBanner[] = {
    "\n\t\t*******************************************",
    "\t\t*            Brennvik seriell             *",
    "\t\t*                                         *",
    "\t\t*         Interface-Testprogramm          *",
    "\t\t*                                         *",
    "\t\t*                                         *",
    "\t\t*******************************************",
};

void ShowScreen(unsigned char analogA, unsigned char analogB, unsigned char digital, unsigned char pattern) {
  ClearScreen();
  for (const char* line : kBanner) puts(line);
  printf("\n\t\t\tAnaloger Eingang A: %d\n", analogA);
  printf("\n\t\t\tAnaloger Eingang B: %d\n", analogB);
  printf("\n\t\t\tDigitale Eingaenge: %d\n", digital);
  printf("\n\t\t\tDigitale Ausgaenge: ");
  for (int n = 7; n >= 0; --n) printf("%d%s", (pattern >> n) & 1, n == 0 ? " " : "");
  puts("\n\n\n\t\t   Zum Abbruch beliebige Taste druecken.");
  // The screen must stand during the busy wait that follows, whatever stdout is connected to.
  fflush(stdout);
}

}  // namespace

int main() {
  unsigned char pattern = 1;
  unsigned char analogA = 0, analogB = 0, digital = 0;

  OpenPort();
  while (!_kbhit()) {
    // Read before writing: the inputs show the board while the previous pattern was on the outputs.
    APortaRead(analogA);
    APortbRead(analogB);
    DPortRead(digital);
    ShowScreen(analogA, analogB, digital, pattern);
    DPortWrite(pattern);
    pattern = static_cast<unsigned char>(pattern << 1);
    if (pattern == 0) pattern = 1;
    sleep(1000);
  }
  ClosePort();
  return 0;
}
