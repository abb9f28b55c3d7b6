/*
 * Models the EEPROM by edge detection on its pins. Drive looks at DI, CS and SK in that order;
 * Rise shifts in the bits after the start bit and itself handles reads and write enable or
 * disable, while Deselect checks the length and performs writes and erases. The array changes at
 * once in Deselect: busyUntil only governs the status on DO and the refusal of new start bits.
 * SetOut records what DO shows and from when, and DataIn evaluates that.
 */
#include "microwire93c.h"

#include "orgwords.h"

namespace sim {

namespace {
const Microwire93cPart kParts[] = {
    {"93C06", 16, 6},   {"93C46", 64, 6},   {"93C56", 128, 8},  {"93C57", 128, 7},
    {"93C66", 256, 8},  {"93C76", 512, 10}, {"93C86", 1024, 10},
};
enum { OP_EXT = 0, OP_WRITE = 1, OP_READ = 2, OP_ERASE = 3 };
}  // namespace

const Microwire93cPart* FindMicrowire93c(const std::string& name) {
  for (const auto& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

// An organization other than 8 counts as 16. A 93C46 has 64 words and 6 address bits, or 128 bytes
// and 7 address bits; the array is 128 bytes either way.
Microwire93c::Microwire93c(const Microwire93cPart& p, int organization)
    : part(p), org(organization == 8 ? 8 : 16), addressBits(p.addressBits16 + (organization == 8 ? 1 : 0)) {
  mem.assign(static_cast<size_t>(p.words16) * 2, 0xFF);
  cellWrites.assign(static_cast<size_t>(Words()), 0);
}

int Microwire93c::WordAt(int w) const { return OrgWordAt(mem, org, w); }

void Microwire93c::Program(int w, int value) {
  PutOrgWord(mem, org, w, value);
  cellWrites[static_cast<size_t>(w)]++;
}

void Microwire93c::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  if (!powered) {
    // The chip takes instructions only once it has been deselected after power-up; until then the lines
    // may do anything (the adapter is still being opened).
    sk = clock;
    di = dataOut;
    cs = control;
    powered = !control;
    return;
  }
  // DI comes before SK, so a data change in the same call as a rising clock has zero setup time
  // and is counted as a violation.
  if (dataOut != di) {
    di = dataOut;
    lastDiChange = t;
  }
  if (control != cs) {
    if (control) {
      // A stored time of 0 means that no such edge has been seen yet, so the first one isn't
      // measured.
      if (lastCsFall && t - lastCsFall < minCsLowNs) timingViolations++;
      cs = true;
      started = ignoring = false;
      bitCount = 0;
      shift = 0;
      opcode = -1;
      // statusMode outlives CS: the status is shown at each selection until a start bit is
      // accepted.
      SetOut(statusMode ? Out::Status : Out::HighZ, true, t);
    } else {
      Deselect(t);
      cs = false;
      lastCsFall = t;
      SetOut(Out::HighZ, true, t);
    }
  }
  if (clock != sk) {
    sk = clock;
    if (clock) {
      if (cs) {
        if (lastSkFall && t - lastSkFall < minClockLowNs) timingViolations++;
        if (t - lastDiChange < minSetupNs) timingViolations++;
        Rise(di, t);
      }
      lastSkRise = t;
    } else {
      if (cs && lastSkRise && t - lastSkRise < minClockHighNs) timingViolations++;
      lastSkFall = t;
    }
  }
}

void Microwire93c::Rise(bool bit, SimTime t) {
  if (!started) {
    if (!bit) return;  // leading zeros
    started = true;
    // A start bit during programming spoils the whole selection. statusMode stays set, so DO keeps
    // showing busy or ready.
    if (Busy(t)) {
      busyCommands++;
      ignoring = true;
      instructions.push_back("busy");
      return;
    }
    statusMode = false;
    SetOut(Out::HighZ, true, t);
    return;
  }
  if (ignoring) return;
  if (opcode == OP_READ) {
    if (dummy) {
      dummy = false;
      readBit = org - 1;
    } else if (readBit == 0) {
      // Sequential reading wraps: after word 63 of a 93C46 in 16-bit organisation comes word 0.
      readWord = (readWord + 1) % Words();
      readBit = org - 1;
    } else {
      readBit--;
    }
    SetOut(Out::Data, (WordAt(readWord) >> readBit) & 1, t + outputDelayNs);
    return;
  }
  shift = (shift << 1) | (bit ? 1u : 0u);
  bitCount++;
  // For a 93C46 with 16-bit words this is the eighth bit. READ 5 arrives as 10 000101, or 0x85:
  // shifted right by 6 it gives opcode 2, and its low six bits give address 5. The address must be
  // saved now, because data bits push it further up in shift.
  if (bitCount == 2 + addressBits) {
    opcode = static_cast<int>((shift >> addressBits) & 3);
    address = static_cast<int>(shift & ((1u << addressBits) - 1));
    const int ext = address >> (addressBits - 2);
    if (opcode == OP_EXT && (ext == 3 || ext == 0)) {
      // Write enable and disable take effect with the last bit, whether or not CS falls at once.
      ewen = ext == 3;
      instructions.push_back(ewen ? "EWEN" : "EWDS");
      ignoring = true;
      return;
    }
    if (opcode == OP_READ) {
      readWord = address % Words();
      dummy = true;  // the next rising edge brings the first data bit
      instructions.push_back("READ " + std::to_string(readWord));
      SetOut(Out::Data, false, t + outputDelayNs);
    }
  }
}

void Microwire93c::Deselect(SimTime t) {
  // Reads and ignored selections have nothing left to do when CS falls.
  if (!started || ignoring || opcode == OP_READ) return;
  if (bitCount == 0) return;  // a lone start bit does nothing
  if (bitCount < 2 + addressBits) {
    protocolViolations++;
    instructions.push_back("short");
    return;
  }
  const int ext = address >> (addressBits - 2);
  const bool withData = opcode == OP_WRITE || (opcode == OP_EXT && ext == 1);
  // A 16-bit WRITE to a 93C46 needs 2 + 6 + 16 = 24 bits, an ERASE only 8. One bit more or less
  // leaves the array untouched.
  if (bitCount != 2 + addressBits + (withData ? org : 0)) {
    protocolViolations++;
    instructions.push_back("bad length");
    return;
  }
  const int data = static_cast<int>(shift & ((1u << org) - 1));
  const int ones = (1 << org) - 1;
  std::string name;
  switch (opcode) {
    case OP_EXT:
      // Rise has already consumed ext 0 and 3, so only 1 and 2 arrive here.
      name = ext == 2 ? "ERAL" : "WRAL";
      break;
    case OP_WRITE: name = "WRITE " + std::to_string(address % Words()); break;
    default: name = "ERASE " + std::to_string(address % Words()); break;
  }
  if (!ewen) {
    ignoredWrites++;
    instructions.push_back(name + " ignored");
    return;
  }
  instructions.push_back(name);
  // The modulo drops unused top address bits: the 93C56 takes 8 bits for 128 words, so address 130
  // programs word 2.
  if (opcode == OP_WRITE) Program(address % Words(), data);
  else if (opcode == OP_ERASE) Program(address % Words(), ones);
  else
    for (int w = 0; w < Words(); w++) Program(w, ext == 2 ? ones : data);
  // Programming all words counts as one cycle here, though cellWrites rises for each word.
  writeCycles++;
  busyUntil = t + writeTimeNs;
  statusMode = true;
}

bool Microwire93c::DataIn(SimTime t) {
  if (!cs) return true;  // DO is high-impedance and the input floats high
  switch (out) {
    case Out::HighZ: return true;
    case Out::Status: return !Busy(t);
    // Until the output delay has passed, the previous level is still on the pin.
    case Out::Data: return t >= outAt ? outLevel : prevLevel;
  }
  return true;
}

}  // namespace sim
