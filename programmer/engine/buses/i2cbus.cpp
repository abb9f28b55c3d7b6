#include "i2cbus.h"

#include "e2profil.h"
#include "enginectx.h"

namespace {
// Bit delay in microseconds by "I2CBusSpeed": VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
const int kI2CDelays[6] = {100, 20, 5, 2, 0, 1000};
constexpr int kStretchPolls = 900;
}  // namespace

I2CBus::I2CBus(BusInterface* busI) : BusIO(busI) { bitDelay = 0; }

I2CBus::~I2CBus() { Close(); }

void I2CBus::Close() {
  ReleaseLines();
  busI->Close();
}

void I2CBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kI2CDelays, s ? s->GetI2CSpeed() : 2));
}

// A slave may hold SCL low (clock stretching); give it up to 900 one-microsecond waits.
int I2CBus::WaitScl() {
  if (busI->GetClock()) return 0;
  for (int i = 0; i < kStretchPolls; i++) {
    if (busI->GetClock()) return 0;
    WaitUsec(1);
  }
  return IICERR_SCLCONFLICT;
}

int I2CBus::CheckBusy() {
  for (int i = 0; i < 100; i++) {
    if (!busI->IsClockDataUP()) return IICERR_BUSBUSY;
    WaitUsec(1);
  }
  return 0;
}

// Both lines high. When a bit left the clock low (for d/2 only), it stays low for the rest of d first: a
// clock low time of d is what the slower parts need (4.7 us at 100 kHz) before it rises again, also before
// a repeated start and at the end of the recovery clocks.
void I2CBus::ReleaseLines() {
  if (clockHeldLow) WaitUsec(bitDelay - bitDelay / 2);
  busI->SetClockData();
  clockHeldLow = false;
}

int I2CBus::SendStart() {
  const int d = bitDelay;
  ReleaseLines();
  if (WaitScl()) return IICERR_SCLCONFLICT;
  if (int r = CheckBusy()) return r;
  busI->SetDataOut(0);
  WaitUsec(d);
  busI->SetClock(0);
  clockHeldLow = true;
  WaitUsec(d / 2);
  return 0;
}

int I2CBus::SendStop() {
  const int d = bitDelay;
  busI->SetClock(0);
  WaitUsec(d + 1);
  busI->SetDataOut(0);
  WaitUsec(d + 1);
  busI->SetClock(1);
  if (WaitScl()) return IICERR_SCLCONFLICT;
  WaitUsec(d + 1);
  busI->SetDataOut(1);
  clockHeldLow = false;
  WaitUsec(d / 2 + 1);
  if (busI->GetDataIn() == 0) return IICERR_SDACONFLICT;
  WaitUsec(d);
  return 0;
}

int I2CBus::SendBitMast(int bit) {
  const int d = bitDelay;
  busI->SetDataOut(bit);
  WaitUsec(d / 2 + 1);
  busI->SetClock(1);
  if (WaitScl()) return IICERR_SCLCONFLICT;
  WaitUsec(d / 2);
  if ((busI->GetDataIn() != 0) != (bit != 0)) return IICERR_SDACONFLICT;
  WaitUsec(d / 2);
  busI->SetClock(0);
  WaitUsec(d / 2);
  return 0;
}

int I2CBus::RecBitMast() {
  const int d = bitDelay;
  busI->SetDataOut(1);
  WaitUsec(d / 2 + 1);
  busI->SetClock(1);
  if (WaitScl()) return IICERR_SCLCONFLICT;
  WaitUsec(d / 2);
  int v = busI->GetDataIn();
  WaitUsec(d / 2);
  busI->SetClock(0);
  WaitUsec(d / 2);
  return v & 0xFF;
}

int I2CBus::SendByte(int byte, bool lsbFirst) {
  for (int k = 0; k < 8; k++) {
    int i = lsbFirst ? k : 7 - k;
    if (int r = SendBitMast(byte & (1 << i))) return r;
  }
  int a = RecBitMast();
  if (a < 0) return a;
  return a ? IICERR_NOTACK : 0;
}

