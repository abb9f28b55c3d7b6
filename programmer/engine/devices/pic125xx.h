// PIC12 parts on the 12-bit programming protocol: program words (two bytes each, low byte first) fill the
// whole image; the configuration word stands before them in the chip's address counter and is kept as the
// document's lock bits.
#ifndef PIC125XX_H
#define PIC125XX_H

#include "device.h"

class Pic12Bus;

class Pic125xx : public Device {
 public:
  explicit Pic125xx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);
  ~Pic125xx() override;

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int SecurityRead(unsigned int& bits) override;
  int SecurityWrite(unsigned int bits) override;
  int VerifyProg(unsigned char* scratch) override;
  virtual int CodeProtectAdjust(unsigned short& word, int reading);

 private:
  Pic12Bus* Bus() const;
  bool SplitFits() const;
  bool SelectedIs14Bit() const;

  unsigned short config_word = 0xFFFF;
};

#endif
