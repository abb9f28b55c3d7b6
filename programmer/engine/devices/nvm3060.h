// The IM-bus EEPROMs "MDA2062" (128 bytes, 8-bit cells from cell 128) and "NVM3060" (512 bytes, 16-bit
// cells from cell 0), catalogue family 12: the whole image in one bus call, after setting the IM bus up
// for the chip the device size names. The chips cannot be identified.
#ifndef NVM3060_H
#define NVM3060_H

#include "device.h"

class IMBus;

class Nvm3060 : public Device {
 public:
  Nvm3060(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;

 private:
  IMBus* Bus() const;
  // Data mode, status location and primary address for the chip of this size; its first cell.
  int SetUpBus(long size) const;
  // The cells [first, first + size) fit the cell number the bus sends.
  static bool Fits(long size, int first);
};

#endif
