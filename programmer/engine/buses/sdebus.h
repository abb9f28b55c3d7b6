// The three-wire bus of the SDE2506 EEPROM (clock, data, CE): a command of a data byte (writes only), a
// 7-bit cell address and a command bit, least significant bit first, shifted in while CE is low and
// carried out when CE rises. A write is two timed phases, erase and write, each held with CE high.
#ifndef SDEBUS_H
#define SDEBUS_H

#include "busio.h"

class Sde2506Bus : public BusIO {
 public:
  explicit Sde2506Bus(BusInterface* busI);
  ~Sde2506Bus() override;

  int Reset() override;
  int Read(int first_cell, unsigned char* data, long count, int = 0) override;
  // The third argument is the cell to stop before; from cell 0 it is the count.
  int Write(int first_cell, const unsigned char* data, long end_cell, int = 0) override;
  void SetDelay() override;
  using BusIO::SetDelay;

 private:
  void SendDataBit(int bit);
  int RecDataBit();
  void SendDataWord(int v, int n);
  int RecDataWord(int n);
};

// Bit delays of "SDEBusSpeed" in microseconds: VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
extern const int kSdeBusDelays[6];

#endif
