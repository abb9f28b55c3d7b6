#include "veltointerf.h"

#include "enginectx.h"
#include "linelevel.h"
#include "waitfunc.h"

VeltoInterface::VeltoInterface() : VeltoLines(GetEngineContext().GetProfile(), 0) {}

// The supply goes off and the break ends before the tty is given back.
VeltoInterface::~VeltoInterface() { Close(); }

// Each driver call is a system call: one that would not change the line is skipped, and a failed one
// leaves the line unknown.
static int Known(int result, bool on) { return result == 0 ? on : -1; }

void VeltoInterface::Rts(bool on) {
  if (rtsSet != on) rtsSet = Known(SetSerialRTS(on), on);
}

void VeltoInterface::Dtr(bool on) {
  if (dtrSet != on) dtrSet = Known(SetSerialDTR(on), on);
}

void VeltoInterface::SetControlLine(int level) {
  if (!openPort) return;
  const bool on = PhysicalLevel(level, RESET_INV);
  if (breakSet != on) breakSet = Known(SetSerialBreak(on), on);
}

void VeltoInterface::SetDataOut(int level) {
  if (openPort) Dtr(PhysicalLevel(level, DOUT_INV));
}

void VeltoInterface::SetClock(int level) {
  if (openPort) Rts(PhysicalLevel(level, CLOCK_INV));
}

// A failed status read is passed on as the error it is: a vanished USB serial adapter must not read as
// a steady level.
int VeltoInterface::GetDataIn() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int cts = GetSerialCTS();
  if (cts < 0) return cts;
  return PhysicalLevel(cts, DIN_INV) ? 1 : 0;
}

// Both lines in one driver call when they go to the same physical level, else one after the other.
void VeltoInterface::BothLines(int level) {
  if (!openPort) return;
  const bool rts = PhysicalLevel(level, CLOCK_INV), dtr = PhysicalLevel(level, DOUT_INV);
  if (rts == dtr && rtsSet != rts && dtrSet != dtr) {
    rtsSet = dtrSet = Known(SetSerialRTSDTR(rts), rts);
  } else {
    Rts(rts);
    Dtr(dtr);
  }
}

void VeltoInterface::SetClockData() { BothLines(1); }
void VeltoInterface::ClearClockData() { BothLines(0); }

int VeltoInterface::TestPort(int port) {
  int r = TestSave(port);
  if (r != 0) {
    TestRestore();
    return r;
  }
  // Raw RTS, without polarity: the loop back to DSR is a wire in the adapter. A failed read counts as
  // no answer.
  Wait w;
  auto dsrActive = [this]() { int d = GetSerialDSR(); return d > 0; };
  SetPower(0);
  w.WaitMsec(100);
  r = 0;
  const int steps[] = {1, 0, 1};
  for (int rts : steps) {
    Rts(rts != 0);
    w.WaitMsec(50);
    if (dsrActive() != (rts != 0)) {
      r = E2ERR_OPENFAILED;
      break;
    }
  }
  SetPower(0);
  TestRestore();
  return r;
}
