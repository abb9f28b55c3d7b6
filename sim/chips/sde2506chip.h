// The SDE2506 EEPROM (128 x 8) at its pins: CLK, DATA (open drain, pulled up) and CE. No datasheet was at
// hand; this model is written from the programmer's own description of the chip's bus, and what that
// description leaves open is marked below as an assumption.
// - While CE is low the chip shifts in one bit per clock, taken while the clock is high (at its falling
//   edge), least significant bit first: for a read a 7-bit cell address and the command bit 0, for a
//   write a data byte, the address and the command bit 1. CE rising carries the command out. Assumed: a
//   16-stage shift register, so only the last 8 (read) or 16 (write) bits count, and a command needs at
//   least that many bits since the last one.
// - Read: the first clock pulse after CE rose loads the cell; after its falling edge and each later one
//   the chip puts the next bit out, least significant first.
// - Write: two phases, each opened with CE high and one clock pulse and closed by CE falling. The first,
//   with data 1 on its pulse, erases the cell; the second, after CE rose again with data 0 on its pulse,
//   writes it. Assumed: erase sets all bits, the write clears the bits that are 0 in the data byte, and a
//   phase shorter than `phaseNs` leaves the cell as it was.
// Counters record what a programmer does wrong: commands too short, a pulse of the wrong level
// where a phase starts, clocks during a phase, phases cut short, clock phases under `minPhaseNs` (an
// assumed minimum), writes abandoned between the two phases.
#ifndef SIM_SDE2506CHIP_H
#define SIM_SDE2506CHIP_H

#include <cstdint>
#include <vector>

#include "adapterlines.h"

namespace sim {

class Sde2506Chip : public AdapterLines {
 public:
  Sde2506Chip();

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime t) override { (void)t; return clk; }

  std::vector<std::uint8_t> memory;
  SimTime phaseNs = 10000000;  // the shortest erase or write phase that takes
  SimTime minPhaseNs = 1000;
  std::vector<bool> neverTakes;  // per cell: programming leaves it unchanged
  bool absent = false;           // no chip: nothing answers, the data line stays pulled up

  struct Counters {
    long badCommand = 0, badPulse = 0, clockDuringPhase = 0, shortProgram = 0, shortPhase = 0, abandoned = 0;
    long Total() const { return badCommand + badPulse + clockDuringPhase + shortProgram + shortPhase + abandoned; }
  } counters;
  long reads = 0, erases = 0, writes = 0;

  bool Idle() const { return state == State::Idle; }

 private:
  enum class State { Idle, ReadArmed, Reading, EraseArmed, Erasing, Erased, WriteArmed, Writing };
  void CeRose();
  void CeFell(SimTime t);
  void Fall(SimTime t);

  bool clk = false, data = true, ce = false;
  bool out = true;
  State state = State::Idle;
  std::uint32_t frame = 0;
  int frameBits = 0;
  int cell = 0, value = 0, outIndex = 0;
  SimTime phaseStart = 0, lastEdge = 0;
};

}  // namespace sim

#endif
