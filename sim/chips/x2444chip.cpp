/*
 * Simulates a RAM backed by an EEPROM behind a serial port. Rise waits for a start bit, collects
 * seven instruction bits and calls Execute, then takes WRITE data or advances read data. READ and
 * WRITE touch only the RAM; STO copies it to the EEPROM and RCL copies it back. The latch set by
 * WREN gates WRITE and STO and outlasts a selection.
 */
#include "x2444chip.h"

#include "orgwords.h"

namespace sim {

namespace {
enum { WRDS = 0, STO = 1, SLEEP = 2, WRITE = 3, WREN = 4, RCL = 5, READ = 6 };
}

// Any organization other than 8 counts as 16: 16 words of 16 bits (32 bytes), against 8 words of 8
// bits.
X2444Chip::X2444Chip(int organization) : org(organization == 8 ? 8 : 16) {
  const size_t bytes = org == 16 ? 32 : 8;
  eeprom.assign(bytes, 0xFF);
  ram.assign(bytes, 0xFF);
}

int X2444Chip::WordAt(int w) const { return OrgWordAt(ram, org, w); }

void X2444Chip::PutWord(int w, int v) { PutOrgWord(ram, org, w, v); }

void X2444Chip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  di = dataOut;
  if (!powered) {
    // The chip takes instructions only once it has been deselected after power-up; until then the lines
    // may do anything (the adapter is still being opened).
    sk = clock;
    di = dataOut;
    ce = control;
    powered = !control;
    return;
  }
  // CE comes before the clock, so a clock edge in the same call already belongs to the new
  // selection.
  if (control != ce) {
    ce = control;
    if (control) {
      if (lastCeFall && t - lastCeFall < minCeLowNs) timingViolations++;
      started = ignoring = reading = firstPending = false;
      bitCount = shift = dataBits = data = 0;
      op = -1;
    } else {
      if (op == WRITE && dataBits != 0 && dataBits != org) {
        protocolViolations++;
        instructions.push_back("short WRITE");
      }
      if (started && !ignoring && bitCount > 0 && bitCount < 7) {
        protocolViolations++;
        instructions.push_back("short instruction");
      }
      reading = false;
      lastCeFall = t;
    }
  }
  if (clock != sk) {
    sk = clock;
    if (clock) {
      if (ce) {
        if (lastSkFall && t - lastSkFall < minClockLowNs) timingViolations++;
        Rise(di, t);
      }
      lastSkRise = t;
    } else {
      if (ce) {
        if (lastSkRise && t - lastSkRise < minClockHighNs) timingViolations++;
        Fall(t);
      }
      lastSkFall = t;
    }
  }
}

void X2444Chip::Rise(bool bit, SimTime t) {
  if (!started) {
    // Zeros before the start bit are skipped.
    if (!bit) return;
    started = true;
    // Busy is tested only at the start bit; an instruction begun too early is ignored until CE
    // rises again.
    if (t < busyUntil) {
      busyCommands++;
      ignoring = true;
      instructions.push_back("busy");
    }
    return;
  }
  if (ignoring) return;
  if (reading) {
    if (!firstPending) {
      prevLevel = outLevel;
      // The falling edge after the instruction gave bit 0, so the first rise here selects bit 1.
      // After the last bit the same word starts over.
      readBit = (readBit + 1) % org;
      outLevel = (WordAt(address) >> readBit) & 1;
      outAt = t + outputDelayNs;
    }
    return;
  }
  if (op == WRITE) {
    if (dataBits < org) {
      if (bit) data |= 1 << dataBits;
      if (++dataBits == org) {
        // The word reaches the RAM with its last data bit, without waiting for CE to fall. The
        // latch stays set, so more words can follow.
        if (latch) {
          PutWord(address, data);
          instructions.push_back("WRITE " + std::to_string(address));
        } else {
          ignoredWrites++;
          instructions.push_back("WRITE ignored");
        }
      }
    } else {
      protocolViolations++;  // more data bits than a word
    }
    return;
  }
  if (op >= 0) {
    protocolViolations++;  // clocks after a complete instruction
    return;
  }
  shift = (shift << 1) | (bit ? 1 : 0);
  if (++bitCount == 7) Execute(t);
}

// The first read bit goes out on the falling edge that ends the instruction.
void X2444Chip::Fall(SimTime t) {
  if (reading && firstPending) {
    firstPending = false;
    prevLevel = outLevel;
    readBit = 0;
    outLevel = WordAt(address) & 1;
    outAt = t + outputDelayNs;
  }
}

void X2444Chip::Execute(SimTime t) {
  op = shift & 7;
  // The 16-bit layout has four address bits above the op: 0x2E is READ of word 5. The 8-bit layout
  // has three and skips bit 3: 0x5E is also READ of word 5.
  address = org == 16 ? (shift >> 3) & 0x0F : (shift >> 4) & 0x07;
  switch (op) {
    case READ:
    // Op 7 reads too, so the lowest op bit does not matter for READ.
    case READ + 1:
      reading = firstPending = true;
      instructions.push_back("READ " + std::to_string(address));
      break;
    case WRITE: break;
    case WREN:
      latch = true;
      instructions.push_back("WREN");
      break;
    case WRDS:
      latch = false;
      instructions.push_back("WRDS");
      break;
    case RCL:
      ram = eeprom;
      // A WRITE or STO after a recall needs a new WREN.
      latch = false;
      recalls++;
      instructions.push_back("RCL");
      break;
    case STO:
      if (!latch) {
        ignoredWrites++;
        instructions.push_back("STO ignored");
        break;
      }
      eeprom = ram;
      // Each store uses up the latch, so the next one needs its own WREN.
      latch = false;
      stores++;
      busyUntil = t + storeTimeNs;
      instructions.push_back("STO");
      break;
    default: instructions.push_back("SLEEP"); break;
  }
}

bool X2444Chip::DataIn(SimTime t) {
  // Reads 1 until the falling edge after the instruction has put out the first bit.
  if (!ce || !reading || firstPending) return true;
  return t >= outAt ? outLevel : prevLevel;
}

}  // namespace sim
