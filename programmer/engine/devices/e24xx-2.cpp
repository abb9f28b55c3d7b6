/*
 * Handles an EEPROM that takes a two-byte word address as one large bank behind a single device
 * address. Probe has to run first, since it folds the bank count into the bank size and sets the
 * found count that reads and writes test. Reads fetch 256-byte blocks after sending the start
 * address; writes send pages led by their address and poll the chip before the next one. The
 * security and endurance methods use three-byte command frames instead.
 */
#include "e24xx-2.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "e2profil.h"
#include "eeptypes.h"
#include "enginectx.h"
#include "i2cbus.h"

E24xx2::E24xx2(e2AppWinInfo* doc, BusIO* bus) : E24xx(doc, bus, 8, 256) {
  writepage_size = PageSize();
  // The corrected value goes back to the profile: a setting of 0 becomes 16, one of 1000 becomes
  // 256.
  if (E2Profile* s = GetEngineContext().GetProfile()) s->SetI2CPageWrite(writepage_size);
}

// "I2CBusPageWrite" below 1 (a typo reads as 0) takes the default 16, and no page is larger than the largest
// block the bus moves, so a write always ends and never runs past the buffer.
int E24xx2::PageSize() const {
  E2Profile* s = GetEngineContext().GetProfile();
  int page = s ? s->GetI2CPageWrite() : 16;
  if (page < 1) page = 16;
  return std::min(page, 256);
}

int E24xx2::Probe(int adopt) {
  int r = E24xx::Probe(adopt);
  if (r > 0) {
    n_found = 1;
    // Folding keeps the total: 32 banks of 256 become one bank of 8192, and folding that again
    // changes nothing. The auto size 0xFD00 is no real size and must not become the bank size.
    long size = static_cast<long>(GetNoOfBank()) * bank_size;
    if (size != 0xFD00 && size >= 1) bank_size = static_cast<int>(size);
    SetNoOfBank(1);
  }
  return r;
}

int E24xx2::ReadBlock(int offset, unsigned char* data) {
  const int address = BankAddress(0);
  if (address < 0) return DEVICEMISSING;
  // The low address byte is fixed at 0, so `offset` must be a multiple of 256: 0x1300 goes out as
  // 13 00. `data` needs room for 256 bytes.
  unsigned char word[2] = {static_cast<unsigned char>(offset >> 8), 0x00};
  if (Bus()->StartWrite(address, word, 2) != 2 || Bus()->Read(address, data, 256) < 256) {
    // A short transfer is never a success, even when the bus has no error code to show for it.
    int e = Bus()->Error();
    return e ? e : OP_ABORTED;
  }
  return 0;
}

int E24xx2::Read(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  const long size = GetSize();
  if ((type & 1) && size > 0) {
    // A probe that found nothing may still return 0, which passes the test above, so the found
    // count is checked as well.
    if (n_found < 1) {
      Bus()->CheckAbort(100);
      return DEVICEMISSING;
    }
    for (long o = 0; o < size; o += 256) {
      if (int e = ReadBlock(static_cast<int>(o), GetBufPtr() + o)) {
        Bus()->CheckAbort(100);
        return e;
      }
      if (Bus()->CheckAbort(static_cast<int>(o * 100 / size))) {
        Bus()->CheckAbort(100);
        return OP_ABORTED;
      }
    }
  }
  Bus()->CheckAbort(100);
  return static_cast<int>(size);
}

int E24xx2::Write(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r < 0) return r;
  if (n_found == 0) return BADPARAM;
  Bus()->CheckAbort(0);
  // Taken again for each write, as the profile setting may have changed since construction.
  writepage_size = PageSize();
  const long size = GetSize();
  const int address = BankAddress(0);
  std::vector<unsigned char> frame(static_cast<size_t>(writepage_size) + 2);
  if ((type & 1) && size > 0) {
    for (long o = 0; o < size; o += writepage_size) {
      // The last page may be shorter: with 8192 bytes and a page of 100, offset 8100 leaves 92.
      const long n = std::min<long>(writepage_size, size - o);
      // The high address byte goes first, so offset 0x1230 is sent as 12 30.
      frame[0] = static_cast<unsigned char>(o >> 8);
      frame[1] = static_cast<unsigned char>(o & 0xFF);
      std::memcpy(frame.data() + 2, GetBufPtr() + o, static_cast<size_t>(n));
      if (Bus()->Write(address, frame.data(), n + 2) != n + 2) {
        int e = Bus()->Error();
        Bus()->CheckAbort(100);
        return e ? e : OP_ABORTED;
      }
      // A 24xx chip does not acknowledge while it stores a page, so the next frame has to wait.
      if (int e = AckPoll(address)) return e;
      if (Bus()->CheckAbort(static_cast<int>(o * 100 / size))) {
        Bus()->CheckAbort(100);
        return OP_ABORTED;
      }
    }
  }
  Bus()->CheckAbort(100);
  return static_cast<int>(size);
}

