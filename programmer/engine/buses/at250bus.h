// 25xxx SPI EEPROMs with an 8-bit address byte (25010, 25020, 25040; the 25040's ninth address bit
// travels in bit 3 of the instruction). One instruction per byte; the control line is the chip select, and
// the chip acts on each instruction when it is deselected.
#ifndef AT250BUS_H
#define AT250BUS_H

#include "spibus.h"

class At250Bus : public SPIBus {
 public:
  explicit At250Bus(BusInterface* busI);
  ~At250Bus() override;

  int Reset() override;
  int Read(int address, unsigned char* data, long length, int page_size = 0) override;
  int Write(int address, const unsigned char* data, long length, int page_size = 0) override;

  virtual int ReadEEPByte(int address);
  virtual void WriteEEPByte(int address, int value);

  int ReadEEPStatus();
  int WriteEEPStatus(int value);
  // 1 when the chip finished its write within `polls` status reads (0 or below: the default), else 0.
  int WaitEndOfWrite(int polls = 0);

 protected:
  // Deselect (the chip acts on the instruction), then select again for the next one.
  void EndCycle();

  static constexpr int kWren = 0x06, kRdsr = 0x05, kWrsr = 0x01, kRead = 0x03, kWrite = 0x02;
  static constexpr int kBusyMask = 0x01;
  int statusPolls = 5000;
};

#endif
