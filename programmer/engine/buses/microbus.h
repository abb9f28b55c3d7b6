// Three-wire serial bus with chip select (Microwire): clock SK, data out to the chip's DI, data in from its
// DO, and the control line as CS (1 selects). The chip takes DI on the rising edge of SK and moves DO after
// it. The chip buses (93Cxx, X2444) build their instruction sets on these bit and word steps.
#ifndef MICROBUS_H
#define MICROBUS_H

#include "busio.h"

class MicroWireBus : public BusIO {
 public:
  explicit MicroWireBus(BusInterface* busI);

  // Address bits a chip of `range` words needs (at least 1); -1 for a range of 0 or below.
  virtual int CalcAddressSize(int range, int organization) const;

  int Reset() override;
  void SetDelay() override;
  using BusIO::SetDelay;

  // Ends the instruction in progress and starts the next one with the chip selected.
  void CSPulse() {
    busI->SetControlLine(0);
    busI->SetControlLine(1);
  }

 protected:
  int SendDataBit(int bit);
  int RecDataBit();
  int RecDataBitShort();
  int SendDataWord(int word, int bits, int lsb_first = 0);
  int RecDataWord(int bits, int lsb_first = 0);
  int RecDataWordShort(int bits, int lsb_first = 0);
  // A self-timed write starts when CS falls; with CS high again the chip shows busy (low) or ready (high) on DO.
  int WaitReadyAfterWrite(long count);
};

// Bit delays of "MicroWireBusSpeed" in microseconds: VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
extern const int kMicroWireDelays[6];

#endif
