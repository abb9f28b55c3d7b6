// Bit engine of the serial-programming and SPI EEPROM buses: bytes clocked MSB first over clock, data out
// and data in, with the control line as the chip's reset (microcontrollers) or select (EEPROMs).
//
// One bit (mode 0, the form the AVR, AT89S and 25xxx serial interfaces share): data out is set while the
// clock is low, the chip takes it on the rising edge and moves its own output after the falling edge. So
// the data-in line is read at the end of the low phase, just before the rising edge. A chip configured to
// change its output on the rising edge instead (the AT89S8253's falling-edge option) is read right after
// the falling edge.
#ifndef SPIBUS_H
#define SPIBUS_H

#include "busio.h"

class SPIBus : public BusIO {
 public:
  SPIBus(BusInterface* busI, bool flag);
  ~SPIBus() override;

  int Reset() override;
  void SetDelay() override;
  using BusIO::SetDelay;

  int SendDataByte(int value);
  int RecDataByte();
  int RecDataBit();

  // Set by the document for parts configured to be read on the falling clock edge.
  bool fallingEdgeSampling = false;

 protected:
  // One clock period with `out` on data out; the data-in level taken at the sampling point.
  int Xfer(int out);
};

// Bit delays of "SPIBusSpeed" in microseconds: VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
extern const int kSpiBusDelays[6];

#endif
