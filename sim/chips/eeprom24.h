// Two-wire serial EEPROMs of the 24Cxx kind, from the datasheets of the 24C01A..24C16 (one word-address
// byte, the upper address bits as block bits in the device address) and 24C32..24C512 (two word-address
// bytes). Writes are latched into the page and programmed at STOP; the word address rolls over within the
// page while latching. During the self-timed write cycle the chip acknowledges nothing. Reads run on through
// the whole memory and roll over from its end to 0.
//
// The 24C65 programs 8-byte pages but collects a write in a 64-byte cache: while latching only the six low
// address bits count up, so a write that starts on a page boundary runs on through the next pages and stores
// up to 64 bytes (eight pages of the 64-byte line it started in); beyond 64 the pointer rolls over to the
// first byte it took and later bytes overwrite earlier ones. The cache is programmed at STOP in one write
// cycle of the model (how long the part takes for a full cache is not modelled).
//
// The 24C65 also has two configuration registers over its 16 blocks of 512 bytes: the block write
// protection ("security": a start block and a number of blocks that refuse writes) and the number of the
// high-endurance block. Its datasheet was not at hand, so their access follows what the programmer sends and
// expects, not the datasheet's own figures: a write transfer whose first word-address byte has bit 7 set is a
// configuration access; the second address byte is ignored and the next byte is the command, by its top two
// bits:
//   10: security write: start block in bits 4..1 of the first address byte, number of blocks in bits 3..0
//       of the command; 00: high-endurance write: block in bits 4..1 of the first address byte. Both take
//       effect at STOP and start a write cycle.
//   11: security read: the chip then sends, in the same transfer, the start block and the number of blocks
//       (each in bits 3..0); 01: high-endurance read: it sends the block number (bits 3..0).
// A protected range running past block 15 ends there. Writes into protected blocks are acknowledged but not
// programmed, and a page wholly inside them starts no write cycle. The power-up values (nothing protected, high-endurance block 15) and whether the real chip lets
// the protection be changed again (here it does) are assumptions too.
#ifndef SIM_EEPROM24_H
#define SIM_EEPROM24_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "i2cslave.h"

namespace sim {

struct Eeprom24Spec {
  std::string name;
  int size;          // bytes
  int page;          // bytes per page write
  int addressBytes;  // word-address bytes after the device address: 1 or 2
  int blocks;        // consecutive device addresses the chip answers (block bits), 1 when none
  int deviceBase;    // first device address (write form), before the address pins are added
  SimTime writeNs;   // self-timed write cycle
  int configBlocks = 0;  // blocks under the security and high-endurance registers (24C65), 0 when none
  int cache = 0;         // bytes one write collects before the pointer rolls over (24C65: 64); 0: the page
};

// The datasheet table of the parts the programmer drives; Find() looks one up by name ("24C02").
const Eeprom24Spec* FindEeprom24(const std::string& name);

class Eeprom24 : public I2cSlave {
 public:
  // pins: the strapped address pins that are not block bits (A2..A0 of a 24C02, A2 A1 of a 24C04, ...).
  explicit Eeprom24(const Eeprom24Spec& spec, int pins = 0);

  std::vector<std::uint8_t>& Memory() { return mem; }
  const Eeprom24Spec& Spec() const { return spec; }
  bool Busy(SimTime t) const { return t < busyUntil; }
  int WriteCycles() const { return writeCycles; }
  int FirstAddress() const { return first; }  // device address (write form) of block 0

  // Fault: the cell at `address` holds `value` for good; programming leaves it as it is.
  void Stick(int address, std::uint8_t value);

  // The 24C65's configuration registers (see above); all zero and without effect on other parts.
  bool HasConfiguration() const { return spec.configBlocks > 0; }
  int BlockSize() const { return HasConfiguration() ? spec.size / spec.configBlocks : spec.size; }
  int SecurityStart() const { return secStart; }
  int SecurityBlocks() const { return secBlocks; }
  void SetSecurity(int start, int blocks);
  bool Protected(int address) const;
  int HighEnduranceBlock() const { return heBlock; }
  void SetHighEnduranceBlock(int block);
  // Fault: the high-endurance register keeps `block` whatever is written (a read-back that differs).
  void StickHighEndurance(int block);

 protected:
  bool Select(std::uint8_t addressByte, SimTime t) override;
  bool Receive(std::uint8_t byte, SimTime t) override;
  std::uint8_t Transmit(SimTime t) override;
  void Started(SimTime t) override;
  void Stopped(SimTime t) override;

  Eeprom24Spec spec;
  std::vector<std::uint8_t> mem;
  int first;                                // device address of block 0
  int counter = 0;                          // internal address counter
  int addressSeen = 0;                      // word-address bytes received in this write
  int blockSelected = 0;
  bool writing = false;
  std::map<int, std::uint8_t> latched;      // page bytes waiting for STOP
  SimTime busyUntil = 0;
  int writeCycles = 0;
  std::map<int, std::uint8_t> stuck;        // cells that no longer take a value

 private:
  void ConfigByte(std::uint8_t byte);

  int secStart = 0, secBlocks = 0, heBlock = 0;
  int heStuck = -1;                         // fault: the register's fixed value, -1 when none
  bool config = false;                      // this transfer addresses the configuration registers
  int configHigh = 0;                       // its first address byte
  int configCommand = -1;                   // its command byte, -1 before it came
  std::vector<std::uint8_t> answer;         // register bytes still to send
};

}  // namespace sim

#endif
