/*
 * Brings an AVR chip into serial programming mode, then reads, erases and writes its flash,
 * EEPROM, lock bits and fuses. Reset loads the delays from the profile and enables programming, so
 * it has to succeed before the other calls mean anything; Erase runs it again after each chip
 * erase. Read and Write walk the memory from address 0, and a write ends in a poll of the chip or
 * a fixed wait. The lock and fuse methods look up the type code in range tables to pick an
 * instruction form.
 */
#include "at90sbus.h"

#include <algorithm>
#include <vector>

#include "e2profil.h"
#include "enginectx.h"

namespace {

constexpr int kEnableAttempts = 4;
// Each failed try shifts the framing by one bit, so 32 tries cover every offset within a four-byte
// instruction.
constexpr int kEnableTries = 32;
// The poll limits count read instructions, not time, so the real timeout grows with the bit delay.
constexpr long kEepromPolls = 10000;
constexpr long kFlashPolls = 2000;
constexpr long kPagePolls = 10000;
constexpr int kAfterWriteUs = 100;
constexpr int kRegisterWriteFactor = 10;  // lock and fuse writes wait ten byte-write delays

// Instruction forms of the lock and fuse bits by type code (the catalogue's family-3 codes), kept as data:
// each row is a range of codes and the form those types use.
enum Form {
  NONE = 0,
  LOCK_OLD, LOCK_TWO, LOCK_SIX,                        // lock writes
  LOCKR_SIGNATURE, LOCKR_06, LOCKR_SWAPPED,           // lock reads besides the two- and six-bit forms
  FUSE_OLD_0B, FUSE_OLD_01, FUSE_OLD_1F,               // old fuse writes: AC, BF with the bits cleared
  FUSE_LOW, FUSE_LOW_HIGH, FUSE_LOW_HIGH_EXT,          // new fuse writes and their reads
  FUSER_50, FUSER_58_21, FUSER_58_20                   // fuse reads besides the new forms
};

// Both ends are inclusive.
struct Range {
  long first, last;
  Form form;
};

const Range kLockWrite[] = {
    {0x30002, 0x30005, LOCK_OLD}, {0x30008, 0x3000E, LOCK_OLD}, {0x30010, 0x30012, LOCK_OLD},
    {0x30014, 0x30014, LOCK_OLD}, {0x30013, 0x30013, LOCK_TWO}, {0x30083, 0x3008A, LOCK_TWO},
    {0x30015, 0x30016, LOCK_SIX}, {0x3001A, 0x3001A, LOCK_SIX}, {0x30020, 0x3002A, LOCK_SIX},
    {0x30030, 0x30039, LOCK_SIX}, {0x30100, 0x30102, LOCK_SIX},
};

const Range kLockRead[] = {
    {0x30002, 0x30005, LOCKR_SIGNATURE}, {0x30008, 0x30009, LOCKR_06}, {0x3000C, 0x3000D, LOCKR_06},
    {0x30012, 0x30012, LOCKR_06},        {0x30014, 0x30014, LOCKR_06}, {0x3000A, 0x3000B, LOCKR_SWAPPED},
    {0x3000E, 0x3000E, LOCKR_SWAPPED},   {0x30010, 0x30011, LOCKR_SWAPPED},
    {0x30013, 0x30013, LOCK_TWO},        {0x30083, 0x3008A, LOCK_TWO},
    {0x30015, 0x30016, LOCK_SIX},        {0x3001A, 0x3001A, LOCK_SIX}, {0x30020, 0x3002A, LOCK_SIX},
    {0x30030, 0x30039, LOCK_SIX},        {0x30100, 0x30102, LOCK_SIX},
};

const Range kFuseWrite[] = {
    {0x30008, 0x30009, FUSE_OLD_0B},   {0x3000A, 0x3000B, FUSE_OLD_01},     {0x3000E, 0x3000E, FUSE_OLD_01},
    {0x30010, 0x30010, FUSE_OLD_01},   {0x3000C, 0x3000D, FUSE_OLD_1F},     {0x30012, 0x30012, FUSE_LOW},
    {0x30014, 0x30014, FUSE_LOW},      {0x30020, 0x30020, FUSE_LOW},        {0x30013, 0x30013, FUSE_LOW_HIGH},
    {0x30015, 0x30016, FUSE_LOW_HIGH}, {0x3001A, 0x3001A, FUSE_LOW_HIGH},   {0x30021, 0x30024, FUSE_LOW_HIGH},
    {0x30083, 0x30083, FUSE_LOW_HIGH}, {0x30025, 0x3002A, FUSE_LOW_HIGH_EXT}, {0x30030, 0x30039, FUSE_LOW_HIGH_EXT},
    {0x30084, 0x3008A, FUSE_LOW_HIGH_EXT}, {0x30100, 0x30102, FUSE_LOW_HIGH_EXT},
};

// Code 0x30011 has a row here but none in kFuseWrite: its fuse can be read, while WriteFuseBits
// sends nothing for it.
const Range kFuseRead[] = {
    {0x30008, 0x30009, FUSER_50},        {0x3000C, 0x3000D, FUSER_50},      {0x30012, 0x30012, FUSER_50},
    {0x30014, 0x30014, FUSER_50},        {0x30020, 0x30020, FUSER_50},      {0x3000A, 0x3000B, FUSER_58_21},
    {0x3000E, 0x3000E, FUSER_58_21},     {0x30010, 0x30010, FUSER_58_21},   {0x30011, 0x30011, FUSER_58_20},
    {0x30013, 0x30013, FUSE_LOW_HIGH},   {0x30015, 0x30016, FUSE_LOW_HIGH}, {0x3001A, 0x3001A, FUSE_LOW_HIGH},
    {0x30021, 0x30024, FUSE_LOW_HIGH},   {0x30083, 0x30083, FUSE_LOW_HIGH}, {0x30025, 0x3002A, FUSE_LOW_HIGH_EXT},
    {0x30030, 0x30039, FUSE_LOW_HIGH_EXT}, {0x30084, 0x3008A, FUSE_LOW_HIGH_EXT}, {0x30100, 0x30102, FUSE_LOW_HIGH_EXT},
};

// Gives the form of the first row holding the type: 0x30009 in kFuseRead gives FUSER_50. A code in
// no row gives NONE, which ends in the callers' default branches: no transfer and a result of 0.
template <size_t N>
Form FormOf(const Range (&table)[N], long type) {
  for (const Range& r : table)
    if (type >= r.first && type <= r.last) return r.form;
  return NONE;
}

// Values whose write cannot be confirmed by reading back: the chip's polling answers look the same.
bool EepromNeedsFixedWait(int v) { return v == 0x80 || v == 0x7F || v == 0x00 || v == 0xFF; }
bool FlashNeedsFixedWait(int v) { return v == 0x7F || v == 0xFF; }

// Keeps the low byte only, so callers may pass a wider word: 0x126 gives 0xD9.
int Inverted(unsigned bits) { return static_cast<int>(~bits & 0xFF); }

}  // namespace

