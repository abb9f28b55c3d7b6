// PIC16X83/PIC16X84 and, through the subclass, the PIC16F8xx/PIC16F62x parts: program memory as words
// (two bytes each, low byte first) at [0, split), data EEPROM at [split, size), and the configuration word,
// which the document keeps as its lock bits.
#ifndef PIC16XX_H
#define PIC16XX_H

#include "device.h"

class PicBus;

class Pic16xx : public Device {
 public:
  explicit Pic16xx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);
  ~Pic16xx() override;

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int Erase(int probe, int type) override;
  int SecurityRead(unsigned int& bits) override;
  int SecurityWrite(unsigned int bits) override;
  virtual int CodeProtectAdjust(unsigned short& word, int reading);

  int ReadData() override;
  int WriteData() override;
  int VerifyData(unsigned char* scratch) override;

 protected:
  PicBus* Bus() const;
  // Split and size fit each other and the buffer, so no transfer can leave the buffer.
  bool SplitFits() const;
  long DataLength() const;

  unsigned short config_word[8];  // 0x2000 .. 0x2007: ID locations, device ID (6), configuration word (7)
};

#endif