// Returns 1 for a match, 0 for a difference and a negative code when the probe fails. The breaks
// lead to the closing progress call.
int E24xx2::Verify(int type) {
  int r = Probe(0);
  if (r < 0) return r;
  unsigned char scratch[256];
  Bus()->CheckAbort(0);
  int result = 1;
  const long size = GetSize();
  if (type & 1) {
    for (long o = 0; o < size; o += 256) {
      if (int e = ReadBlock(static_cast<int>(o), scratch)) {
        result = e;
        break;
      }
      // Only bytes inside the image count: for a size of 128 the rest of the block is ignored.
      if (std::memcmp(scratch, GetBufPtr() + o, static_cast<size_t>(std::min<long>(256, size - o))) != 0) {
        result = 0;
        break;
      }
      if (Bus()->CheckAbort(static_cast<int>(o * 100 / size))) {
        result = OP_ABORTED;
        break;
      }
    }
  }
  Bus()->CheckAbort(100);
  return result;
}

// The register is read right after its command frame, without a new START.
int E24xx2::ReadRegister(int command, int bytes, unsigned char* out) {
  if (Probe(0) <= 0) return DEVICEMISSING;
  const int address = BankAddress(0);
  unsigned char frame[3] = {0xFF, 0xFF, static_cast<unsigned char>(command)};
  if (Bus()->StartWrite(address, frame, 3) != 3) return Bus()->Error();
  for (int i = 0; i < bytes; i++) {
    // Only the last byte is requested with 1. An I2C receiver leaves the last byte unacknowledged
    // so that the chip frees the line for the STOP.
    int v = Bus()->ReadByte(i + 1 < bytes ? 0 : 1, 0);
    if (v < 0) return v;
    out[i] = static_cast<unsigned char>(v);
  }
  Bus()->Stop();
  return 0;
}

int E24xx2::SecurityRead(unsigned int& bits) {
  unsigned char v[2];
  if (int e = ReadRegister(cmdSecurityRead, 2, v)) return e;
  // Each register byte carries four bits in its low half: F3 and 05 give 0x35.
  bits = ((v[0] << 4) & 0xFF) | (v[1] & 0x0F);
  return 0;
}

int E24xx2::SecurityWrite(unsigned int bits) {
  if (Probe(0) <= 0) return DEVICEMISSING;
  // The upper four bits travel in the first byte, shifted to bits 4..1, and the lower four in the
  // third. For 0x35 these are 0x06 and 0x05, each merged with the command.
  unsigned char frame[3] = {static_cast<unsigned char>(cmdSecurityWrite | ((bits >> 3) & 0x1E)), 0xFF,
                            static_cast<unsigned char>(cmdSecurityWrite | (bits & 0x0F))};
  return Bus()->Write(BankAddress(0), frame, 3) == 3 ? 0 : Bus()->Error();
}

int E24xx2::HighEnduranceRead(unsigned int& value) {
  unsigned char v;
  if (int e = ReadRegister(cmdEnduranceRead, 1, &v)) return e;
  value = v & 0x0F;
  return 0;
}

int E24xx2::HighEnduranceWrite(unsigned int value) {
  if (Probe(0) <= 0) return DEVICEMISSING;
  // The value sits one bit up beneath the set top bit: 5 gives 0x8A. HighEnduranceRead returns 0
  // to 15.
  unsigned char frame[3] = {static_cast<unsigned char>((0x80 | (value << 1)) & 0xFF), 0xFF,
                            static_cast<unsigned char>(cmdEnduranceWrite)};
  return Bus()->Write(BankAddress(0), frame, 3) == 3 ? 0 : Bus()->Error();
}
