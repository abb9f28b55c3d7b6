/*
 * Simulates an AVR's serial programming port from line levels alone. Drive opens a session through
 * Enter when RESET goes low with SCK low, shifts MOSI in on rising edges and outReg out on falling
 * ones. ByteDone gathers four bytes in cmd, asks ReadResult for an answer after the third, so that
 * it can go out during the fourth, and calls Execute after the fourth. Writes change the arrays at
 * once and open one busy window, which blocks further writes and alters what memory reads return
 * until it ends. Drive must be called in time order.
 */
#include "avrserialchip.h"

#include <algorithm>

namespace sim {

namespace {

constexpr SimTime kEnableWaitNs = 20000000;  // 20 ms from RESET low to the first instruction

// One row per part, from the serial-programming tables of its datasheet. Fixed fuse bits: SPIEN cannot be
// changed serially, unused bits read 1. Clocks as delivered: crystal for the AT90S, the internal
// oscillator with its divide-by-8 fuse for the others.
const std::vector<AvrPart> kParts = {
    //  name         signature           flash   page eeprom fuses default              fixed              eesave     lock                 lsig cal  calibration             MHz  ext   tWD flash/eeprom/erase/fuse poll                 echo
    {"AT90S2313", {0x1E, 0x91, 0x01}, 2048, 0, 128, 0, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, -1, 0, AvrLockStyle::Classic, true, 0, {0, 0, 0, 0}, 4.0, false, 4000, 4000, 8000, 4000, AvrPollStyle::Classic, true},
    {"AT90S1200", {0x1E, 0x90, 0x01}, 1024, 0, 64, 0, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, -1, 0, AvrLockStyle::Classic, true, 0, {0, 0, 0, 0}, 4.0, false, 4000, 4000, 8000, 4000, AvrPollStyle::Classic, false},
    {"ATmega8", {0x1E, 0x93, 0x07}, 8192, 32, 512, 2, {0xE1, 0xD9, 0xFF}, {0x00, 0x20, 0xFF}, 1, 0x08, AvrLockStyle::Six, false, 4, {0xA8, 0xA4, 0xA1, 0x9D}, 1.0, false, 4500, 9000, 9000, 4500, AvrPollStyle::Mega, true},
    {"ATmega328P", {0x1E, 0x95, 0x0F}, 32768, 64, 1024, 3, {0x62, 0xD9, 0xFF}, {0x00, 0x20, 0xF8}, 1, 0x08, AvrLockStyle::Six, false, 1, {0x9A, 0, 0, 0}, 1.0, false, 4500, 3600, 9000, 4500, AvrPollStyle::Mega, true},
    {"ATmega128", {0x1E, 0x97, 0x02}, 131072, 128, 4096, 3, {0xE1, 0x99, 0xFD}, {0x00, 0x20, 0xFC}, 1, 0x08, AvrLockStyle::Six, false, 4, {0xAC, 0xA9, 0xA5, 0xA2}, 1.0, false, 4500, 9000, 9000, 4500, AvrPollStyle::Mega, true},
    {"ATmega2560", {0x1E, 0x98, 0x01}, 262144, 128, 4096, 3, {0x62, 0x99, 0xFF}, {0x00, 0x20, 0xF8}, 1, 0x08, AvrLockStyle::Six, false, 1, {0x8F, 0, 0, 0}, 1.0, true, 4500, 9000, 9000, 4500, AvrPollStyle::Mega, true},
    {"ATtiny13", {0x1E, 0x90, 0x07}, 1024, 16, 64, 2, {0x6A, 0xFF, 0xFF}, {0x80, 0xE0, 0xFF}, 0, 0x40, AvrLockStyle::Two, false, 1, {0x5C, 0, 0, 0}, 1.2, false, 4500, 4000, 9000, 4500, AvrPollStyle::Mega, true},
};

// BUSY_ALL makes both memories read as busy at any address; the flash and EEPROM kinds limit it to
// one memory and range.
enum { BUSY_NONE = 0, BUSY_FLASH = 1, BUSY_EEPROM = 2, BUSY_ALL = 3 };

bool IsWrite(std::uint8_t op) { return op == 0x40 || op == 0x48 || op == 0x4C || op == 0xC0 || op == 0xAC; }

}  // namespace

const std::vector<AvrPart>& AvrParts() { return kParts; }

const AvrPart* FindAvrPart(const std::string& name) {
  for (const AvrPart& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

// Parts without page writes get an empty page buffer, so pageWords must be checked before it is
// indexed.
AvrSerialChip::AvrSerialChip(const AvrPart& p)
    : flash(p.flashBytes, 0xFF), eeprom(p.eepromBytes, 0xFF), part(p),
      pageBuffer(static_cast<size_t>(p.pageWords) * 2, 0xFF) {
  for (int i = 0; i < 3; i++) fuse[static_cast<size_t>(i)] = p.fuseDefault[i];
}

void AvrSerialChip::Enter(SimTime t) {
  armed = true;
  enabled = false;
  entryTime = t;
  seenEdge = false;
  // framingSlip starts the counters out of step: 9 gives bit 1 of byte 1, so seven clocks complete
  // a byte, stored in cmd[1], and the instruction then runs with whatever cmd[0] held.
  bits = framingSlip % 8;
  byteIndex = (framingSlip / 8) % 4;
  inByte = 0;
  outReg = 0xFF;
  outPos = 8;
  miso = true;
  extAddress = 0;
  counters.entries++;
}

void AvrSerialChip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  if (!present) return;
  const bool oldSck = sck;
  if (dataOut != mosi) {
    mosi = dataOut;
    lastMosiChange = t;
  }
  if (control != resetLow) {
    resetLow = control;
    if (resetLow) {
      // With SCK high no session opens, and edges are ignored until RESET is released and pulled
      // low again.
      if (clock) {
        counters.resetWithClockHigh++;
        armed = false;
      } else {
        Enter(t);
      }
    } else {
      armed = false;
      enabled = false;
    }
  }
  // Kept up to date even while not armed, so that a new session does not take an old level for an
  // edge.
  sck = clock;
  if (!armed || sck == oldSck) return;
  const SimTime cycleNs = static_cast<SimTime>(1000.0 / part.cpuMHz);
  if (sck) {
    // At 1 MHz each phase must last 2000 ns. seenEdge is first set by a rise, which exempts the
    // low time before it.
    if (seenEdge && t - lastFall < 2 * cycleNs) counters.shortPhases++;
    // Only a change after the last fall counts; MOSI changing in the same step as the fall is not
    // held against the programmer.
    if (t - lastMosiChange < cycleNs && lastMosiChange > lastFall) counters.setupViolations++;
    lastRise = t;
    seenEdge = true;
    inByte = static_cast<std::uint8_t>((inByte << 1) | (mosi ? 1 : 0));
    if (++bits == 8) ByteDone(t);
  } else {
    if (seenEdge && t - lastRise < 2 * cycleNs) counters.shortPhases++;
    lastFall = t;
    // The output shifts after the falling edge, most significant bit first.
    if (outPos < 8) {
      miso = (outReg >> (7 - outPos)) & 1;
      outPos++;
    } else {
      miso = true;
    }
  }
}

bool AvrSerialChip::DataIn(SimTime) {
  if (!present || !armed) return true;  // MISO not driven: the line floats high
  return miso;
}

bool AvrSerialChip::Early(SimTime t) const { return t < entryTime + kEnableWaitNs; }

void AvrSerialChip::ByteDone(SimTime t) {
  cmd[static_cast<size_t>(byteIndex)] = inByte;
  bits = 0;
  inByte = 0;
  byteIndex++;
  // What goes out during the next byte: the second byte again during the third (not on the AT90S1200), a
  // read's answer during the fourth; MISO idles high otherwise.
  outReg = 0xFF;
  if (byteIndex == 4) {
    Execute(t);
    byteIndex = 0;
  } else if (byteIndex == 3 && enabled && !Early(t)) {
    // cmd[0] to cmd[2] are known by now, so the busy state and value are those at this moment, not
    // at the end of the fourth byte.
    outReg = ReadResult(t);
  } else if (byteIndex == 2 && part.echo) {
    // Does not need enabled, so the enable itself returns 0x53 during its third byte and shows
    // that the framing is right.
    outReg = cmd[1];
  }
  outPos = 0;
}

bool AvrSerialChip::WriteLocked() const {
  return part.lock == AvrLockStyle::Classic ? !(lock & 0x02) : !(lock & 0x01);
}

// Reading is barred only when both lock bits are 0: outside Classic, 0xFE stops writes alone and
// 0xFC stops reads as well.
bool AvrSerialChip::ReadLocked() const {
  return part.lock == AvrLockStyle::Classic ? (lock & 0x06) == 0 : (lock & 0x03) == 0;
}

std::uint32_t AvrSerialChip::FlashByteAddress() const {
  std::uint32_t word = (static_cast<std::uint32_t>(cmd[1]) << 8) | cmd[2];
  if (part.extendedAddress) word |= static_cast<std::uint32_t>(extAddress) << 16;
  word &= part.flashBytes / 2 - 1;  // upper address bits are not decoded
  // Bit 3 of the opcode picks the high byte of the word: 0x28 with address 0x0102 reads byte
  // 0x205.
  return word * 2 + ((cmd[0] & 0x08) ? 1 : 0);
}

// Masking wraps high addresses, which needs a power-of-two size: with 128 bytes 0x0085 reaches
// 0x05.
std::uint32_t AvrSerialChip::EepromAddress() const {
  return ((static_cast<std::uint32_t>(cmd[1]) << 8) | cmd[2]) & (part.eepromBytes - 1);
}

void AvrSerialChip::StartBusy(SimTime t, std::uint32_t us, int kind, std::uint32_t first, std::uint32_t count) {
  busyStart = t;
  busyUntil = t + static_cast<SimTime>(us) * 1000;
  busyKind = kind;
  busyFirst = first;
  busyCount = count;
}

bool AvrSerialChip::BusyAt(SimTime t, int kind, std::uint32_t address) const {
  if (t >= busyUntil) return false;
  if (busyKind == BUSY_ALL) return true;
  return busyKind == kind && address >= busyFirst && address < busyFirst + busyCount;
}

std::uint8_t AvrSerialChip::ReadResult(SimTime t) const {
  const std::uint8_t op = cmd[0];
  const bool mega = part.poll == AvrPollStyle::Mega;
  switch (op) {
    case 0x20:
    case 0x28: {
      const std::uint32_t a = FlashByteAddress();
      // Busy is tested before the lock. On Mega parts a written 0xFF looks the same during and
      // after the write, so polling cannot time it.
      if (BusyAt(t, BUSY_FLASH, a)) return mega ? 0xFF : 0x7F;
      return ReadLocked() ? 0xFF : flash[a];
    }
    case 0xA0: {
      const std::uint32_t a = EepromAddress();
      if (BusyAt(t, BUSY_EEPROM, a)) {
        if (mega) return 0xFF;
        // With a 4000 us write the answer is 0x80 for the first 2000 us and 0x7F after that.
        return t < busyStart + (busyUntil - busyStart) / 2 ? 0x80 : 0x7F;
      }
      return ReadLocked() ? 0xFF : eeprom[a];
    }
    case 0x30: {
      const int n = cmd[2] & 3;
      if (part.lockedSignature && ReadLocked()) return static_cast<std::uint8_t>(n);
      return n < 3 ? part.signature[n] : 0xFF;
    }
    case 0x38:
      if (part.calibrationBytes == 0) break;
      return (cmd[2] & 3) < part.calibrationBytes ? part.calibration[cmd[2] & 3] : 0xFF;
    // Fuse and lock reads skip the busy window and show a new value at once.
    case 0x50:
      if (cmd[1] == 0x00 && part.fuseBytes >= 1) return fuse[0];
      if (cmd[1] == 0x08 && part.fuseBytes >= 3) return fuse[2];
      break;
    case 0x58:
      if (cmd[1] == 0x00 && part.lock != AvrLockStyle::Classic) return lock;
      if (cmd[1] == 0x08 && part.fuseBytes >= 2) return fuse[1];
      break;
    default: break;
  }
  return 0xFF;
}

void AvrSerialChip::Execute(SimTime t) {
  if (recordInstructions) record.push_back(cmd);
  // An early enable is lost too, so the chip stays deaf until it is sent again.
  if (Early(t)) {
    counters.earlyInstructions++;
    return;
  }
  const std::uint8_t op = cmd[0];
  if (!enabled) {
    // Until programming is enabled the chip listens for nothing else.
    if (op == 0xAC && cmd[1] == 0x53) {
      enabled = true;
      counters.instructions++;
    }
    return;
  }
  const bool known = op == 0x20 || op == 0x28 || op == 0xA0 || op == 0x30 || op == 0xAC || op == 0x40 ||
                     op == 0x48 || op == 0xC0 || (op == 0x38 && part.calibrationBytes > 0) ||
                     (op == 0x50 && ((cmd[1] == 0x00 && part.fuseBytes >= 1) || (cmd[1] == 0x08 && part.fuseBytes >= 3))) ||
                     (op == 0x58 && ((cmd[1] == 0x00 && part.lock != AvrLockStyle::Classic) ||
                                     (cmd[1] == 0x08 && part.fuseBytes >= 2))) ||
                     (op == 0x4C && part.pageWords > 0) || (op == 0x4D && part.extendedAddress);
  if (!known) {
    counters.unknownInstructions++;
    return;
  }
  counters.instructions++;
  if (op == 0xAC && cmd[1] == 0x53) return;
  // Loads of the page buffer count as writes here and are lost as well; 0x4D is not one and gets
  // through.
  if (IsWrite(op) && t < busyUntil) {
    counters.busyWrites++;
    return;
  }
  const std::uint32_t pageBytes = static_cast<std::uint32_t>(part.pageWords) * 2;
  switch (op) {
    case 0x4D:
      extAddress = cmd[2];
      return;
    case 0x40:
    case 0x48:
      if (part.pageWords > 0) {
        // Only the word offset within the page is decoded; the page is chosen by the page write.
        const std::uint32_t a = ((cmd[2] & (part.pageWords - 1)) * 2u) + ((op & 0x08) ? 1 : 0);
        pageBuffer[a] = cmd[3];
      } else if (!WriteLocked()) {
        const std::uint32_t a = FlashByteAddress();
        // Bits only go from 1 to 0 here, so the byte must have been erased for any value to take.
        flash[a] &= cmd[3];
        StartBusy(t, part.tWdFlashUs, BUSY_FLASH, a, 1);
      }
      return;
    case 0x4C: {
      std::uint32_t word = (static_cast<std::uint32_t>(cmd[1]) << 8) | cmd[2];
      if (part.extendedAddress) word |= static_cast<std::uint32_t>(extAddress) << 16;
      // Drops the offset within the page: with 64-word pages word 0x0123 becomes 0x0100, byte
      // 0x200.
      word &= (part.flashBytes / 2 - 1) & ~static_cast<std::uint32_t>(part.pageWords - 1);
      const std::uint32_t base = word * 2;
      if (!WriteLocked())
        for (std::uint32_t i = 0; i < pageBytes; i++) flash[base + i] &= pageBuffer[i];
      // The buffer is emptied and the busy time runs even if the lock refused the write, whereas a
      // refused byte write starts none.
      std::fill(pageBuffer.begin(), pageBuffer.end(), 0xFF);
      StartBusy(t, part.tWdFlashUs, BUSY_FLASH, base, pageBytes);
      return;
    }
    case 0xC0:
      if (!WriteLocked()) {
        const std::uint32_t a = EepromAddress();
        eeprom[a] = cmd[3];  // the EEPROM erases the byte itself before programming it
        StartBusy(t, part.tWdEepromUs, BUSY_EEPROM, a, 1);
      }
      return;
    case 0xAC:
      break;
    default:
      return;  // reads were answered while the third byte went by
  }
  // AC: erase, lock and fuse writes.
  const std::uint8_t b = cmd[1];
  if ((b & 0xE0) == 0x80) {
    std::fill(flash.begin(), flash.end(), 0xFF);
    // The fuse counts as programmed at 0: on the ATmega8 a high fuse of 0xD9 lets the EEPROM be
    // erased, 0xD1 keeps it.
    const bool keepEeprom = part.eesaveByte >= 0 && !(fuse[static_cast<size_t>(part.eesaveByte)] & part.eesaveMask);
    if (!keepEeprom) std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    lock = 0xFF;
    std::fill(pageBuffer.begin(), pageBuffer.end(), 0xFF);
    StartBusy(t, part.tWdEraseUs, BUSY_ALL, 0, 0);
    return;
  }
  if (part.lock == AvrLockStyle::Classic) {
    if ((b & 0xF9) == 0xF9) {
      // The lock bits travel in bits 1 and 2 of the second byte: 0xFD clears bit 1 and stops
      // writes, 0xF9 clears both.
      lock &= static_cast<std::uint8_t>(b | ~0x06);
      StartBusy(t, part.tWdFuseUs, BUSY_ALL, 0, 0);
    } else {
      counters.unknownInstructions++;
    }
    return;
  }
  if (b == 0xE0) {
    const std::uint8_t mask = part.lock == AvrLockStyle::Six ? 0x3F : 0x03;
    lock &= static_cast<std::uint8_t>(cmd[3] | ~mask);  // lock bits are cleared only by a chip erase
    StartBusy(t, part.tWdFuseUs, BUSY_ALL, 0, 0);
    return;
  }
  int which = -1;
  if (b == 0xA0 && part.fuseBytes >= 1) which = 0;
  if (b == 0xA8 && part.fuseBytes >= 2) which = 1;
  if (b == 0xA4 && part.fuseBytes >= 3) which = 2;
  if (which < 0) {
    counters.unknownInstructions++;
    return;
  }
  if (!WriteLocked()) {
    const std::uint8_t fixed = part.fuseFixed[which];
    auto& f = fuse[static_cast<size_t>(which)];
    // Fixed bits keep their old value: on the ATmega328P 0xF1 sent to the high fuse is stored as
    // 0xD1, as bit 5 stays 0.
    f = static_cast<std::uint8_t>((cmd[3] & ~fixed) | (f & fixed));
  }
  StartBusy(t, part.tWdFuseUs, BUSY_ALL, 0, 0);
}

}  // namespace sim
