/*
 * Supplies the clocked bit and word steps, chip-select reset and ready polling from which
 * Microwire instruction sets are built. Words go through the single-bit steps, which return with
 * the clock low, so sends and receives can follow each other directly.
 */
#include "microbus.h"

#include "e2profil.h"
#include "enginectx.h"

const int kMicroWireDelays[6] = {80, 10, 5, 1, 0, 500};

MicroWireBus::MicroWireBus(BusInterface* busI) : BusIO(busI) {}

void MicroWireBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kMicroWireDelays, s ? s->GetMicroWireSpeed() : 2));
}

// The result is the position of the highest set bit of the last address, plus one: 256 words end
// at 255, bit 7, giving 8 bits, while 257 words need 9. Bits above 15 are not examined, so the
// result stops at 16.
int MicroWireBus::CalcAddressSize(int range, int) const {
  if (range <= 0) return -1;
  const int top = range - 1;
  int bits = 1;
  for (int k = 1; k <= 15; k++)
    if (top & (1 << k)) bits = k + 1;
  return bits;
}

// A CS low phase of 1 ms ends whatever the chip was doing at the pins; the 50 ms cover its power-up.
int MicroWireBus::Reset() {
  SetDelay();
  busI->SetClock(0);
  busI->SetDataOut(1);
  busI->SetControlLine(0);
  WaitMsec(1);
  busI->SetControlLine(1);
  WaitMsec(50);
  return 0;
}

int MicroWireBus::SendDataBit(int bit) {
  busI->SetClock(0);
  busI->SetDataOut(bit);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  WaitUsec(bitDelay);
  busI->SetClock(0);
  return 0;
}

int MicroWireBus::RecDataBit() {
  busI->SetClock(0);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  WaitUsec(bitDelay);
  const int v = busI->GetDataIn();
  busI->SetClock(0);
  return v & 0xFF;
}

int MicroWireBus::RecDataBitShort() {
  busI->SetClock(0);
  WaitUsec(bitDelay);
  return busI->GetDataIn();
}

int MicroWireBus::SendDataWord(int word, int bits, int lsb_first) {
  busI->SetClock(0);
  for (int k = 0; k < bits; k++) {
    const int pos = lsb_first ? k : bits - 1 - k;
    SendDataBit((word >> pos) & 1);
  }
  busI->SetDataOut(0);
  return 0;
}

int MicroWireBus::RecDataWord(int bits, int lsb_first) {
  busI->SetClock(0);
  int w = 0;
  for (int k = 0; k < bits; k++) {
    const int pos = lsb_first ? k : bits - 1 - k;
    if (RecDataBit()) w |= 1 << pos;
  }
  return w;
}

// The chip drives the first bit already when the instruction ends, so it is taken without a clock pulse.
int MicroWireBus::RecDataWordShort(int bits, int lsb_first) {
  if (bits <= 0) return 0;
  busI->SetClock(0);
  int w = 0;
  for (int k = 0; k < bits; k++) {
    const int pos = lsb_first ? k : bits - 1 - k;
    const int v = k == 0 ? RecDataBitShort() : RecDataBit();
    // RecDataBitShort passes the pin value on unmasked, so a negative value must be sorted out
    // here and counts as 0.
    if (v > 0 && (v & 0xFF)) w |= 1 << pos;
  }
  return w;
}

int MicroWireBus::WaitReadyAfterWrite(long count) {
  busI->SetClock(0);
  busI->SetControlLine(0);
  WaitUsec(bitDelay);
  busI->SetControlLine(1);
  WaitUsec(bitDelay);
  busI->SetClock(0);
  // There are at most `count` polls, 1 us apart plus the time of the pin read; a chip still busy
  // after them gives -10.
  for (long i = 0; i < count; i++) {
    if (busI->GetDataIn() > 0) return 0;
    WaitUsec(1);
  }
  return -10;
}
