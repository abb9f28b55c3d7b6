// Two-wire serial EEPROMs of the 24Cxx kind, from the datasheets of the 24C01A..24C16 (one word-address
// byte, the upper address bits as block bits in the device address) and 24C32..24C512 (two word-address
// bytes). Writes are latched into the page and programmed at STOP; the word address rolls over within the
// page while latching. During the self-timed write cycle the chip acknowledges nothing. Reads run on through
// the whole memory and roll over from its end to 0.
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
};

}  // namespace sim

#endif
