#include "spibus.h"

#include "e2profil.h"
#include "enginectx.h"

// NORMAL keeps each half period above two cycles of a chip clocked down to about 130 kHz; ULTRASLOW
// serves parts running from a 32 kHz crystal.
const int kSpiBusDelays[6] = {100, 30, 15, 5, 1, 1000};

namespace {
// Positive pulse on the reset line before programming is enabled: the AVR datasheets ask for at least two
// CPU cycles when SCK was not held low at power-up; 100 us covers a 32 kHz clock.
constexpr int kResetPulseUs = 100;
}  // namespace

// Every subclass passes false for the flag, and nothing depends on it.
SPIBus::SPIBus(BusInterface* busI, bool) : BusIO(busI) {}

SPIBus::~SPIBus() = default;

void SPIBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kSpiBusDelays, s ? s->GetSPISpeed() : 2));
}

int SPIBus::Xfer(int out) {
  busI->SetDataOut(out);
  WaitUsec(bitDelay);
  int in = 0;
  if (!fallingEdgeSampling) in = busI->GetDataIn();
  busI->SetClock(1);
  WaitUsec(bitDelay);
  busI->SetClock(0);
  if (fallingEdgeSampling) in = busI->GetDataIn();
  return in > 0 ? 1 : 0;
}

int SPIBus::SendDataByte(int value) {
  for (int mask = 0x80; mask != 0; mask >>= 1) Xfer((value & mask) ? 1 : 0);
  return 0;
}

int SPIBus::RecDataByte() {
  int v = 0;
  for (int i = 0; i < 8; i++) v = (v << 1) | Xfer(0);
  return v;
}

int SPIBus::RecDataBit() { return Xfer(0); }

// Callers wait for the chip after this and then send the first instruction, so the bit delay must be in
// place already; nothing else applies it.
int SPIBus::Reset() {
  SetDelay();
  busI->SetClock(0);
  busI->SetDataOut(0);
  busI->SetControlLine(0);
  WaitUsec(kResetPulseUs);
  busI->SetControlLine(1);
  return 0;
}