At90sBus::At90sBus(BusInterface* busI) : SPIBus(busI, false) {}

At90sBus::~At90sBus() = default;

// Runs at each Reset, so a changed profile takes effect there. Without a profile the waits are 20
// ms after a write and 50 ms after an erase.
void At90sBus::RefreshParameters() {
  E2Profile* s = GetEngineContext().GetProfile();
  writeDelay = s ? s->GetAVRProgDelay() : 20;
  eraseDelay = s ? s->GetAVREraseDelay() : 50;
}

int At90sBus::SendInstruction(int b1, int b2, int b3, int b4) {
  SendDataByte(b1);
  SendDataByte(b2);
  SendDataByte(b3);
  SendDataByte(b4);
  return 0;
}

// The answer is clocked in during the fourth byte of the instruction.
int At90sBus::ReadInstruction(int b1, int b2, int b3) {
  SendDataByte(b1);
  SendDataByte(b2);
  SendDataByte(b3);
  return RecDataByte();
}

// Returns 1 once the chip answers, 0 when all attempts fail.
int At90sBus::Reset() {
  RefreshParameters();
  // The chip loses its extended address in a reset. -1 matches no value from 0 to 255, so the next
  // flash access sends it again.
  extAddress = -1;
  enabled = false;
  E2Profile* s = GetEngineContext().GetProfile();
  const int afterReset = s ? s->GetAVRDelayAfterReset() : 50;
  for (int attempt = 0; attempt < kEnableAttempts; attempt++) {
    SPIBus::Reset();
    WaitMsec(afterReset);
    if (at1200Mode) {
      // The AT90S1200 gives no echo; its signature tells whether it listens.
      ReadInstruction(0xAC, 0x53, 0x00);
      if (ReadDeviceCode(0) == 0x1E) return (enabled = true), 1;
      continue;
    }
    for (int t = 0; t < kEnableTries; t++) {
      SendDataByte(0xAC);
      SendDataByte(0x53);
      // When in step, the chip returns the second byte while the third is clocked. The fourth byte
      // still goes out before the test, so that the instruction is complete either way.
      const int echo = RecDataByte();
      SendDataByte(0x00);
      if (echo == 0x53) return (enabled = true), 1;
      RecDataBit();  // out of step: slip the framing by one bit and try again
    }
  }
  return 0;
}

