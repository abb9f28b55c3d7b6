/*
 * Turns cell reads and writes into IM-bus transfers by stacking bit, word and cell steps. A read
 * selects the cell, sends the read address word and clocks the value in. A write selects, erases,
 * programs and reads back, repeating the round when the value did not take. Bit timing comes from
 * the profile's speed, while the data width, address set and program delay are settings kept
 * between calls.
 */
#include "imbus.h"

#include "e2profil.h"
#include "enginectx.h"

const int kIMBusDelays[6] = {80, 18, 5, 3, 1, 500};

namespace {

constexpr int kSetCell = 0x80, kReadData = 0x81, kWriteData = 0x83;
constexpr int kBusyBit = 0x02;
constexpr int kReadyPolls = 5000;
constexpr int kWriteAttempts = 10;
constexpr int kWriteTimeout = -10;
constexpr int kWriteError = -21;

}  // namespace

IMBus::IMBus(BusInterface* busI) : BusIO(busI) {}

IMBus::~IMBus() = default;

void IMBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kIMBusDelays, s ? s->GetIMBusSpeed() : 2));
}

int IMBus::SetStatusLocation(int cell) {
  if (cell >= 0) statusLocation = cell;
  return cell;
}

// Widths other than 8 and 16 leave the mode as it was; the argument is returned either way, so the
// result does not tell whether it was accepted.
int IMBus::SetDataMode(int bits) {
  if (bits == 16) data16 = true;
  else if (bits == 8) data16 = false;
  return bits;
}

int IMBus::Reset() {
  SetDelay();
  busI->SetClock(1);
  busI->SetDataOut(1);
  busI->SetControlLine(1);
  WaitMsec(50);
  return 0;
}

void IMBus::SendDataBit(int bit) {
  busI->SetClock(0);
  busI->SetDataOut(bit);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  WaitUsec(bitDelay);
}

// The bit is sampled right after the rising edge, before the high phase is waited out, and reduced
// to 0 or 1 so that RecDataWord can shift it into place.
int IMBus::RecDataBit() {
  busI->SetClock(0);
  WaitUsec(bitDelay);
  busI->SetClock(1);
  int b = busI->GetDataIn() & 0xFF;
  WaitUsec(bitDelay);
  return b != 0;
}

void IMBus::IdentPulse() {
  busI->SetControlLine(0);
  WaitUsec(bitDelay);
  busI->SetControlLine(1);
  WaitUsec(bitDelay);
}

void IMBus::SendAddrWord(int a) {
  busI->SetControlLine(0);
  for (int i = 0; i < 8; i++) SendDataBit((a >> i) & 1);
  busI->SetClock(1);
  busI->SetDataOut(1);
  busI->SetControlLine(1);
}

void IMBus::SendDataWord(int v, int n) {
  for (int i = 0; i < n; i++) SendDataBit((v >> i) & 1);
  busI->SetClock(1);
  busI->SetDataOut(1);
}

int IMBus::RecDataWord(int n) {
  busI->SetClock(1);
  busI->SetDataOut(1);
  int v = 0;
  for (int i = 0; i < n; i++) v |= RecDataBit() << i;
  return v;
}

void IMBus::SetCell(int cell) {
  SendAddrWord(AddressWord(kSetCell));
  SendDataWord(cell, GetDataBits());
  IdentPulse();
}

int IMBus::ReadCell(int cell) {
  SetCell(cell);
  SendAddrWord(AddressWord(kReadData));
  int v = RecDataWord(GetDataBits());
  IdentPulse();
  return v;
}

void IMBus::WriteCell(int value) {
  SendAddrWord(AddressWord(kWriteData));
  SendDataWord(value, GetDataBits());
  IdentPulse();
}

// A fixed program delay trusts the chip's cycle time; without one the status location is polled, which
// also moves the chip's cell pointer there.
int IMBus::WaitReady() {
  if (progDelay > 0) {
    WaitMsec(progDelay);
    return 0;
  }
  // Each poll is a full ReadCell; after 5000 busy answers the wait gives up with -10.
  for (int i = 0; i < kReadyPolls; i++)
    if (!(ReadCell(statusLocation) & kBusyBit)) return 0;
  return kWriteTimeout;
}

int IMBus::Read(int first_cell, unsigned char* data, long count, int) {
  long i;
  for (i = 0; i < count; i++) {
    data[i] = static_cast<unsigned char>(ReadCell(first_cell + static_cast<int>(i)) & 0xFF);
    if (i % 4 == 0 && CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}

int IMBus::Write(int first_cell, const unsigned char* data, long count, int) {
  if (count <= 0) return 0;
  long i;
  for (i = 0; i < count; i++) {
    const int c = first_cell + static_cast<int>(i);
    const int v = data[i];
    bool taken = false;
    for (int attempt = 0; attempt < kWriteAttempts && !taken; attempt++) {
      SetCell(c);
      // In 8-bit mode SendDataWord sends just the low eight ones of this value.
      WriteCell(0xFFFF);  // the cell is erased first
      if (int r = WaitReady()) return r;
      // Polling has moved the cell pointer to the status location, so the cell is selected again;
      // after a fixed delay the pointer still stands on it.
      if (progDelay <= 0) SetCell(c);
      WriteCell(v);
      if (int r = WaitReady()) return r;
      // The read-back compares the low byte, also in 16-bit mode, where the upper byte was written
      // as 0. A mismatch repeats the erase as well as the write.
      taken = (ReadCell(c) & 0xFF) == v;
    }
    if (!taken) return kWriteError;
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}
