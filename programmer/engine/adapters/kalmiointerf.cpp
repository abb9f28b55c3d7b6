#include "kalmiointerf.h"

#include "linelevel.h"
#include "waitfunc.h"

namespace {
// UART registers, as offsets from the port's base address, and their bits.
constexpr int kLineControl = 3;
constexpr int kBreak = 0x40;
constexpr int kDtr = 0x01, kRts = 0x02;  // modem control
constexpr int kCts = 0x10, kDsr = 0x20;  // modem status
}  // namespace

KalmIOInterface::~KalmIOInterface() { Close(); }

// A register write that would not change what the register holds is skipped; a failed one leaves it unknown.
void KalmIOInterface::WriteModemControl(int value) {
  if (value == mcrWritten) return;
  mcrWritten = OutPort(value) == 0 ? value : -1;
}

void KalmIOInterface::WriteLineControl(int value) {
  if (value == lcrWritten) return;
  lcrWritten = OutPort(value, kLineControl) == 0 ? value : -1;
}

// The line control register is written whole: while the adapter is in use it carries nothing else.
void KalmIOInterface::SetControlLine(int level) {
  if (openPort) WriteLineControl(PhysicalLevel(level, RESET_INV) ? kBreak : 0);
}

void KalmIOInterface::SetDataOut(int level) {
  if (openPort) WriteModemControl(PhysicalLevel(level, DOUT_INV) ? (shadow | kDtr) : (shadow & ~kDtr));
}

void KalmIOInterface::SetClock(int level) {
  if (openPort) WriteModemControl(PhysicalLevel(level, CLOCK_INV) ? (shadow | kRts) : (shadow & ~kRts));
}

int KalmIOInterface::GetDataIn() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int msr = InPort();
  if (msr < 0) return msr;
  return PhysicalLevel(msr & kCts, DIN_INV) ? 1 : 0;
}

int KalmIOInterface::GetPresence() const {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int msr = InPort();
  return msr < 0 ? msr : (msr & kDsr);
}

// Clock and data out change together in one modem-control write.
void KalmIOInterface::BothLines(int level) {
  if (!openPort) return;
  int v = shadow;
  v = PhysicalLevel(level, CLOCK_INV) ? (v | kRts) : (v & ~kRts);
  v = PhysicalLevel(level, DOUT_INV) ? (v | kDtr) : (v & ~kDtr);
  WriteModemControl(v);
}

void KalmIOInterface::SetClockData() { BothLines(1); }
void KalmIOInterface::ClearClockData() { BothLines(0); }

int KalmIOInterface::TestPort(int port) {
  int r = TestSave(port);
  if (r != 0) {
    TestRestore();
    return r;
  }
  // DSR is wired to RTS in the adapter: it must follow the RTS bit just written.
  Wait w;
  auto follows = [this]() {
    int p = GetPresence();
    return p >= 0 && (p != 0) == ((shadow & kRts) != 0);
  };
  r = 0;
  for (int step = 0; step < 3 && r == 0; step++) {
    if (step == 1) ClearClockData();
    else SetClockData();
    w.WaitMsec(50);
    if (!follows()) r = E2ERR_OPENFAILED;
  }
  TestRestore();
  return r;
}
