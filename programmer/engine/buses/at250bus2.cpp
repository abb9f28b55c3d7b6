#include "at250bus2.h"

#include <algorithm>

#include "e2profil.h"
#include "enginectx.h"

namespace {
// Fits the smallest page of every 25xxx part with a 16-bit address.
constexpr int kDefaultPage = 16;
}  // namespace

At250BigBus::At250BigBus(BusInterface* busI) : At250Bus(busI) {}

int At250BigBus::PageLength() {
  E2Profile* s = GetEngineContext().GetProfile();
  int n = s ? s->GetSPIPageWrite() : kDefaultPage;
  if (n < 1) n = kDefaultPage;  // a text that is no number reads as 0; the page loop must still advance
  if (s) s->SetSPIPageWrite(n);
  return n;
}

// Pages end at multiples of the page length in chip addresses, and the last one carries only what is left
// of the image: a chip given more bytes than its page holds wraps them over the start of that page.
int At250BigBus::Write(int address, const unsigned char* data, long length, int) {
  const long n = PageLength();
  WriteEEPStatus(0);
  if (!WaitEndOfWrite()) return 0;
  long pos = 0;
  for (long page = 0; pos < length; page++) {
    const long a = address + pos;
    const long chunk = std::min(n - a % n, length - pos);
    SendDataByte(kWren);
    EndCycle();
    SendDataByte(kWrite);
    SendDataByte(static_cast<int>((a >> 8) & 0xFF));
    SendDataByte(static_cast<int>(a & 0xFF));
    for (long k = 0; k < chunk; k++) SendDataByte(data[pos + k]);
    EndCycle();
    if (!WaitEndOfWrite()) return 0;
    if ((page & 1) && CheckAbort(static_cast<int>(pos * 100 / length))) break;
    pos += chunk;
  }
  CheckAbort(100);
  return static_cast<int>(pos);
}

int At250BigBus::Read(int address, unsigned char* data, long length, int) {
  SendDataByte(kRead);
  SendDataByte((address >> 8) & 0xFF);
  SendDataByte(address & 0xFF);
  WaitUsec(bitDelay);
  long i = 0;
  for (; i < length; i++) {
    data[i] = static_cast<unsigned char>(RecDataByte());
    if (i % 10 == 0 && CheckAbort(static_cast<int>(i * 100 / length))) break;
  }
  EndCycle();
  CheckAbort(100);
  return static_cast<int>(i);
}