// Bits 17 and up of the byte address are the top byte of the word address: 0x20000 gives 1. The
// value is sent only when it changes, which spares four bytes on nearly every flash access.
void At90sBus::SelectExtended(long a) {
  if (!extendedAddressing) return;
  const int ext = static_cast<int>((a >> 17) & 0xFF);
  if (ext == extAddress) return;
  SendInstruction(0x4D, 0x00, ext, 0x00);
  extAddress = ext;
}

// Flash is addressed in words, and the lowest address bit picks the low or high byte by opcode.
// Address 0x1235 is word 0x91A, high byte: 0x28, 0x09, 0x1A.
int At90sBus::ReadProgByte(long a) {
  SelectExtended(a);
  return ReadInstruction((a & 1) ? 0x28 : 0x20, static_cast<int>(a >> 9), static_cast<int>((a >> 1) & 0xFF));
}

// Leaves the extended address alone, so WriteProgPage can load buffer offsets without selecting
// the first 128 KB.
void At90sBus::SendProgByte(long a, int value) {
  SendInstruction((a & 1) ? 0x48 : 0x40, static_cast<int>(a >> 9), static_cast<int>((a >> 1) & 0xFF), value);
}

void At90sBus::WriteProgByte(long a, int value) {
  SelectExtended(a);
  SendProgByte(a, value);
}

int At90sBus::ReadEEPByte(long a) {
  return ReadInstruction(0xA0, static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
}

void At90sBus::WriteEEPByte(long a, int value) {
  SendInstruction(0xC0, static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF), value);
}

int At90sBus::ReadDeviceCode(int n) { return ReadInstruction(0x30, 0x00, n & 3); }

int At90sBus::ReadCalibration(int n) { return ReadInstruction(0x38, 0x00, n & 3); }

// Each erase needs its full wait and then a Reset, since the write and the second erase are
// accepted only in programming mode. The result is 0 in every case; ProgrammingEnabled tells
// whether the last Reset succeeded.
int At90sBus::Erase(int) {
  SendInstruction(0xAC, 0x80, 0x00, 0x00);
  WaitMsec(eraseDelay);
  Reset();
  WriteProgByte(0, 0xFF);
  WaitMsec(writeDelay);
  SendInstruction(0xAC, 0x80, 0x00, 0x00);
  WaitMsec(eraseDelay);
  Reset();
  return 0;
}

// Returns 0 when the byte reads back as written or after a fixed wait, and -10 when the polls run
// out.
int At90sBus::WaitReadyAfterWrite(int eeprom, long address, int value, long polls) {
  value &= 0xFF;
  if (at1200Mode || (eeprom ? EepromNeedsFixedWait(value) : FlashNeedsFixedWait(value))) {
    WaitMsec(writeDelay);
    return 0;
  }
  for (long k = 0; k < polls; k++)
    if ((eeprom ? ReadEEPByte(address) : ReadProgByte(address)) == value) return 0;
  return -10;
}

int At90sBus::CheckBlankPage(const unsigned char* data, long length) {
  for (long i = 0; i < length; i++)
    if (data[i] != 0xFF) return 0;
  return 1;
}

