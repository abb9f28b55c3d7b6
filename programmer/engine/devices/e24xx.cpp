/*
 * Moves EEPROM images bank by bank over I2C, reaching a bank through its own slave address. Probe
 * collects the answering addresses in eeprom_addr, and BankAddress turns a bank number into one of
 * them, so a probe has to come before bank_in or bank_out. Read, Write and Verify walk the banks
 * through those two methods, which return 0 or an error code. The document's bank count can differ
 * from the number of answering addresses; a bank without an address ends in DEVICEMISSING.
 */
#include "e24xx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "e2profil.h"
#include "enginectx.h"
#include "i2cbus.h"

E24xx::E24xx(e2AppWinInfo* doc, BusIO* bus, int address_count, int bank)
    : Device(doc, bus, bank), n_bank(std::min(address_count, 128)), base_addr(0xA0) {
  // Without a profile the base address stays 0xA0. This runs before a derived constructor's body,
  // so a class that needs a fixed base sets it there and overrides the profile.
  if (E2Profile* s = GetEngineContext().GetProfile()) {
    base_addr = s->GetI2CBaseAddr();
    s->SetI2CBaseAddr(base_addr);
  }
}

// The cast is unchecked, so the object must be paired with an I2C bus.
I2CBus* E24xx::Bus() const { return static_cast<I2CBus*>(busio); }

int E24xx::AckPoll(int address) {
  unsigned char scratch;
  for (int i = 0; i < timeout_loop; i++)
    if (Bus()->Read(address, &scratch, 1) == 1) return 0;
  return WRITETIMEOUT;
}

// Answering addresses are packed together: if only 0xA0 and 0xA4 answer, bank 1 is 0xA4. A missing
// address is skipped, but another bus error ends the probe. The step of 2 leaves out bit 0, the
// I2C read/write bit.
int E24xx::Probe(int adopt) {
  n_found = 0;
  int address = base_addr;
  for (int k = 0; k < n_bank; k++, address += 2) {
    unsigned char scratch;
    if (Bus()->Read(address, &scratch, 1) == 1) {
      eeprom_addr[n_found++] = address;
    } else {
      int e = Bus()->Error();
      if (e != DEVICEMISSING) return e;
    }
  }
  if (adopt) SetNoOfBank(n_found);
  return n_found;
}

int E24xx::Read(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  if (type & 1) {
    for (int i = 0; i < n_found; i++) {
      if (int e = bank_in(GetBufPtr() + static_cast<long>(i) * bank_size, i)) return e;
      if (Bus()->CheckAbort((i + 1) * 100 / n_found)) return OP_ABORTED;
    }
  }
  Bus()->CheckAbort(100);
  return n_found < 1 ? 0 : GetNoOfBank();
}

int E24xx::Write(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  const int banks = GetNoOfBank();
  if (type & 1) {
    for (int i = 0; i < banks; i++) {
      if (int e = bank_out(GetBufPtr() + static_cast<long>(i) * bank_size, i)) return e;
      if (Bus()->CheckAbort((i + 1) * 100 / banks)) return OP_ABORTED;
    }
  }
  Bus()->CheckAbort(100);
  return banks;
}

// Gives 1 for equal, 0 for different, or an error code. The loop breaks rather than returns so
// that the closing CheckAbort(100) still runs.
int E24xx::Verify(int type) {
  Probe(0);
  const int banks = GetNoOfBank();
  if (banks == 0) return BADPARAM;
  std::vector<unsigned char> scratch(static_cast<size_t>(bank_size));
  Bus()->CheckAbort(0);
  int result = 1;
  if (type & 1) {
    for (int i = 0; i < banks; i++) {
      if (int e = bank_in(scratch.data(), i)) {
        result = e;
        break;
      }
      if (std::memcmp(scratch.data(), GetBufPtr() + static_cast<long>(i) * bank_size, bank_size) != 0) {
        result = 0;
        break;
      }
      if (Bus()->CheckAbort((i + 1) * 100 / banks)) {
        result = OP_ABORTED;
        break;
      }
    }
  }
  Bus()->CheckAbort(100);
  return result;
}

