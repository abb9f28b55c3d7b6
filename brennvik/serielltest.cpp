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

// One input as read in this pass: a value left over from an earlier pass must never be shown as if the
// board had answered.
struct Input {
  bool answered;
  unsigned char value;
};

void StartScreen() {
  ClearScreen();
  for (const char* line : kBanner) puts(line);
}

void EndScreen() {
  puts("\n\n\n\t\t   Zum Abbruch beliebige Taste druecken.");
  // The screen must stand during the busy wait that follows, whatever stdout is connected to.
  fflush(stdout);
}

void ShowInput(const char* label, const Input& input) {
  if (input.answered)
    printf("\n\t\t\t%s: %d\n", label, input.value);
  else
    printf("\n\t\t\t%s: keine Antwort\n", label);
}

void ShowScreen(const Input& analogA, const Input& analogB, const Input& digital, unsigned char pattern) {
  StartScreen();
  ShowInput("Analoger Eingang A", analogA);
  ShowInput("Analoger Eingang B", analogB);
  ShowInput("Digitale Eingaenge", digital);
  printf("\n\t\t\tDigitale Ausgaenge: ");
  for (int n = 7; n >= 0; --n) printf("%d%s", (pattern >> n) & 1, n == 0 ? " " : "");
  EndScreen();
}

// In place of the values while the port is not open, so the reason stays in sight.
void ShowPortFailure(const char* reason) {
  StartScreen();
  printf("\n\t\t\t%s\n", reason);
  EndScreen();
}

}  // namespace

int main() {
  unsigned char pattern = 1;
  Input analogA{false, 0}, analogB{false, 0}, digital{false, 0};

  bool open = OpenPort() != NULL;
  while (!_kbhit()) {
    if (open) {
      // Read before writing: the inputs show the board while the previous pattern was on the outputs.
      analogA.answered = APortaRead(analogA.value);
      analogB.answered = APortbRead(analogB.value);
      digital.answered = DPortRead(digital.value);
      ShowScreen(analogA, analogB, digital, pattern);
      DPortWrite(pattern);
      pattern = static_cast<unsigned char>(pattern << 1);
      if (pattern == 0) pattern = 1;
    } else {
      ShowPortFailure(BoardFaultText());
    }
    sleep(1000);
    // A board plugged in meanwhile, or a port another program has let go, shows up in the next pass.
    if (!open) open = OpenPort() != NULL;
  }
  ClosePort();
  // A run that never reached the board is no successful test.
  return open ? 0 : 1;
}
