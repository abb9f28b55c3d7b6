// X2444 serial NOVRAM (16 words of 16 bits: a RAM shadowed by an EEPROM) and the S2430 organisation (8
// words of 8 bits) at the pins: CE (active high), SK, DI, DO. Written from the X2444 instruction set as far
// as it is known here; the S2430 had no datasheet at hand, so its organisation is modelled from the
// programmer's own description of it (three address bits, the fourth bit of the field unused).
//
// An instruction is one byte, MSB first after leading zeros: start bit 1, the word address (bits 6..3 for
// 16-bit words, 6..4 for 8-bit words), three instruction bits:
//   000 WRDS  reset the write-enable latch      100 WREN  set the write-enable latch
//   001 STO   store the RAM into the EEPROM       101 RCL   recall the EEPROM into the RAM (resets the latch)
//   010 SLEEP (ignored here)                      011 WRITE one word into the RAM, LSB first, DI on the rise
//   11x READ  one word from the RAM, LSB first: the first bit is on DO after the falling edge that ends the
//             instruction, each further bit after a rising edge.
// WRITE and STO need the latch; a store keeps the chip busy (instructions ignored and counted) and resets
// the latch when done.
#ifndef SIM_X2444CHIP_H
#define SIM_X2444CHIP_H

#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

class X2444Chip : public AdapterLines {
 public:
  explicit X2444Chip(int organization = 16);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime) override { return true; }

  // Both arrays as the programmer's buffer holds them: 16-bit words high byte first, or one byte per word.
  std::vector<std::uint8_t>& Eeprom() { return eeprom; }
  std::vector<std::uint8_t>& Ram() { return ram; }
  bool Latch() const { return latch; }

  SimTime storeTimeNs = 5000000;
  SimTime minClockHighNs = 1000, minClockLowNs = 1000, minCeLowNs = 250, outputDelayNs = 500;

  long protocolViolations = 0;
  long timingViolations = 0;
  long busyCommands = 0;
  long ignoredWrites = 0;  // WRITE or STO without the latch
  long stores = 0, recalls = 0;
  std::vector<std::string> instructions;

 private:
  void Rise(bool bit, SimTime t);
  void Fall(SimTime t);
  void Execute(SimTime t);
  int Words() const { return org == 16 ? 16 : 8; }
  int WordAt(int w) const;
  void PutWord(int w, int v);

  int org;
  std::vector<std::uint8_t> eeprom, ram;
  bool powered = false, ce = false, sk = false, di = false, latch = false;
  SimTime lastSkRise = 0, lastSkFall = 0, lastCeFall = 0, busyUntil = 0;
  bool started = false, ignoring = false;
  int bitCount = 0, shift = 0, op = -1, address = 0;
  int dataBits = 0, data = 0;
  // Read output: bit index on DO, and whether the first bit still waits for the falling edge.
  bool reading = false, firstPending = false;
  int readBit = 0;
  bool outLevel = true, prevLevel = true;
  SimTime outAt = 0;
};

}  // namespace sim

#endif