int E24xx::bank_in(unsigned char* data, int bank, long count, long start) {
  if (!data) return BADPARAM;
  if (count < 1) count = bank_size;
  const int address = BankAddress(bank);
  if (address < 0) return DEVICEMISSING;  // no answering address for this bank: send nothing
  unsigned char word = static_cast<unsigned char>(start);
  if (Bus()->StartWrite(address, &word, 1) != 1) return Bus()->Error();
  if (sequential_read) {
    if (Bus()->Read(address, data, count) < count) return Bus()->Error();
    return 0;
  }
  // Without sequential read the word address is sent again for each byte; it wraps after 255
  // within the same slave address.
  for (long i = 0; i < count; i++) {
    word = static_cast<unsigned char>(start + i);
    if (Bus()->StartWrite(address, &word, 1) != 1) return Bus()->Error();
    if (Bus()->Read(address, data + i, 1) != 1) return Bus()->Error();
  }
  return 0;
}

int E24xx::bank_out(const unsigned char* data, int bank, long count, long) {
  if (!data || bank >= GetNoOfBank()) return BADPARAM;
  if (count < 1) count = bank_size;
  count = std::min(count, 256L);
  const int address = BankAddress(bank);
  if (address < 0) return DEVICEMISSING;
  // One leading byte before the data: each page goes out with its word address in the byte just before it.
  unsigned char frame[257];
  std::memcpy(frame + 1, data, static_cast<size_t>(count));
  const long page = std::max(writepage_size, 1);
  for (long p = 0; p < count; p += page) {
    const long n = std::min(page, count - p);
    // From the second page on this overwrites a data byte that has already been sent: with 8-byte
    // pages, frame[8] held data[7] before it takes word address 8.
    frame[p] = static_cast<unsigned char>(p & 0xFF);
    if (Bus()->Write(address, frame + p, n + 1) != n + 1) return Bus()->Error();
    if (int e = AckPoll(address)) return e;
  }
  return 0;
}

// Returns 1 when a read past the end of bank 0 comes back to its start, 2 when it runs on
// elsewhere, and 0 when that cannot be told.
int E24xx::BankRollOverDetect(int allow_write) {
  if (GetNoOfBank() < 2) return 0;
  // The addresses of the banks come from a fresh probe, never from an earlier chip.
  int r = Probe(0);
  if (r < 0) return r;
  if (BankAddress(1) < 0) return DEVICEMISSING;
  unsigned char a[16], b[16], c[17];
  if (int e = bank_in(a, 0, 16)) return e;
  if (int e = bank_in(b, 1, 16)) return e;
  auto rolledToSameBank = [&]() { return std::memcmp(c + 1, a, 16) == 0 ? 1 : 2; };
  if (std::memcmp(a, b, 16) != 0) {
    // With 256-byte banks the read starts at cell 255, so c[0] is the last cell and c[1] to c[16]
    // show where the chip went on.
    if (int e = bank_in(c, 0, 17, bank_size - 1)) return e;
    return rolledToSameBank();
  }
  if (!allow_write) return 0;

  // Both banks start with the same 16 bytes, so the first byte of bank 1 is inverted for the test
  // to make them differ.
  const int bank1 = BankAddress(1), bank0 = BankAddress(0);
  unsigned char frame[2] = {0x00, static_cast<unsigned char>(~b[0])};
  if (Bus()->Write(bank1, frame, 2) != 2) return Bus()->Error();
  if (int e = AckPoll(bank1)) return e;
  int result = 0;
  unsigned char word = static_cast<unsigned char>(bank_size - 1);
  if (Bus()->StartWrite(bank0, &word, 1) != 1 || Bus()->Read(bank0, c, 17) != 17)
    result = Bus()->Error();
  else
    result = rolledToSameBank();
  // The inverted byte always goes back, also when the read-back failed.
  frame[1] = b[0];
  if (Bus()->Write(bank1, frame, 2) != 2) {
    int e = Bus()->Error();
    return result < 0 ? result : e;
  }
  if (int e = AckPoll(bank1)) return result < 0 ? result : e;
  return result;
}
