// "2401-B": a 128-byte I2C EEPROM without a device address; the byte address travels in its place, word
// address in bits 7..1 and the direction in bit 0.
#ifndef E2401_H
#define E2401_H

#include "device.h"

class I2CBus;

class mE2401 : public Device {
 public:
  mE2401(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr, int bank_size = 128);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;

 private:
  I2CBus* Bus() const;

  int timeout_loop = 200;
  int sequential_read = 1;
  int writepage_size = 1;
};

#endif