// Needs page_size bytes of data and a page_size that is a power of two. Returns 0, -2 for bad
// arguments, or -10 when polling does not confirm the page.
int At90sBus::WriteProgPage(long address, const unsigned char* data, long page_size, long polls) {
  if (page_size <= 0 || !data) return -2;
  // With 256-byte pages, address 0x1234 gives base 0x1200.
  const long base = address & ~(page_size - 1);
  long pollAt = -1;
  int expected = 0xFF;
  // The page buffer is addressed by the offset within the page; the page write names the page.
  for (long i = 0; i < page_size; i++) {
    SendProgByte(i, data[i]);
    // The first byte other than FF serves for polling, because a programmed FF looks the same as a
    // busy chip. An all-FF page leaves pollAt at -1 and takes the fixed wait.
    if (pollAt < 0 && data[i] != 0xFF) {
      pollAt = base + i;
      expected = data[i];
    }
  }
  // Must come before the page write, which carries only the lower 16 bits of the word address.
  SelectExtended(base);
  SendInstruction(0x4C, static_cast<int>(base >> 9), static_cast<int>((base >> 1) & 0xFF), 0x00);
  if (!flashPagePolling || pollAt < 0) {
    E2Profile* s = GetEngineContext().GetProfile();
    WaitMsec(s ? s->GetMegaPageDelay() : 50);
    return 0;
  }
  WaitUsec(kAfterWriteUs);
  for (long k = 0; k < polls; k++) {
    const int r = ReadProgByte(pollAt);
    // The chip answers FF until the page is programmed; then the byte must be the one written, or the
    // page did not take (flash not erased, chip locked).
    if (r != 0xFF) return r == expected ? 0 : -10;
  }
  return -10;
}