int I2CBus::RecByte(int ack, bool lsbFirst) {
  int value = 0;
  for (int k = 0; k < 8; k++) {
    int b = RecBitMast();
    if (b < 0) return b;
    int i = lsbFirst ? k : 7 - k;
    if (b) value |= 1 << i;
  }
  if (int r = SendBitMast(ack)) return r;
  busI->SetDataOut(1);
  return value;
}

int I2CBus::SendByteMast(int byte) { return SendByte(byte, false); }
int I2CBus::SendByteMastLSB(int byte) { return SendByte(byte, true); }
int I2CBus::RecByteMast(int ack) { return RecByte(ack, false); }
int I2CBus::RecByteMastLSB(int ack) { return RecByte(ack, true); }
int I2CBus::ReadByte(int ack, int lsb_first) { return RecByte(ack, lsb_first != 0); }
int I2CBus::WriteByte(int byte, int lsb_first) { return SendByte(byte, lsb_first != 0); }

int I2CBus::Start(unsigned char address) {
  int r = SendStart();
  if (r) {
    lastError = r;
    return r;
  }
  r = SendByteMast(address);
  if (r) {
    errorAddress = address;
    if (r == IICERR_NOTACK) r = IICERR_NOADDRACK;
    lastError = r;
    return r;
  }
  return 0;
}

int I2CBus::Stop() {
  lastError = SendStop() ? IICERR_STOP : 0;
  return lastError;
}

int I2CBus::StartWrite(unsigned char address, const unsigned char* data, long length) {
  if (length == 0) return 0;
  if (int r = SendStart()) {
    lastError = r;
    return 0;
  }
  if (int r = SendByteMast(address & 0xFE)) {
    lastError = r == IICERR_NOTACK ? IICERR_NOADDRACK : r;
    errorAddress = address & 0xFE;
    return 0;
  }
  if (length < 0) return 0;
  for (long i = 0; i < length; i++) {
    if (int r = SendByteMast(data[i])) {
      lastError = r;
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(length);
}

int I2CBus::StartRead(unsigned char address, unsigned char* data, long length) {
  if (length <= 0) {
    // Bus recovery: nine clocks with SDA released free a slave that holds it low. What they clock in is
    // nobody's data, and the caller's buffer may have no room: nothing is stored.
    clockHeldLow = true;
    if (RecByteMast(1) < 0) {
      lastError = IICERR_SCLCONFLICT;
      return 0;
    }
    lastError = 0;
    return 1;
  }
  if (int r = SendStart()) {
    lastError = r;
    return 0;
  }
  if (int r = SendByteMast(address | 1)) {
    lastError = r == IICERR_NOTACK ? IICERR_NOADDRACK : r;
    errorAddress = address | 1;
    return 0;
  }
  for (long i = 0; i < length - 1; i++) {
    int v = RecByteMast(0);
    if (v < 0) {
      lastError = v;
      return static_cast<int>(i);
    }
    data[i] = static_cast<unsigned char>(v);
  }
  int v = RecByteMast(1);
  if (v < 0) {
    lastError = v;
    return static_cast<int>(length - 1);
  }
  data[length - 1] = static_cast<unsigned char>(v);
  lastError = 0;
  return static_cast<int>(length);
}

int I2CBus::Write(int address, const unsigned char* data, long length, int) {
  int c = StartWrite(static_cast<unsigned char>(address & 0xFF), data, length);
  if (c != length) return c;
  if (lastError != 0) return 0;  // an error nobody collected: do not end the transfer as if it went well
  if (Stop()) return 0;
  return c;
}

int I2CBus::Read(int address, unsigned char* data, long length, int) {
  int c = StartRead(static_cast<unsigned char>(address & 0xFF), data, length);
  if (c != length) return c;
  if (lastError != 0) return 0;
  if (Stop()) return 0;
  return c;
}

int I2CBus::TestPort(int port) {
  int r = busI->TestSave(port);
  if (r == 0) {
    int rc = Start(1);
    if (rc != 0 && rc != IICERR_NOADDRACK) r = rc;  // nobody answering is fine; a stuck bus is not
  }
  busI->TestRestore();
  return r;
}

int I2CBus::Reset() {
  SetDelay();
  Read(0, nullptr, 0, 0);
  ReleaseLines();
  WaitMsec(100);
  return 0;
}
