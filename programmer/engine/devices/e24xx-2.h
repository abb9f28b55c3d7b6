// 24xx I2C EEPROMs with a 16-bit word address: the whole chip is one bank behind one slave address, read in
// 256-byte blocks and written in pages of "I2CBusPageWrite" bytes; plus the security and high-endurance
// registers of the parts that have them.
#ifndef E24XX_2_H
#define E24XX_2_H

#include "e24xx.h"

class E24xx2 : public E24xx {
 public:
  E24xx2(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Probe(int adopt = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int SecurityRead(unsigned int& bits) override;
  int SecurityWrite(unsigned int bits) override;
  int HighEnduranceRead(unsigned int& value) override;
  int HighEnduranceWrite(unsigned int value) override;

 private:
  // Reads one 256-byte block at word address `offset`; 0 or the bus error.
  int ReadBlock(int offset, unsigned char* data);
  int ReadRegister(int command, int bytes, unsigned char* out);
  int PageSize() const;

  int cmdSecurityRead = 0xC0, cmdSecurityWrite = 0x80, cmdEnduranceRead = 0x40, cmdEnduranceWrite = 0x00;
};

#endif
