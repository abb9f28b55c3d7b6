#include "easyi2c_interf.h"

#include "waitfunc.h"

namespace {
constexpr int kScl = 0x01, kSda = 0x02;              // data register: set pulls low
constexpr int kSdaIn = 0x20, kSclIn = 0x10;          // status register
}  // namespace

// SDA from a status value, after the data-in polarity.
static bool SdaHigh(int status, unsigned char polarity) {
  return ((status & kSdaIn) != 0) != ((polarity & DIN_INV) != 0);
}

void EasyI2CInterface::SetClock(int level) {
  if (openPort) DataBit(kScl, !Level(level, CLOCK_INV));
}

void EasyI2CInterface::SetDataOut(int level) {
  if (openPort) DataBit(kSda, !Level(level, DOUT_INV));
}

void EasyI2CInterface::SetClockData() {
  if (openPort) DataBits(kScl, !Level(1, CLOCK_INV), kSda, !Level(1, DOUT_INV));
}

int EasyI2CInterface::GetDataIn() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  if (s < 0) return s;
  return (Polarity() & DIN_INV) ? !(s & kSdaIn) : (s & kSdaIn);
}

// The clock read-back is a sense wire on SCL itself, so the polarity setting does not apply to it.
int EasyI2CInterface::GetClock() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  return s < 0 ? s : (s & kSclIn);
}

int EasyI2CInterface::IsClockDataUP() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  if (s < 0) return s;
  return (s & kSclIn) && SdaHigh(s, Polarity()) ? 1 : 0;
}

int EasyI2CInterface::IsClockDataDOWN() {
  if (!openPort) return E2ERR_NOTINSTALLED;
  int s = StatusIn();
  if (s < 0) return s;
  return !(s & kSclIn) && !SdaHigh(s, Polarity()) ? 1 : 0;
}

int EasyI2CInterface::TestPort(int port) {
  int r = TestSave(port);
  if (r != 0) {
    TestRestore();
    return r;
  }
  // SDA must follow the adapter's own driver: low when pulled, high when released.
  Wait w;
  int result = 0;
  SetDataOut(0);
  w.WaitMsec(50);
  if (GetDataIn() != 0) {
    result = E2ERR_OPENFAILED;
  } else {
    SetDataOut(1);
    w.WaitMsec(50);
    if (GetDataIn() == 0) result = E2ERR_OPENFAILED;
  }
  TestRestore();
  return result;
}
