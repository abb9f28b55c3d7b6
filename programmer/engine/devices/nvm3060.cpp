#include "nvm3060.h"

#include <cstring>
#include <new>
#include <vector>

#include "e2profil.h"
#include "e2types.h"
#include "enginectx.h"
#include "imbus.h"

namespace {

// The two chips, told apart by the device size.
struct ImChip {
  long maxSize;
  int dataBits, statusLocation, firstCell;
  bool mda;  // write delay from "MDAWriteDelay", else "NVMWriteDelay"
};
constexpr ImChip kMda2062 = {256, 8, 14, 128, true};
constexpr ImChip kNvm3060 = {0, 16, 526, 0, false};

const ImChip& ChipFor(long size) { return size <= kMda2062.maxSize ? kMda2062 : kNvm3060; }

}  // namespace

Nvm3060::Nvm3060(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {}

IMBus* Nvm3060::Bus() const { return dynamic_cast<IMBus*>(busio); }

int Nvm3060::Probe(int) { return 0; }

int Nvm3060::SetUpBus(long size) const {
  const ImChip& c = ChipFor(size);
  IMBus* b = Bus();
  b->SetDataMode(c.dataBits);
  b->SetStatusLocation(c.statusLocation);
  b->UseSecondaryAddress(false);
  return c.firstCell;
}

// An 8-bit cell number wraps past cell 255 onto the chip's first cells, where the MDA2062 keeps its status
// cell; refuse such a size instead of writing the image there.
bool Nvm3060::Fits(long size, int first) {
  const long cells = ChipFor(size).dataBits == 8 ? 0x100 : 0x10000;
  return first + size <= cells;
}

int Nvm3060::Read(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  const long size = GetSize();
  if (!(type & PROG_TYPE)) return static_cast<int>(size);
  if (!Bus() || !GetBufPtr()) return BADPARAM;
  const int first = SetUpBus(size);
  if (!Fits(size, first)) return BADPARAM;
  const int n = Bus()->Read(first, GetBufPtr(), size, 0);
  return (n == size || n <= 0) ? n : OP_ABORTED;
}

int Nvm3060::Write(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  const long size = GetSize();
  if (!(type & PROG_TYPE)) return static_cast<int>(size);
  if (!Bus() || !GetBufPtr()) return BADPARAM;
  const ImChip& c = ChipFor(size);
  // Stored back so that the key shows in the settings file for the user to change.
  if (E2Profile* s = GetEngineContext().GetProfile()) {
    if (c.mda) {
      s->SetMDAProgDelay(s->GetMDAProgDelay());
      Bus()->SetProgDelay(s->GetMDAProgDelay());
    } else {
      s->SetNVMProgDelay(s->GetNVMProgDelay());
      Bus()->SetProgDelay(s->GetNVMProgDelay());
    }
  }
  const int first = SetUpBus(size);
  if (!Fits(size, first)) return BADPARAM;
  const int n = Bus()->Write(first, GetBufPtr(), size, 0);
  return (n == size || n <= 0) ? n : OP_ABORTED;
}

int Nvm3060::Verify(int type) {
  if (GetNoOfBank() == 0) return BADPARAM;
  if (!(type & PROG_TYPE)) return 1;
  const long size = GetSize();
  if (!Bus() || !GetBufPtr()) return BADPARAM;
  const int first = SetUpBus(size);
  if (!Fits(size, first)) return BADPARAM;
  std::vector<unsigned char> scratch;
  try {
    scratch.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  const int n = Bus()->Read(first, scratch.data(), size, 0);
  if (n == size) return std::memcmp(GetBufPtr(), scratch.data(), static_cast<size_t>(size)) == 0 ? 1 : 0;
  return n <= 0 ? n : OP_ABORTED;
}
