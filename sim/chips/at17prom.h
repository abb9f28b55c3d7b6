// AT17 serial configuration EEPROMs in their two-wire programming mode: one device address, a two- or
// three-byte memory address sent most significant byte first, data bytes least significant bit first
// (the order in which the FPGA later shifts them in), page writes of 64 or 128 bytes programmed at STOP.
#ifndef SIM_AT17PROM_H
#define SIM_AT17PROM_H

#include "eeprom24.h"

namespace sim {

class At17Prom : public Eeprom24 {
 public:
  // size: 8192 (AT17LV65) .. 131072 (AT17LV010); deviceAddress: the write form of the programming address.
  At17Prom(int size, int deviceAddress);

 protected:
  bool LsbFirst() const override;
};

}  // namespace sim

#endif
