// PIC16F8xx and PIC16F62x: the PIC16 device with the device ID of the configuration space, which tells the
// type of an "auto" selection and guards against a wrong one.
#ifndef PIC168XX_H
#define PIC168XX_H

#include "pic16xx.h"

class Pic168xx : public Pic16xx {
 public:
  explicit Pic168xx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);
  ~Pic168xx() override;

  int Probe(int adopt = 0) override;
  int Write(int probe, int type) override;
  int CodeProtectAdjust(unsigned short& word, int reading) override;
  int QueryType(long& type);
};

#endif
