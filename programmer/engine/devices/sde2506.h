// The SDE2506 EEPROM (catalogue family 7, 128 bytes) on the SDE2506 bus: the whole image in one bus call.
// The chip cannot be identified.
#ifndef SDE2506_H
#define SDE2506_H

#include "device.h"

class Sde2506 : public Device {
 public:
  Sde2506(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
};

#endif
