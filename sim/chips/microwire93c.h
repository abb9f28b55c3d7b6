// 93C06/46/56/57/66/76/86 Microwire serial EEPROMs at the pins, from the makers' datasheets: CS (active
// high), SK, DI and DO. An instruction is a start bit (leading zeros with CS high are ignored), two opcode
// bits and an address field whose width depends on the part and on the ORG strap (one bit more for 8-bit
// words; the unused top bits of the smaller parts are don't-care). DI is taken on the rising edge of SK.
//   READ  10 A: DO drives a dummy 0 after the last address bit, then the word MSB first, one bit after each
//               rising edge (tPD); further clocks continue with the next word.
//   WRITE 01 A D, ERAL 00 10x, WRAL 00 01x D: programming starts when CS falls after exactly the right
//               number of bits; with CS high again DO shows busy (low) or ready (high) until a start bit.
//   EWEN 00 11x / EWDS 00 00x: write enable on or off with the last address bit (off at power-up);
//               writes while it is off are ignored; further clocks before CS falls are ignored.
// Instructions sent while the chip is busy are ignored and counted.
#ifndef SIM_MICROWIRE93C_H
#define SIM_MICROWIRE93C_H

#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

struct Microwire93cPart {
  const char* name;
  int words16;        // words in 16-bit organisation
  int addressBits16;  // address field in 16-bit organisation
};

// The parts by name ("93C46"); null when unknown.
const Microwire93cPart* FindMicrowire93c(const std::string& name);

class Microwire93c : public AdapterLines {
 public:
  Microwire93c(const Microwire93cPart& part, int organization);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime) override { return true; }

  // The array as the programmer's buffer holds it: 16-bit words high byte first, or one byte per word.
  std::vector<std::uint8_t>& Memory() { return mem; }
  int AddressBits() const { return addressBits; }
  bool WriteEnabled() const { return ewen; }
  bool Busy(SimTime t) const { return (stuckBusy && writeCycles > 0) || t < busyUntil; }

  // Self-timed programming time per write or erase, and a chip that never gets ready from its first one.
  SimTime writeTimeNs = 3000000;
  bool stuckBusy = false;
  // Datasheet minima checked on every edge: SK high and low, CS low between instructions, DI setup before
  // the rising edge; and the DO output delay after a rising edge.
  SimTime minClockHighNs = 1000, minClockLowNs = 1000, minCsLowNs = 250, minSetupNs = 100, outputDelayNs = 500;

  long protocolViolations = 0;  // malformed instructions (wrong length at CS fall, unknown fields)
  long timingViolations = 0;
  long busyCommands = 0;        // start bits clocked in while programming
  long ignoredWrites = 0;       // writes and erases while write enable was off
  long writeCycles = 0;
  std::vector<int> cellWrites;  // programming cycles per word
  std::vector<std::string> instructions;  // executed or ignored, by name ("READ 5", "EWEN", "ERAL", ...)

 private:
  enum class Out { HighZ, Status, Data };
  void Rise(bool di, SimTime t);
  void Deselect(SimTime t);
  void Program(int word, int value);
  int WordBits() const { return org; }
  int Words() const { return org == 16 ? part.words16 : part.words16 * 2; }
  int WordAt(int w) const;
  void SetOut(Out o, bool level, SimTime at) {
    prevLevel = out == Out::Data ? outLevel : true;
    out = o;
    outLevel = level;
    outAt = at;
  }

  Microwire93cPart part;
  int org;
  int addressBits;
  std::vector<std::uint8_t> mem;

  bool powered = false, cs = false, sk = false, di = false;
  SimTime lastSkRise = 0, lastSkFall = 0, lastCsFall = 0, lastDiChange = 0;
  bool started = false, ignoring = false;
  int bitCount = 0;       // bits after the start bit
  unsigned long shift = 0;
  int opcode = -1, address = 0;
  bool ewen = false;
  SimTime busyUntil = 0;
  bool statusMode = false;
  // Read output.
  Out out = Out::HighZ;
  bool outLevel = true, prevLevel = true;
  SimTime outAt = 0;
  int readWord = 0, readBit = 0;
  bool dummy = false;  // the dummy 0 is on DO
};

}  // namespace sim

#endif
