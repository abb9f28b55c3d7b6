// Place of the SX microcontrollers' programming bus. No device uses it and it moves no data: Read hands
// back zero words and Write only waits a word's programming time.
#ifndef SXBUS_H
#define SXBUS_H

#include "busio.h"

class SxBus : public BusIO {
 public:
  explicit SxBus(BusInterface* busI);
  ~SxBus() override;

  int Reset() override;
  int Read(int address, unsigned char* data, long length, int = 0) override;
  int Write(int address, const unsigned char* data, long length, int = 0) override;
};

#endif
