/*
 * Transfers PIC16 program memory, data EEPROM and configuration word between chip and document,
 * each chosen by a bit in the type argument. Probe runs first because a subclass may set size and
 * split there; SplitFits then checks them before memory is moved. The configuration word passes
 * through CodeProtectAdjust, which a subclass can replace, and config_word holds the configuration
 * space between the steps.
 */
#include "pic16xx.h"

#include <algorithm>
#include <new>
#include <vector>

#include "e2awinfo.h"
#include "eeptypes.h"
#include "picbus.h"

namespace {
constexpr int kSplitBeyondSize = -1;
constexpr unsigned short kConfigMask = 0x3FFF;
// The PIC16X84 family keeps one code-protect bit per 16 bits of its configuration word; the lock bits show
// them all as bit 4.
constexpr unsigned short kProtectBit = 0x0010;
}  // namespace

Pic16xx::Pic16xx(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {
  std::fill(std::begin(config_word), std::end(config_word), 0xFFFF);
}

Pic16xx::~Pic16xx() = default;

PicBus* Pic16xx::Bus() const { return dynamic_cast<PicBus*>(busio); }

bool Pic16xx::SplitFits() const {
  const long size = GetSize();
  const long split = GetSplitted();
  return awip && split >= 0 && split <= size && size <= awip->GetBufSize();
}

// A document loaded from a file saved with an older, shorter row of this type keeps the file's split, so
// size - split can exceed the data EEPROM; the chip would wrap its data address over what was written
// first. Only the part's own data memory is moved.
long Pic16xx::DataLength() const {
  long n = GetSize() - GetSplitted();
  if (!awip) return n;
  const int pri = awip->GetEEPPriType(), sub = awip->GetEEPSubType();
  const long rowSize = GetEEPTypeSize(pri, sub);
  // If the catalogue row has size 2176 and split 2048, a document with split 1024 would ask for
  // 1152 data bytes, and this cuts it to 128. A row with the automatic size sets no limit.
  if (rowSize > 0 && rowSize != E2P_AUTO_SIZE) n = std::min(n, rowSize - GetEEPTypeSplit(pri, sub));
  return n;
}

int Pic16xx::ReadData() {
  const long n = DataLength();
  if (!busio || !GetBufPtr()) return BADPARAM;
  if (n <= 0) return 0;
  int r = busio->Read(1, GetBufPtr() + GetSplitted(), n, 0);
  if (r <= 0) return r;
  return r < n ? OP_ABORTED : r;
}

// A positive result means that all DataLength() bytes were written; a partial transfer becomes
// OP_ABORTED. The value 1 passed to the bus selects data memory.
int Pic16xx::WriteData() {
  const long n = DataLength();
  if (!busio || !GetBufPtr()) return BADPARAM;
  if (n <= 0) return 0;
  int r = busio->Write(1, GetBufPtr() + GetSplitted(), n, 0);
  if (r <= 0) return r;
  return r < n ? OP_ABORTED : r;
}

// Returns 1 for a difference or a short read, and 0 for a match or when there is no data to
// compare.
int Pic16xx::VerifyData(unsigned char* scratch) {
  const long split = GetSplitted();
  const long n = DataLength();
  if (!busio || n <= 0) return 0;
  if (busio->Read(1, scratch + split, n, 0) < n) return 1;
  return busio->CompareMultiWord(GetBufPtr() + split, scratch + split, n, 1) != 0;
}

int Pic16xx::Probe(int) { return 1; }

int Pic16xx::Read(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r <= 0) return r;
  if (!SplitFits()) return kSplitBeyondSize;
  if (type & PROG_TYPE) {
    r = ReadProg();
    if (r < 1) return r;
  }
  if (GetSplitted() < GetSize() && (type & DATA_TYPE)) {
    r = ReadData();
    if (r < 1) return r;
  }
  if (type & CONFIG_TYPE) {
    unsigned int bits = 0;
    // A failed read leaves the document's lock bits as they were.
    if (SecurityRead(bits) == 0) awip->SetLockBits(bits);
  }
  return r;
}

int Pic16xx::Write(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r == 0) return WRITEERROR;
  if (r < 0) return r;
  // Checked before the erase: a split that does not fit must leave the chip as it is.
  if (!SplitFits() || !Bus()) return kSplitBeyondSize;
  // Program and data together ask for a full erase; a single area passes its own type bits on.
  Bus()->Erase((type & (PROG_TYPE | DATA_TYPE)) == (PROG_TYPE | DATA_TYPE) ? ALL_TYPE : type);
  if (type & PROG_TYPE) {
    r = WriteProg();
    if (r <= 0) return r;
  }
  if ((type & DATA_TYPE) && GetSplitted() < GetSize()) {
    r = WriteData();
    if (r <= 0) return r;
  }
  // The configuration word goes last, once both memories are written, since it can carry the code
  // protection.
  if (type & CONFIG_TYPE) SecurityWrite(awip->GetLockBits());
  return r;
}

int Pic16xx::Verify(int type) {
  if (!Bus()) return BADPARAM;
  Bus()->Reset();
  if (GetNoOfBank() == 0) return BADPARAM;
  if (!SplitFits()) return kSplitBeyondSize;
  std::vector<unsigned char> scratch;
  try {
    // The scratch buffer has the layout of the image, so program and data checks each fill their
    // own part on either side of the split.
    scratch.assign(static_cast<size_t>(GetSize()), 0xFF);
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  int differ = 0;
  if (type & PROG_TYPE) differ |= VerifyProg(scratch.data());
  if ((type & DATA_TYPE) && GetSplitted() < GetSize()) differ |= VerifyData(scratch.data());
  if (type & CONFIG_TYPE) {
    unsigned int bits = 0;
    if (SecurityRead(bits) != 0 || bits != awip->GetLockBits()) differ = 1;
  }
  return differ ? 0 : 1;
}

int Pic16xx::Erase(int, int type) {
  if (!busio) return NOTSUPPORTED;
  int r = busio->Erase(type);
  // The bus reports success as 0, while callers of the device methods expect a positive value.
  return r == 0 ? 1 : r;
}

int Pic16xx::SecurityRead(unsigned int& bits) {
  if (!Bus()) return NOTSUPPORTED;
  int r = Bus()->ReadConfig(config_word);
  if (r) return r;
  unsigned short w = config_word[7];
  CodeProtectAdjust(w, 1);
  bits = w;
  return 0;
}

int Pic16xx::SecurityWrite(unsigned int bits) {
  if (!Bus()) return NOTSUPPORTED;
  unsigned short w = static_cast<unsigned short>(bits);
  CodeProtectAdjust(w, 0);
  // Must follow CodeProtectAdjust, since a subclass may read the chip into config_word there.
  std::fill(config_word, config_word + 7, 0xFFFF);
  config_word[7] = w;
  return Bus()->WriteConfig(config_word);
}

int Pic16xx::CodeProtectAdjust(unsigned short& word, int reading) {
  // On writing, bit 4 is spread over all protect bits before the inversion: 0x0013 becomes 0xFFF3
  // and then 0x000C, while 0x0003 becomes 0x3FFC.
  if (!reading) word = (word & kProtectBit) ? (word | 0xFFF0) : (word & 0x000F);
  word = static_cast<unsigned short>(~word & kConfigMask);
  return 0;
}