int At90sBus::Read(int memory, unsigned char* data, long length, int) {
  long i = 0;
  for (; i < length; i++) {
    data[i] = static_cast<unsigned char>(memory ? ReadEEPByte(i) : ReadProgByte(i));
    // On an abort the byte just read is not counted in the result.
    if (CheckAbort(static_cast<int>(i * 100 / length))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}

// Returns the number of bytes handled, -21 when a write is not confirmed, or -2 for a bad page
// size.
int At90sBus::Write(int memory, const unsigned char* data, long length, int page_size) {
  long count = 0;
  if (memory) {
    for (; count < length; count++) {
      // Unchanged EEPROM bytes are skipped, which saves their write time.
      if (ReadEEPByte(count) != data[count]) {
        WriteEEPByte(count, data[count]);
        WaitUsec(kAfterWriteUs);
        if (WaitReadyAfterWrite(1, count, data[count], kEepromPolls)) return -21;
      }
      if (CheckAbort(static_cast<int>(count * 100 / length))) break;
    }
  } else if (page_size <= 1) {
    for (; count < length; count++) {
      // Erased flash already reads FF, so these bytes need no write; the flash must have been
      // erased beforehand.
      if (data[count] != 0xFF) {
        WriteProgByte(count, data[count]);
        WaitUsec(kAfterWriteUs);
        if (WaitReadyAfterWrite(0, count, data[count], kFlashPolls)) return -21;
      }
      if (CheckAbort(static_cast<int>(count * 100 / length))) break;
    }
  } else {
    if (page_size & (page_size - 1)) return -2;  // page bases are found by masking
    // A trailing part page goes out of a copy padded with FF: nothing is read beyond the image.
    std::vector<unsigned char> padded;
    long pos = 0;
    for (; pos < length; pos += page_size) {
      const unsigned char* page = data + pos;
      if (length - pos < page_size) {
        padded.assign(static_cast<size_t>(page_size), 0xFF);
        std::copy(data + pos, data + length, padded.begin());
        page = padded.data();
      }
      if (!CheckBlankPage(page, page_size) && WriteProgPage(pos, page, page_size, kPagePolls) != 0) return -21;
      if (CheckAbort(static_cast<int>(pos * 100 / length))) break;
    }
    // The last step can overshoot: 300 bytes in pages of 128 end with pos at 384, and 300 is
    // reported.
    count = std::min(pos, length);
  }
  CheckAbort(100);
  return static_cast<int>(count);
}

// Unselected bits go out as 1, which leaves them unprogrammed. For LOCK_OLD, bits 0x06 give a
// second byte of 0xF9; for LOCK_TWO, 0x03 gives a last byte of 0xFC.
int At90sBus::WriteLockBits(unsigned bits, long type) {
  switch (FormOf(kLockWrite, type)) {
    case LOCK_OLD: SendInstruction(0xAC, 0xFF ^ static_cast<int>(bits & 0x06), 0x00, 0x00); break;
    case LOCK_TWO: SendInstruction(0xAC, 0xE0, 0x00, 0xFF ^ static_cast<int>(bits & 0x03)); break;
    case LOCK_SIX: SendInstruction(0xAC, 0xE0, 0x00, 0xFF ^ static_cast<int>(bits & 0x3F)); break;
    default: return 0;
  }
  WaitMsec(kRegisterWriteFactor * writeDelay);
  return 0;
}

int At90sBus::ReadLockBits(long type) {
  switch (FormOf(kLockRead, type)) {
    case LOCKR_SIGNATURE:
      // These parts have no lock read; with both lock bits programmed their signature reads 00 01 02.
      return (ReadDeviceCode(0) == 0 && ReadDeviceCode(1) == 1 && ReadDeviceCode(2) == 2) ? 6 : 0;
    case LOCKR_06: return ~ReadInstruction(0x58, 0x00, 0x00) & 0x06;
    case LOCKR_SWAPPED: {
      const int r = ReadInstruction(0x58, 0x00, 0x00);
      // Moves the two bits into the 0x06 layout that WriteLockBits takes: an answer of 0x7F gives
      // 0x02.
      return ((r & 0x80) ? 0 : 0x02) | ((r & 0x40) ? 0 : 0x04);
    }
    case LOCK_TWO: return ~ReadInstruction(0x58, 0x00, 0x00) & 0x03;
    case LOCK_SIX: return ~ReadInstruction(0x58, 0x00, 0x00) & 0x3F;
    default: return 0;
  }
}

int At90sBus::WriteFuseBits(unsigned bits, long type) {
  const int wait = kRegisterWriteFactor * writeDelay;
  auto old = [&](unsigned mask) {
    // The old form carries the fuses inside the second byte: mask 0x0B with all its bits set gives
    // 0xB4.
    SendInstruction(0xAC, 0xBF & ~static_cast<int>(bits & mask), 0x00, 0x00);
    WaitMsec(wait);
  };
  // Sends one fuse byte; the shift picks it from the packed word, low byte first, then high, then
  // extended.
  auto fuse = [&](int which, int shift) {
    SendInstruction(0xAC, which, 0x00, Inverted(bits >> shift));
    WaitMsec(wait);
  };
  switch (FormOf(kFuseWrite, type)) {
    case FUSE_OLD_0B: old(0x0B); break;
    case FUSE_OLD_01: old(0x01); break;
    case FUSE_OLD_1F: old(0x1F); break;
    case FUSE_LOW_HIGH_EXT:
      fuse(0xA0, 0);
      fuse(0xA8, 8);
      fuse(0xA4, 16);
      break;
    case FUSE_LOW_HIGH:
      fuse(0xA0, 0);
      fuse(0xA8, 8);
      break;
    case FUSE_LOW: fuse(0xA0, 0); break;
    default: break;
  }
  return 0;
}

int At90sBus::ReadFuseBits(long type) {
  auto inv = [](int r) { return ~r & 0xFF; };
  switch (FormOf(kFuseRead, type)) {
    case FUSER_50: return inv(ReadInstruction(0x50, 0x00, 0x00));
    case FUSER_58_21: return inv(ReadInstruction(0x58, 0x00, 0x00)) & 0x21;
    case FUSER_58_20: return inv(ReadInstruction(0x58, 0x00, 0x00)) & 0x20;
    case FUSE_LOW_HIGH:
    case FUSE_LOW_HIGH_EXT: {
      int v = inv(ReadInstruction(0x50, 0x00, 0x00));
      // Packs the bytes at the same positions that WriteFuseBits takes them from, so a value read
      // can be written back.
      v |= inv(ReadInstruction(0x58, 0x08, 0x00)) << 8;
      if (FormOf(kFuseRead, type) == FUSE_LOW_HIGH_EXT) v |= inv(ReadInstruction(0x50, 0x08, 0x00)) << 16;
      return v;
    }
    default: return 0;
  }
}
