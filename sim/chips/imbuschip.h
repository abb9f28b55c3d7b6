// IM-bus EEPROMs at their pins: CLOCK, DATA (open drain, pulled up) and IDENT. No datasheet of the MDA2062
// or the NVM3060 was at hand; this model is written from the programmer's own description of the bus and
// of the two chips, and every behaviour that description leaves open is marked below as an assumption.
// - A transfer: IDENT falls (clock high), eight address bits, IDENT rises, a data word, and a short IDENT
//   pulse that ends it. Every word goes least significant bit first; the chip takes a bit on the rising
//   clock edge and puts its own bit out after the falling edge.
// - Address words 0x80 set the cell pointer, 0x81 read the cell, 0x83 write it; a chip strapped to the
//   secondary address answers 0x84, 0x85 and 0x87 instead and ignores the others (other chips' traffic).
// - Data words are 8 bits (MDA2062) or 16 bits (NVM3060) wide. The MDA2062's 128 EEPROM cells are cells
//   128..255, its status cell 14; the NVM3060's 512 cells are 0..511, its status cell 526.
// - A write starts a programming step when its transfer ends; while it runs the status cell reads bit 1
//   set. Assumed: the step erases and writes the cell (it then holds the value), takes `programNs`, and
//   the chip ignores writes during it; reading an EEPROM cell during it gives no valid data.
// Counters record what a programmer does wrong: a data word of the wrong width, IDENT moving while the
// clock is low where it frames a transfer, clock phases shorter than `minPhaseNs` (an assumed minimum),
// accesses during a programming step, writes to cells that are no EEPROM cells.
#ifndef SIM_IMBUSCHIP_H
#define SIM_IMBUSCHIP_H

#include <cstdint>
#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

struct ImBusPart {
  const char* name;
  int dataBits;
  int firstCell, cells;  // the EEPROM cells
  int statusCell;
};

const ImBusPart* FindImBusPart(const std::string& name);

class ImBusChip : public AdapterLines {
 public:
  explicit ImBusChip(const ImBusPart& part);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime t) override { (void)t; return clk; }

  const ImBusPart& part;
  std::vector<std::uint16_t> cells;  // EEPROM cells from part.firstCell
  bool secondary = false;            // strapped to the secondary address
  SimTime programNs = 10000000;      // one programming step
  SimTime minPhaseNs = 1000;
  bool stuckBusy = false;            // the status cell never reports ready
  // Per EEPROM cell: how many programming steps leave it unchanged before one takes (negative: none ever
  // takes).
  std::vector<int> refusals;
  bool absent = false;               // no chip: nothing answers, the data line stays pulled up

  int pointer = 0;  // the cell pointer

  struct Counters {
    long width = 0, identWhileLow = 0, shortPhase = 0, busyAccess = 0, outOfRange = 0;
    long Total() const { return width + identWhileLow + shortPhase + busyAccess + outOfRange; }
  } counters;
  long programSteps = 0, transfers = 0;
  std::vector<int> addressWords;  // every address word the chip saw, in order
  // Every transfer the chip carried out: its address word (primary form) and the data word it took or
  // sent.
  struct Transfer {
    int address;
    unsigned word;
    bool operator==(const Transfer& o) const { return address == o.address && word == o.word; }
  };
  std::vector<Transfer> log;

  bool Busy(SimTime t) const { return t < busyUntil; }
  // A transfer begun and not ended (IDENT merely held low, as by a supply switched off, is none).
  bool InTransfer() const { return phase == Phase::Data || phase == Phase::DataDone || (phase == Phase::Address && addrBits > 0); }

 private:
  enum class Phase { Idle, Address, Data, DataDone, Ignored };
  void Settle(SimTime t);
  void IdentFell(SimTime t);
  void IdentRose(SimTime t);
  void Rise();
  void Fall();
  void Execute(SimTime t);
  int Index(int cell) const;
  std::uint16_t Mask() const { return static_cast<std::uint16_t>((1u << part.dataBits) - 1); }

  bool clk = true, data = true, ident = true;
  bool out = true;  // the chip's own driver: false pulls the data line low
  Phase phase = Phase::Idle;
  int addrBits = 0, address = 0;
  int bits = 0;
  unsigned word = 0;  // data received, or the word being sent
  SimTime lastEdge = 0, busyUntil = 0;
  int pendingIndex = -1;
  std::uint16_t pendingValue = 0;
};

}  // namespace sim

#endif
