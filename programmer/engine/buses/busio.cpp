/*
 * Supplies the default answers of a bus, so that a concrete bus overrides only what its chips
 * support, along with the progress and abort check for long loops. Open stores its result in
 * lastError, which Error hands over and clears.
 */
#include "busio.h"

#include <cstring>

#include "enginectx.h"

int BusIO::Open(int port) {
  lastError = busI->Open(port);
  return lastError;
}

void BusIO::Close() { busI->Close(); }

int BusIO::Error() {
  int e = lastError;
  lastError = 0;
  return e;
}

int BusIO::TestPort(int) { return 0; }
int BusIO::Erase(int) { return -9; }
int BusIO::ReadDeviceCode(int) { return 0; }
int BusIO::WriteLockBits(unsigned, long) { return 0; }
int BusIO::WriteFuseBits(unsigned, long) { return 0; }
int BusIO::ReadLockBits(long) { return 0; }
int BusIO::ReadFuseBits(long) { return 0; }
int BusIO::ReadCalibration(int) { return -1; }

int BusIO::CompareMultiWord(unsigned char* a, unsigned char* b, long length, int) {
  return std::memcmp(a, b, static_cast<size_t>(length));
}

void BusIO::SetDelay() { bitDelay = 5; }

void BusIO::SetDelay(int delay) {
  if (delay >= 0) bitDelay = delay;
}

// A non-zero result is the abort flag, and the caller should end its loop. After 40 was shown, 44
// is dropped and 45 goes out; only a 0 takes the display back for a new transfer.
int BusIO::CheckAbort(int progress) {
  EngineContext& app = GetEngineContext();
  if (int a = app.GetAbortFlag()) return a;
  // Progress moves in steps of at least 5 %, and the GUI only gets to run when it moves.
  if (progress == 0) {
    if (lastProgress != 0) {
      app.SetProgress(0);
      lastProgress = 0;
      app.CheckEvents();
    }
  } else if (progress > lastProgress + 4) {
    app.SetProgress(progress);
    lastProgress = progress;
    app.CheckEvents();
  }
  return 0;
}

int SpeedDelay(const int table[6], int speed) { return table[(speed >= 0 && speed <= 5) ? speed : 2]; }
