/*
 * Reads, programs and compares PIC12 program memory and the configuration word through a bus whose
 * address counter moves forward from the configuration word. A transfer therefore either handles
 * that word first or steps over it before the program words, and a Reset is needed to get back to
 * it. SplitFits guards the transfers, and CodeProtectAdjust converts between the chip's
 * configuration word and the document's lock bits.
 */
#include "pic125xx.h"

#include <algorithm>
#include <new>
#include <vector>

#include "e2awinfo.h"
#include "eeptypes.h"
#include "pic12bus.h"

namespace {
constexpr int kSplitBeyondSize = -1;
constexpr unsigned short kConfigMask = 0x0FFF;

// Rows of the family that are 14-bit parts (PIC12C671, PIC12C672, PIC12CE673, PIC12CE674). They sit in the
// PIC12 family for reading and selection, but the 12-bit programming sequence would ruin these
// one-time-programmable chips, so nothing is programmed into them.
const int k14BitSubTypes[] = {48, 49, 50, 51};
}  // namespace

Pic125xx::Pic125xx(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {}
Pic125xx::~Pic125xx() = default;

Pic12Bus* Pic125xx::Bus() const { return dynamic_cast<Pic12Bus*>(busio); }

// Also proves that awip is set, which the callers rely on when they use the lock bits afterwards.
// Since split is at most size, VerifyProg stays inside a scratch buffer of GetSize() bytes.
bool Pic125xx::SplitFits() const {
  const long size = GetSize();
  const long split = GetSplitted();
  return awip && split >= 0 && split <= size && size <= awip->GetBufSize();
}

bool Pic125xx::SelectedIs14Bit() const {
  if (!awip) return false;
  const int sub = awip->GetEEPSubType();
  return std::find(std::begin(k14BitSubTypes), std::end(k14BitSubTypes), sub) != std::end(k14BitSubTypes);
}

int Pic125xx::Probe(int) { return 1; }

int Pic125xx::Read(int probe, int type) {
  if (!Bus()) return NOTSUPPORTED;
  Probe(probe);
  if (!SplitFits()) return kSplitBeyondSize;
  if (type & CONFIG_TYPE) {
    unsigned int bits = 0;
    if (SecurityRead(bits) == 0) awip->SetLockBits(bits);
  } else {
    Bus()->IncAddress(1);  // step over the configuration word
  }
  if (type & PROG_TYPE) return ReadProg();
  return 1;
}

int Pic125xx::Write(int probe, int type) {
  if (!Bus()) return NOTSUPPORTED;
  int r = Probe(probe);
  if (r == 0) return WRITEERROR;
  // Refused before any bus call, so the chip is untouched; reading these parts stays possible.
  if (SelectedIs14Bit() && (type & (PROG_TYPE | CONFIG_TYPE))) return NOTSUPPORTED;
  if (!SplitFits()) return kSplitBeyondSize;
  if (type & PROG_TYPE) {
    Bus()->IncAddress(1);
    r = WriteProg();
    if (r <= 0) return r;
  }
  if (type & CONFIG_TYPE) {
    // Programming has moved the address counter on, so it must go back to the configuration word.
    Bus()->Reset();
    SecurityWrite(awip->GetLockBits());
  }
  return r;
}

int Pic125xx::Verify(int type) {
  if (!Bus()) return NOTSUPPORTED;
  Bus()->Reset();
  if (GetNoOfBank() == 0) return BADPARAM;
  if (!SplitFits()) return kSplitBeyondSize;
  std::vector<unsigned char> scratch;
  try {
    scratch.assign(static_cast<size_t>(GetSize()), 0xFF);
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  int differ = 0;
  if (type & CONFIG_TYPE) {
    unsigned int bits = 0;
    if (SecurityRead(bits) != 0 || bits != awip->GetLockBits()) differ = 1;
  } else {
    Bus()->IncAddress(1);
  }
  if (type & PROG_TYPE) differ |= VerifyProg(scratch.data());
  return differ ? 0 : 1;
}

// Right after a write that stopped early only the words up to the last one programmed are compared.
int Pic125xx::VerifyProg(unsigned char* scratch) {
  Pic12Bus* bus = Bus();
  const long split = GetSplitted();
  long length = split;
  const long highest = bus->GetLastAddress();
  // With a split of 1024 and a last address of 10, 12 bytes are compared, so the word at bytes 10
  // and 11 is included. Clearing the address makes the next verify cover the full split again.
  if (highest > 0 && highest < split - 1) {
    length = highest + 2;
    bus->ClearLastAddress();
  }
  std::fill(scratch, scratch + split, 0xFF);
  int r = bus->Read(0, scratch, length, 0);
  if (r != length) return r <= 0 ? r : OP_ABORTED;
  return bus->CompareMultiWord(GetBufPtr(), scratch, r, 0) != 0 ? 1 : 0;
}

int Pic125xx::SecurityRead(unsigned int& bits) {
  if (!Bus()) return NOTSUPPORTED;
  unsigned short w = 0;
  int r = Bus()->ReadConfig(w);
  if (r) return r;
  CodeProtectAdjust(w, 1);
  bits = w;
  return 0;
}

int Pic125xx::SecurityWrite(unsigned int bits) {
  if (!Bus()) return NOTSUPPORTED;
  // Checked here as well as in Write, because this method can be called directly.
  if (SelectedIs14Bit()) return NOTSUPPORTED;
  unsigned short w = static_cast<unsigned short>(bits);
  CodeProtectAdjust(w, 0);
  config_word = w;
  return Bus()->WriteConfig(w);
}

// Inverting 12 bits undoes itself, so one formula serves both directions: 0x0FEF on the chip
// becomes lock bits 0x0010, and 0x0010 becomes 0x0FEF again.
int Pic125xx::CodeProtectAdjust(unsigned short& word, int) {
  word = static_cast<unsigned short>(~word & kConfigMask);
  return 0;
}
