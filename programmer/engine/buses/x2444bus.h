// X2444-family serial NOVRAMs: a RAM shadowed by an EEPROM. Instructions are one byte, most significant
// bit first: start bit, the word address, three instruction bits. Data words travel least significant bit
// first. Reads recall the EEPROM into the RAM first; writes fill the RAM and then store it.
#ifndef X2444BUS_H
#define X2444BUS_H

#include "microbus.h"

class X2444Bus : public MicroWireBus {
 public:
  explicit X2444Bus(BusInterface* busI);

  int Read(int, unsigned char* data, long length, int page_size = 0) override;
  int Write(int, const unsigned char* data, long length, int page_size = 0) override;

  // 16 or 8 bits per word; other values leave it unchanged. Returns the argument.
  virtual int SetOrganization(int bits);
  virtual int GetOrganization() const { return organization; }

  void SendCmdAddr(int instruction, int address);

 private:
  void Select() {
    busI->SetControlLine(0);
    WaitUsec(bitDelay);
    busI->SetControlLine(1);
  }

  static constexpr int kRead = 6, kWrite = 3, kWren = 4, kRcl = 5, kSto = 1;
  static constexpr int kNoAddress = 0xFF;
  int organization = 16;
};

#endif
