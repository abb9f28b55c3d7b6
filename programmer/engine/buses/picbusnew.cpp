/*
 * Replaces the erase-and-write cycle of the base class with a shorter program-only cycle and skips
 * blank items. The target must therefore have been erased beforehand.
 */
#include "picbusnew.h"

namespace {
constexpr int kProgramOnlyMs = 7;
}

PicBusNew::PicBusNew(BusInterface* busI) : PicBus(busI) {}
PicBusNew::~PicBusNew() = default;

int PicBusNew::Reset() { return PicBus::Reset(); }

int PicBusNew::Write(int data_memory, const unsigned char* buffer, long length, int) {
  if (!buffer || length <= 0) return 0;
  const long count = data_memory ? length : length / 2;
  const unsigned short mask = data_memory ? DataMask : ProgMask;
  long i;
  for (i = 0; i < count; i++) {
    unsigned short v = data_memory ? buffer[i] : static_cast<unsigned short>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    // Under the mask both 0x3FFF and 0xFFFF count as blank program words, and 0xFF as a blank data
    // byte; the counter still advances past them.
    if (CompareSingleWord(v, 0xFFFF, mask)) {
      LoadItem(data_memory, v);
      SendCmdCode(BeginProgOnlyCode);
      WaitMsec(kProgramOnlyMs);
    }
    SendCmdCode(IncAddressCode);
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(data_memory ? i : 2 * i);
}
