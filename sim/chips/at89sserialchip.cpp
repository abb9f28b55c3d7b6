/*
 * Follows the four wires from edge to edge and answers as the part's serial mode would. Drive
 * spots changes on the lines; Rise shifts MOSI in and hands each full byte to Byte, which passes
 * it to a running page transfer, waits for the enable or has Decode3 or Decode4 look at the frame
 * so far. An answer is put in nextOut one byte ahead, since it is shifted out while the next byte
 * comes in. Writes change memory at once and only set a busy window, so calls must come in time
 * order.
 */
#include "at89sserialchip.h"

namespace sim {

namespace {

constexpr std::uint64_t kMs = 1000000, kUs = 1000;

// Byte write of the AT89S51/S52: 64 oscillator clocks plus 400 us.
constexpr std::uint64_t S5xWrite(int xtalHz) { return 64ull * 1000000000ull / static_cast<unsigned>(xtalHz) + 400 * kUs; }

const At89sPart kParts[] = {
    {"AT89S8252", true, 8192, 2048, 0, 0, false, {}, 0, true, At89sLockStyle::Old8252, false, -1, false,
     24000000, 40, 64, 2500 * kUs, 0, 16 * kMs, 2500 * kUs},
    {"AT89S53", true, 12288, 0, 0, 0, false, {}, 0, true, At89sLockStyle::Old8252, false, -1, false, 24000000, 40,
     64, 2500 * kUs, 0, 16 * kMs, 2500 * kUs},
    {"AT89S8253", false, 12288, 2048, 64, 32, true, {{0x30, 0x1E}, {0x31, 0x73}, {0, 0}}, 2, true,
     At89sLockStyle::S8253, true, -1, true, 24000000, 16, 64, 4 * kMs, 4 * kMs, 16 * kMs, 4 * kMs},
    {"AT89S51", false, 4096, 0, 256, 0, false, {{0x000, 0x1E}, {0x100, 0x51}, {0x200, 0x06}}, 3, false,
     At89sLockStyle::S51, false, 0x69, false, 24000000, 16, 64, S5xWrite(24000000), S5xWrite(24000000), 500 * kMs,
     S5xWrite(24000000)},
    {"AT89S52", false, 8192, 0, 256, 0, false, {{0x000, 0x1E}, {0x100, 0x52}, {0x200, 0x06}}, 3, false,
     At89sLockStyle::S51, false, 0x69, false, 24000000, 16, 64, S5xWrite(24000000), S5xWrite(24000000), 500 * kMs,
     S5xWrite(24000000)},
};

// Gives the mask for the first power of two at or above size: 12288 gives 0x3FFF. Addresses from
// 0x3000 up therefore pass the mask and are left to the range checks in ReadMem and WriteMem.
long AddressMask(int size) {
  long m = 1;
  while (m < size) m <<= 1;
  return m - 1;
}

}  // namespace

const At89sPart* FindAt89sPart(const std::string& name) {
  for (const At89sPart& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

// The chip keeps a reference to the part row, so that row must outlive it. Memory starts erased
// and no lock bit is programmed, which is 0 for S51 and 7 for the other styles.
At89sSerialChip::At89sSerialChip(const At89sPart& p)
    : part(p),
      flash(static_cast<size_t>(p.flashSize), 0xFF),
      eeprom(static_cast<size_t>(p.eepromSize), 0xFF),
      lockBits(p.locks == At89sLockStyle::S51 ? 0 : 7) {}

// LB1 guards writing, in bit 0 for S51 and in bit 2 for the others, with opposite polarity.
bool At89sSerialChip::WriteLocked() const {
  return part.locks == At89sLockStyle::S51 ? (lockBits & 1) != 0 : (lockBits & 4) == 0;
}

// LB2 sits in bit 1 in both layouts; only its sense differs.
bool At89sSerialChip::ReadLocked() const {
  return part.locks == At89sLockStyle::S51 ? (lockBits & 2) != 0 : (lockBits & 2) == 0;
}

void At89sSerialChip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  // The cable's control line is active when the wire is low; RST is active high.
  const bool rstLevel = !control;
  // RST goes first: it clears the bit counter and stamps rstRose, so a clock edge in the same call
  // already belongs to the new session.
  if (rstLevel != rst) RstChanged(rstLevel, t);
  // A serial port changes RTS and DTR in one step: MOSI changing together with a falling SCK changes
  // after the fall, which the datasheet allows; only a change while SCK stays high is a fault.
  if (dataOut != mosi) {
    if (rst && sck && clock) counters.mosiWhileHigh++;
    mosi = dataOut;
  }
  if (clock != sck) {
    sck = clock;
    if (rst) {
      const SimTime minPhase =
          static_cast<SimTime>(part.sckDivider) * 1000000000ull / 2 / static_cast<unsigned>(part.xtalHz);
      // At 24 MHz a divider of 16 asks for phases of 333 ns, one of 40 for 833 ns. The first edge
      // after RST rose is exempt, as the time before it is no clock phase.
      if (lastEdge > rstRose && t - lastEdge < minPhase) counters.sckTooFast++;
      if (clock)
        Rise(t);
      else
        Fall(t);
    }
    lastEdge = t;
  }
}

bool At89sSerialChip::DataIn(SimTime) { return rst ? miso : true; }

// Either RST edge drops a partial byte, frame or page transfer and withdraws the enable. Memory,
// lock bits and the busy window stay, so a write goes on through a reset.
void At89sSerialChip::RstChanged(bool high, SimTime t) {
  rst = high;
  programming = false;
  bitsIn = 0;
  inByte = 0;
  outByte = nextOut = 0xFF;
  miso = true;
  EndFrame();
  if (high) rstRose = t;
}

// Only the first bit of a frame before the enable is tested; 64 clocks at 24 MHz make 2666 ns.
void At89sSerialChip::Rise(SimTime t) {
  if (bitsIn == 0 && t - rstRose < static_cast<SimTime>(part.resetClocks) * 1000000000ull /
                                        static_cast<unsigned>(part.xtalHz) && frame.empty() && !programming)
    counters.earlyClock++;
  if (part.misoOnRise) {
    if (bitsIn == 0) outByte = nextOut;
    miso = (outByte >> (7 - bitsIn)) & 1;
  }
  inByte = static_cast<std::uint8_t>((inByte << 1) | (mosi ? 1 : 0));
  if (++bitsIn == 8) {
    bitsIn = 0;
    // Cleared before Byte runs, so that an instruction without an answer sends ones.
    nextOut = 0xFF;
    Byte(inByte, t);
  }
}

void At89sSerialChip::Fall(SimTime) {
  if (part.misoOnRise) return;
  // The fall after the eighth rise finds bitsIn at 0 and loads the answer Byte has just queued, in
  // time for the next rise.
  if (bitsIn == 0) outByte = nextOut;
  miso = (outByte >> (7 - bitsIn)) & 1;
}

int At89sSerialChip::ReadMem(bool data, long a, SimTime t) const {
  const std::vector<std::uint8_t>& mem = data ? eeprom : flash;
  if (a < 0 || a >= static_cast<long>(mem.size())) return 0xFF;
  if (ReadLocked()) return 0xFF;
  int v = mem[static_cast<size_t>(a)];
  // WriteMem has already stored the new value, so a cell being written with 0x55 reads 0xD5 until
  // the window ends.
  if (Busy(t) && busyData == data && a >= busyFrom && a <= busyTo) v ^= 0x80;
  return v;
}

void At89sSerialChip::WriteMem(bool data, long a, int value, SimTime) {
  std::vector<std::uint8_t>& mem = data ? eeprom : flash;
  if (a < 0 || a >= static_cast<long>(mem.size())) {
    counters.outOfRange++;
    return;
  }
  std::uint8_t& cell = mem[static_cast<size_t>(a)];
  // Without auto-erase, bits can only fall: 0x3C written over 0xF0 leaves 0x30.
  cell = static_cast<std::uint8_t>(part.autoErase ? value : (cell & value));
}

void At89sSerialChip::ChipErase(SimTime t) {
  flash.assign(flash.size(), 0xFF);
  eeprom.assign(eeprom.size(), 0xFF);
  lockBits = part.locks == At89sLockStyle::S51 ? 0 : 7;
  chipErases++;
  busyUntil = t + part.eraseNs;
  // An empty range, so that no address shows data polling during the erase.
  busyFrom = 0;
  busyTo = -1;
}

int At89sSerialChip::Signature(int address) const {
  for (int i = 0; i < part.sigCount; i++)
    if (part.sig[i].address == address) return part.sig[i].value;
  return 0xFF;
}

void At89sSerialChip::Byte(std::uint8_t b, SimTime t) {
  if (pageMode) {
    if (pageMode == 1 || pageMode == 3) {
      // startPage queued byte 0, so each byte clocked in queues the one after it, and the last one
      // ends the transfer.
      if (++pageIndex < pageSize)
        nextOut = static_cast<std::uint8_t>(ReadMem(pageMode == 3, pageBase + pageIndex, t));
      else
        EndFrame();
      return;
    }
    // Nothing reaches memory until the latch is full; busy and lock are judged at that last byte,
    // and an RST change before it loses the page.
    pageLatch[static_cast<size_t>(pageIndex++)] = b;
    if (pageIndex < pageSize) return;
    const bool data = pageMode == 4;
    if (Busy(t)) {
      counters.busyInstructions++;
    } else if (WriteLocked()) {
      counters.lockedWrites++;
    } else {
      for (long i = 0; i < pageSize; i++) WriteMem(data, pageBase + i, pageLatch[static_cast<size_t>(i)], t);
      pageWrites++;
      busyUntil = t + part.pageWriteNs;
      busyData = data;
      busyFrom = pageBase;
      busyTo = pageBase + pageSize - 1;
    }
    EndFrame();
    return;
  }
  frame.push_back(b);
  if (!programming) {
    const size_t len = part.threeByte ? 3 : 4;
    // Queued one byte early so that it goes out during the enable's last byte, whether or not the
    // enable is then accepted.
    if (frame.size() == len - 1 && frame[0] == 0xAC && frame[1] == 0x53 && part.enableEcho >= 0)
      nextOut = static_cast<std::uint8_t>(part.enableEcho);
    if (frame.size() == len) {
      // The AT89S8253 takes the enable only while its SerProg fuse is programmed.
      const bool allowed = !part.userFuses || (fuses & 1) == 0;
      if (frame[0] == 0xAC && frame[1] == 0x53 && allowed) {
        if (Busy(t))
          counters.busyInstructions++;
        else
          programming = true;
      }
      EndFrame();
    }
    return;
  }
  if (part.threeByte)
    Decode3(t);
  else
    Decode4(t);
}

void At89sSerialChip::Decode3(SimTime t) {
  // Bits 1..0 of the first byte: 01 read, 10 write. Bit 2 selects the data memory on parts that have one
  // (AT89S8252, 8 KB of code); on the AT89S53 it is code address bit 13.
  const int b0 = frame[0];
  const int op = b0 & 3;
  const bool data = part.eepromSize > 0 && (b0 & 0x04);
  const long low = frame.size() > 1 ? frame[1] : 0;
  // For first byte 0x0D and low byte 0x20 this gives data address 0x120, or code address 0x2120 on
  // a part without data memory.
  const long addr = data ? (((b0 >> 3) << 8) | low) : (((b0 >> 3) << 8) | ((b0 & 0x04) << 11) | low);
  if (frame.size() == 2) {
    if (b0 != 0xAC && op == 1) nextOut = static_cast<std::uint8_t>(ReadMem(data, addr, t));
    return;
  }
  if (frame.size() < 3) return;
  instructions++;
  const bool busy = Busy(t);
  if (b0 == 0xAC) {
    switch (frame[1] & 7) {
      case 3: break;  // enable again
      case 4:
        if (busy) counters.busyInstructions++;
        else ChipErase(t);
        break;
      case 7:
        if (busy) {
          counters.busyInstructions++;
        } else {
          // A second byte of 0x67 gives 3, which clears bit 2 (LB1) and so locks writes. ANDing
          // keeps earlier locks; only ChipErase sets the bits again.
          if (!ignoreLockWrites) lockBits &= (frame[1] >> 5) & 7;  // LB1 LB2 LB3 in bits 7..5, 0 programs
          busyUntil = t + part.lockWriteNs;
          busyTo = -1;
        }
        break;
      default: counters.unknown++;
    }
  } else {
    if (op == 2) {
      if (busy) {
        counters.busyInstructions++;
      } else if (WriteLocked()) {
        counters.lockedWrites++;
      } else {
        WriteMem(data, addr, frame[2], t);
        busyUntil = t + part.byteWriteNs;
        busyData = data;
        busyFrom = busyTo = addr;
      }
    } else if (op != 1) {
      counters.unknown++;
    }
  }
  EndFrame();
}

// Runs after each byte: page instructions start at their last address byte, reads are answered at
// the third byte, and everything else acts at the fourth.
void At89sSerialChip::Decode4(SimTime t) {
  const int b0 = frame[0];
  const size_t n = frame.size();
  auto startPage = [&](int mode, bool data) {
    const long size = data ? part.dataPage : part.codePage;
    if (size <= 0) {
      counters.unknown++;
      EndFrame();
      return;
    }
    const long addr = (frame[1] << 8) | (part.pageLowAddress ? frame[2] : 0);
    instructions++;
    pageMode = mode;
    pageSize = size;
    // Rounds down to the page start, which needs a power-of-two size: 0x1274 with 64-byte pages
    // gives 0x1240.
    pageBase = (addr & AddressMask(data ? part.eepromSize : part.flashSize)) & ~(size - 1);
    pageIndex = 0;
    if (mode == 1 || mode == 3)
      nextOut = static_cast<std::uint8_t>(ReadMem(data, pageBase, t));
    else
      pageLatch.assign(static_cast<size_t>(size), 0xFF);
  };
  const bool pageOp = b0 == 0x30 || b0 == 0x50 || b0 == 0xB0 || b0 == 0xD0;
  if (pageOp && n == (part.pageLowAddress ? 3u : 2u)) {
    startPage(b0 == 0x30 ? 1 : b0 == 0x50 ? 2 : b0 == 0xB0 ? 3 : 4, b0 == 0xB0 || b0 == 0xD0);
    return;
  }
  if (n < 3) return;
  const long raw = (frame[1] << 8) | frame[2];
  const long progAddr = raw & AddressMask(part.flashSize);
  const long dataAddr = raw & AddressMask(part.eepromSize);
  if (n == 3) {
    switch (b0) {
      case 0x20: nextOut = static_cast<std::uint8_t>(ReadMem(false, progAddr, t)); break;
      case 0xA0:
        if (part.eepromSize) nextOut = static_cast<std::uint8_t>(ReadMem(true, dataAddr, t));
        break;
      case 0x28:
        if (part.sigCount) nextOut = static_cast<std::uint8_t>(Signature(static_cast<int>(raw)));
        break;
      case 0x24:
        nextOut = static_cast<std::uint8_t>(part.locks == At89sLockStyle::S51 ? (0xE3 | ((lockBits & 7) << 2))
                                                                             : (0xF8 | (lockBits & 7)));
        break;
      case 0x21:
        if (part.userFuses) nextOut = static_cast<std::uint8_t>(0xF0 | (fuses & 0x0F));
        break;
      default: break;
    }
    return;
  }
  instructions++;
  const bool busy = Busy(t);
  auto timedWrite = [&](auto apply) {
    if (busy) {
      counters.busyInstructions++;
      return;
    }
    apply();
  };
  switch (b0) {
    case 0x20:
    case 0x28:
    case 0x24: break;
    case 0xA0:
      if (!part.eepromSize) counters.unknown++;
      break;
    case 0x21:
      if (!part.userFuses) counters.unknown++;
      break;
    case 0x40:
    case 0xC0: {
      const bool data = b0 == 0xC0;
      if (data && !part.eepromSize) {
        counters.unknown++;
        break;
      }
      timedWrite([&] {
        if (WriteLocked()) {
          counters.lockedWrites++;
          return;
        }
        const long a = data ? dataAddr : progAddr;
        WriteMem(data, a, frame[3], t);
        busyUntil = t + part.byteWriteNs;
        busyData = data;
        busyFrom = busyTo = a;
      });
      break;
    }
    case 0xAC: {
      const int sub = frame[1];
      if (sub == 0x53) break;
      if ((sub & 0xE0) == 0x80) {
        timedWrite([&] { ChipErase(t); });
      } else if ((sub & 0xF8) == 0xE0 && part.locks == At89sLockStyle::S8253) {
        timedWrite([&] {
          if (!ignoreLockWrites) lockBits &= sub & 7;
          busyUntil = t + part.lockWriteNs;
          busyTo = -1;
        });
      } else if ((sub & 0xFC) == 0xE0 && part.locks == At89sLockStyle::S51) {
        timedWrite([&] {
          // Modes 2..4 program LB1, LB2, LB3; a mode whose lower bits are not programmed yet is not taken.
          const int mode = sub & 3;
          // Mode 3 gives 3, so LB1 and LB2 must be set before LB3. A refused mode still starts the
          // busy time.
          const int below = (1 << (mode > 0 ? mode - 1 : 0)) - 1;
          if (mode && (lockBits & below) != below)
            counters.lockOrder++;
          else if (mode && !ignoreLockWrites)
            lockBits |= 1 << (mode - 1);
          busyUntil = t + part.lockWriteNs;
          busyTo = -1;
        });
      } else if ((sub & 0xF0) == 0x10 && part.userFuses) {
        timedWrite([&] {
          // Fuses are replaced outright, so bits can go both ways. Setting bit 0 keeps this
          // session open but bars the next enable after an RST change.
          fuses = sub & 0x0F;
          busyUntil = t + part.lockWriteNs;
          busyTo = -1;
        });
      } else {
        counters.unknown++;
      }
      break;
    }
    default: counters.unknown++;
  }
  EndFrame();
}

}  // namespace sim
