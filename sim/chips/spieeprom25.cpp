/*
 * Decodes SPI instructions from line changes and simulates the memory array, the status bits and
 * the write cycle. Drive collects bits on rising clock edges and passes whole bytes to Byte, which
 * prepares read output or latches write data. Falling edges move the output on, and DataIn shows
 * it after the output delay. WREN, WRDI, WRSR and WRITE take effect only in Deselect, so an
 * aborted selection changes nothing in the array or status.
 */
#include "spieeprom25.h"

#include <cstdio>

namespace sim {

namespace {
// Page sizes: the smallest any maker gives for the size, so a programmer that fits them fits every part.
const SpiEeprom25Part kParts[] = {
    {"25010", 128, 8, 1},    {"25020", 256, 8, 1},    {"25040", 512, 8, 1},    {"25080", 1024, 16, 2},
    {"25160", 2048, 16, 2},  {"25320", 4096, 32, 2},  {"25640", 8192, 32, 2},  {"25128", 16384, 64, 2},
    {"25256", 32768, 64, 2},
};
enum { WRSR = 0x01, WRITE = 0x02, READ = 0x03, WRDI = 0x04, RDSR = 0x05, WREN = 0x06 };
}  // namespace

// Returns a pointer into the static table, or null for a name that is not listed.
const SpiEeprom25Part* FindSpiEeprom25(const std::string& name) {
  for (const auto& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

SpiEeprom25::SpiEeprom25(const SpiEeprom25Part& p) : part(p) {
  mem.assign(static_cast<size_t>(p.size), 0xFF);
  cellWrites.assign(static_cast<size_t>(p.size), 0);
}

int SpiEeprom25::Status(SimTime t) const { return status | (wel ? 2 : 0) | (Busy(t) ? 1 : 0); }

bool SpiEeprom25::Protected(int a) const {
  // With 1024 bytes, value 1 protects from address 768 up and value 2 from 512 up.
  switch ((status >> 2) & 3) {
    case 1: return a >= part.size * 3 / 4;
    case 2: return a >= part.size / 2;
    case 3: return true;
    default: return false;
  }
}

void SpiEeprom25::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  if (!powered) {
    // The chip takes instructions only once it has been deselected after power-up; until then the lines
    // may do anything (the adapter is still being opened).
    sck = clock;
    si = dataOut;
    selected = control;
    powered = !control;
    return;
  }
  // Data is handled before the clock, so a call that changes both on a rising edge has zero setup
  // time and counts as a violation.
  if (dataOut != si) {
    si = dataOut;
    lastSiChange = t;
  }
  if (control != selected) {
    if (control) Select(t);
    else Deselect(t);
  }
  if (clock != sck) {
    sck = clock;
    if (clock) {
      if (selected) {
        if (lastFall && t - lastFall < minClockLowNs) timingViolations++;
        if (t - lastSiChange < minSetupNs) timingViolations++;
        cur = (cur << 1) | (si ? 1 : 0);
        // The bit count runs on over the whole selection, since Deselect uses it to tell whether
        // the last byte was complete.
        if (++bits % 8 == 0) {
          Byte(cur & 0xFF, t);
          cur = 0;
        }
      }
      lastRise = t;
    } else {
      if (selected) {
        if (lastRise && t - lastRise < minClockHighNs) timingViolations++;
        if (outByte >= 0) {
          // Bit 0 is out, so the next byte is fetched. RDSR takes a fresh status each time, which
          // lets a programmer poll for the end of a write within one selection; READ moves to the
          // next address.
          if (outBit < 0) {
            if (bytes[0] == RDSR) {
              outByte = Status(t);
            } else {
              readAddress = (readAddress + 1) % part.size;
              outByte = mem[static_cast<size_t>(readAddress)];
            }
            outBit = 7;
          }
          // The old level is kept because DataIn still returns it until outAt.
          prevLevel = outLevel;
          outLevel = (outByte >> outBit) & 1;
          outAt = t + outputDelayNs;
          outBit--;
        }
      }
      lastFall = t;
    }
  }
}

void SpiEeprom25::Select(SimTime t) {
  if (lastDeselect && t - lastDeselect < minCsHighNs) timingViolations++;
  selected = true;
  bits = cur = 0;
  bytes.clear();
  page.clear();
  ignoring = false;
  outByte = -1;
  outLevel = prevLevel = true;
}

void SpiEeprom25::Byte(int b, SimTime t) {
  if (ignoring) return;
  bytes.push_back(b);
  const size_t n = bytes.size();
  const int header = 1 + part.addressBytes;
  if (n == 1) {
    if (Busy(t) && b != RDSR) {
      busyCommands++;
      // The rest of the selection is skipped, even if the write cycle ends meanwhile.
      ignoring = true;
      instructions.push_back("busy");
      return;
    }
    // The small parts carry the ninth address bit in bit 3 of READ and WRITE.
    int op = b;
    rawFirst = b;
    a8 = 0;
    // Clearing bit 3 maps 0x0B to READ with a8 set to 1. A part without a ninth address bit loses
    // it again in the modulo that forms the address.
    if (part.addressBytes == 1 && ((b & 0xF7) == READ || (b & 0xF7) == WRITE)) {
      op = b & 0xF7;
      a8 = (b >> 3) & 1;
    }
    // Later steps compare bytes[0] with the plain instruction; rawFirst keeps the byte as sent for
    // the record.
    bytes[0] = op;
    switch (op) {
      case RDSR:
        outByte = Status(t);
        outBit = 7;
        break;
      case WREN: case WRDI: case WRSR: case READ: case WRITE: break;
      default:
        protocolViolations++;
        ignoring = true;
        break;
    }
    return;
  }
  const int op = bytes[0];
  if ((op == READ || op == WRITE) && static_cast<int>(n) == header) {
    // The modulo drops address bits the part lacks: on 1024 bytes, 0x0405 becomes 5.
    const int a = (part.addressBytes == 1 ? (a8 << 8) | b : (bytes[1] << 8) | b) % part.size;
    if (op == READ) {
      readAddress = a;
      outByte = mem[static_cast<size_t>(a)];
      outBit = 7;
    } else {
      writeStart = a;
    }
    return;
  }
  if (op == WRITE && static_cast<int>(n) > header) {
    const int k = static_cast<int>(n) - header - 1;
    const int base = writeStart - writeStart % part.pageSize;
    // With 8-byte pages and a start at 14, the bytes go to 14, 15, 8, 9 and so on. Past a full
    // page, later bytes win, as Deselect stores them in order.
    const int a = base + (writeStart % part.pageSize + k) % part.pageSize;
    page.emplace_back(a, static_cast<std::uint8_t>(b));
  }
}

void SpiEeprom25::Deselect(SimTime t) {
  selected = false;
  lastDeselect = t;
  outByte = -1;
  if (ignoring || bytes.empty()) return;
  const int op = bytes[0];
  char text[16];
  std::snprintf(text, sizeof text, "%02X", rawFirst);
  std::string rec = text;
  const size_t shown = op == READ || op == WRITE ? static_cast<size_t>(part.addressBytes) : 0;
  for (size_t i = 1; i < bytes.size() && i <= shown; i++) {
    std::snprintf(text, sizeof text, " %02X", bytes[i]);
    rec += text;
  }
  instructions.push_back(rec);
  const bool whole = bits % 8 == 0;
  switch (op) {
    case WREN:
      // Exactly eight bits are required, so extra clocks leave the latch as it was.
      if (bits == 8) wel = true;
      return;
    case WRDI:
      if (bits == 8) wel = false;
      return;
    case WRSR:
      if (bits != 16) {
        protocolViolations++;
        return;
      }
      if (!wel) {
        ignoredWrites++;
        return;
      }
      // Bits 0 and 1 must stay out of the stored value, because Status adds them from the latch
      // and the busy time.
      status = bytes[1] & 0x8C;
      break;
    case WRITE:
      if (!whole || static_cast<int>(bytes.size()) <= 1 + part.addressBytes) {
        protocolViolations++;
        return;
      }
      if (!wel) {
        ignoredWrites++;
        return;
      }
      for (const auto& [a, v] : page) {
        if (Protected(a)) {
          ignoredWrites++;
          continue;
        }
        mem[static_cast<size_t>(a)] = v;
        cellWrites[static_cast<size_t>(a)]++;
      }
      break;
    default: return;
  }
  // Reached only by a WRSR or WRITE that was accepted; the refused ones returned above without
  // starting a cycle.
  wel = false;
  writeCycles++;
  busyUntil = t + writeTimeNs;
}

bool SpiEeprom25::DataIn(SimTime t) {
  // An undriven output reads as 1.
  if (!selected || outByte < 0) return true;
  return t >= outAt ? outLevel : prevLevel;
}

}  // namespace sim
