/*
 * Bit-bangs one complete command for each cell. Read and Write build the frame from SendDataWord
 * and RecDataWord, which loop over the single-bit calls. Reset comes before them, since it applies
 * the profile's bit delay and sets the idle levels of the lines.
 */
#include "sdebus.h"

#include "e2profil.h"
#include "enginectx.h"

const int kSdeBusDelays[6] = {100, 30, 10, 5, 1, 1000};

namespace {
constexpr int kPhaseMs = 15;  // each of the erase and write phases
}

Sde2506Bus::Sde2506Bus(BusInterface* busI) : BusIO(busI) {}

Sde2506Bus::~Sde2506Bus() = default;

void Sde2506Bus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kSdeBusDelays, s ? s->GetSDESpeed() : 2));
}

int Sde2506Bus::Reset() {
  SetDelay();
  busI->SetClock(0);
  busI->SetDataOut(1);
  busI->SetControlLine(0);
  return 0;
}

// The chip takes a bit while the clock is high and moves its output after the falling edge.
void Sde2506Bus::SendDataBit(int bit) {
  busI->SetClock(0);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  busI->SetDataOut(bit);
  WaitUsec(bitDelay);
  busI->SetClock(0);
}

// The level is taken right after the rising edge, before the high phase is waited out.
int Sde2506Bus::RecDataBit() {
  busI->SetClock(0);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  int b = busI->GetDataIn() & 0xFF;
  WaitUsec(bitDelay);
  busI->SetClock(0);
  return b;
}

void Sde2506Bus::SendDataWord(int v, int n) {
  busI->SetClock(0);
  for (int i = 0; i < n; i++) SendDataBit((v >> i) & 1);
  WaitUsec(bitDelay);
  busI->SetDataOut(1);
}

int Sde2506Bus::RecDataWord(int n) {
  busI->SetClock(0);
  busI->SetDataOut(1);
  int v = 0;
  for (int i = 0; i < n; i++)
    if (RecDataBit()) v |= 1 << i;
  return v;
}

// An abort returns i without counting the cell just read. Addresses wrap at 7 bits, so cell 128 is
// sent as 0.
int Sde2506Bus::Read(int first_cell, unsigned char* data, long count, int) {
  long i;
  for (i = 0; i < count; i++) {
    busI->SetControlLine(0);
    SendDataWord((first_cell + static_cast<int>(i)) & 0x7F, 7);
    SendDataWord(0, 1);  // read
    busI->SetControlLine(1);
    SendDataBit(1);
    data[i] = static_cast<unsigned char>(RecDataWord(8));
    WaitUsec(bitDelay + 1);
    busI->SetControlLine(0);
    if (i % 4 == 0 && CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}

// Returns the cell it stopped before, not a count: writing cells 16 to 31 gives 32. The buffer
// starts at first_cell, so data[0] goes to cell 16.
int Sde2506Bus::Write(int first_cell, const unsigned char* data, long end_cell, int) {
  long c;
  for (c = first_cell; c < end_cell; c++) {
    busI->SetControlLine(0);
    SendDataWord(data[c - first_cell], 8);
    SendDataWord(static_cast<int>(c) & 0x7F, 7);
    SendDataWord(1, 1);  // write
    busI->SetControlLine(1);
    // Erase phase.
    SendDataBit(1);
    busI->SetDataOut(1);
    WaitMsec(kPhaseMs);
    busI->SetControlLine(0);
    WaitUsec(bitDelay / 2 + 1);
    busI->SetDataOut(0);
    WaitUsec(bitDelay);
    // Write phase.
    busI->SetControlLine(1);
    // The bit clocked in after CE rises goes with the phase: 1 for the erase above, 0 here for the
    // write.
    SendDataBit(0);
    busI->SetDataOut(1);
    WaitMsec(kPhaseMs);
    busI->SetControlLine(0);
    if ((c & 1) && CheckAbort(static_cast<int>(100 * c / end_cell))) break;
  }
  CheckAbort(100);
  return static_cast<int>(c);
}
