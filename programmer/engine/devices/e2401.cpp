#include "e2401.h"

#include <cstring>
#include <vector>

#include "i2cbus.h"

mE2401::mE2401(e2AppWinInfo* doc, BusIO* bus, int bank) : Device(doc, bus, bank) {}

I2CBus* mE2401::Bus() const { return static_cast<I2CBus*>(busio); }

int mE2401::Probe(int) {
  unsigned char scratch;
  if (Bus()->Read(0, &scratch, 1) == 1) return 1;
  int e = Bus()->Error();
  return e == DEVICEMISSING ? 0 : e;
}

int mE2401::Read(int probe, int type) {
  const long size = GetSize();
  int r = Probe(probe);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  if ((type & 1) && size > 0) {
    if (Bus()->Read(0, GetBufPtr(), size) < size) return Bus()->Error();
  }
  Bus()->CheckAbort(100);
  return static_cast<int>(size);
}

// The chip takes the word address in bits 7..1 of the address byte: byte p goes out as p << 1, or odd
// bytes would land on the even cells before them and the upper half would never be written.
int mE2401::Write(int probe, int type) {
  const long size = GetSize();
  int r = Probe(probe);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  if ((type & 1) && size > 0) {
    for (long p = 0; p < size; p++) {
      const int address = static_cast<int>((p << 1) & 0xFF);
      if (Bus()->Write(address, GetBufPtr() + p, 1) != 1) return Bus()->Error();
      unsigned char scratch;
      int i = 0;
      while (i < timeout_loop && Bus()->Read(address, &scratch, 1) != 1) i++;
      if (i == timeout_loop) return WRITETIMEOUT;
      if (Bus()->CheckAbort(static_cast<int>((p + 1) * 100 / size))) return OP_ABORTED;
    }
  }
  Bus()->CheckAbort(100);
  return static_cast<int>(size);
}

int mE2401::Verify(int type) {
  const long size = GetSize();
  Probe(0);
  std::vector<unsigned char> scratch(static_cast<size_t>(size > 0 ? size : 1));
  Bus()->CheckAbort(0);
  int result = 1;
  if ((type & 1) && size > 0) {
    if (Bus()->Read(0, scratch.data(), size) < size) return Bus()->Error();
    result = std::memcmp(scratch.data(), GetBufPtr(), static_cast<size_t>(size)) == 0 ? 1 : 0;
  }
  Bus()->CheckAbort(100);
  return result;
}
