// A minimal-addressing 128-byte I2C EEPROM (X24C01 style): it has no device address; the first byte after
// START carries the word address A6..A0 in bits 7..1 and R/W in bit 0, so the chip answers every byte.
// Four-byte page writes, programmed at STOP.
#ifndef SIM_MINIMAL2401_H
#define SIM_MINIMAL2401_H

#include "eeprom24.h"

namespace sim {

class Minimal2401 : public Eeprom24 {
 public:
  Minimal2401();

 protected:
  bool Select(std::uint8_t addressByte, SimTime t) override;
};

}  // namespace sim

#endif
