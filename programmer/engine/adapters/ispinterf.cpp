#include "ispinterf.h"

#include "waitfunc.h"

namespace {
constexpr int kClock = 0x10, kDataOut = 0x20, kReset = 0x80, kEnable = 0x04;
}

void AvrISPInterface::SetClock(int level) {
  if (openPort) DataBit(kClock, Level(level, CLOCK_INV));
}

void AvrISPInterface::SetDataOut(int level) {
  if (openPort) DataBit(kDataOut, Level(level, DOUT_INV));
}

void AvrISPInterface::SetControlLine(int level) {
  if (!openPort) return;
  // Reset is active low; D2 is cleared with every change so the cable's driver stays enabled.
  bool active = Level(level, RESET_INV);
  unsigned char v = static_cast<unsigned char>(DataShadow() & ~(kReset | kEnable));
  if (!active) v |= kReset;
  DataWrite(v);
}

int AvrISPInterface::GetDataIn() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  if (s < 0) return s;
  return (Polarity() & DIN_INV) ? !(s & 0x40) : (s & 0x40);
}

void AvrISPInterface::SetClockData() {
  if (openPort) DataBits(kClock, Level(1, CLOCK_INV), kDataOut, Level(1, DOUT_INV));
}

void AvrISPInterface::ClearClockData() {
  if (openPort) DataBits(kClock, Level(0, CLOCK_INV), kDataOut, Level(0, DOUT_INV));
}

// D3 and D6 switch the cable's supply, D2 and D3 low enable its buffer. Off, every line the chip sees
// goes to its inactive level through the polarity before the buffer lets go: a cable without a buffer
// enable, or with inverting drivers behind it, keeps showing the port's last byte to the chip.
int AvrISPInterface::SetPower(int on) {
  ForgetWrites();  // the supply's edge is the first write of a new state
  if (on) {
    DataMask(0x02, 1);
    DataMask(kReset | kEnable, 0);
    DataMask(0x40, 0);
    DataMask(0x08, 0);
  } else {
    ClearClockData();
    DataMask(0x08, 1);
    DataMask(0x40, 1);
    unsigned char v = static_cast<unsigned char>(DataShadow() | kEnable);
    v = static_cast<unsigned char>(Level(0, RESET_INV) ? (v & ~kReset) : (v | kReset));
    DataWrite(v);
  }
  return 0;
}

int AvrISPInterface::GetPresence() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  return s < 0 ? s : (s & 0x20);
}

int AvrISPInterface::TestPort(int port) {
  int r = TestSave(port);
  if (r != 0) {
    TestRestore();
    return r;
  }
  // Raw register bits: the loops are wires in the cable, untouched by the polarity setting.
  Wait w;
  auto status = [this]() { int s = StatusIn(); return s < 0 ? 0 : s; };
  bool loopA = false, loopB = false;
  DataMask(0x01, 1);
  w.WaitMsec(50);
  if (status() & 0x20) {
    DataMask(0x01, 0);
    w.WaitMsec(50);
    loopA = !(status() & 0x20);
  }
  DataMask(0x02, 0);
  w.WaitMsec(50);
  if (status() & 0x80) {
    DataMask(0x02, 1);
    w.WaitMsec(50);
    loopB = !(status() & 0x80);
  }
  TestRestore();
  return (loopA || loopB) ? 0 : E2ERR_OPENFAILED;
}
