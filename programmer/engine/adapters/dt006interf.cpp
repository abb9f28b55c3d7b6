#include "dt006interf.h"

namespace {
constexpr int kClock = 0x08, kDataOut = 0x01, kReset = 0x04;
}

void Dt006Interface::SetClock(int level) {
  if (openPort) DataBit(kClock, Level(level, CLOCK_INV));
}

void Dt006Interface::SetDataOut(int level) {
  if (openPort) DataBit(kDataOut, Level(level, DOUT_INV));
}

void Dt006Interface::SetControlLine(int level) {
  if (openPort) DataBit(kReset, !Level(level, RESET_INV));  // active low
}

int Dt006Interface::GetDataIn() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  if (s < 0) return s;
  // BUSY is inverted by the port: the register bit is clear while the pin is high.
  return (Polarity() & DIN_INV) ? (s & 0x80) : !(s & 0x80);
}

void Dt006Interface::SetClockData() {
  if (openPort) DataBits(kClock, Level(1, CLOCK_INV), kDataOut, Level(1, DOUT_INV));
}

void Dt006Interface::ClearClockData() {
  if (openPort) DataBits(kClock, Level(0, CLOCK_INV), kDataOut, Level(0, DOUT_INV));
}
