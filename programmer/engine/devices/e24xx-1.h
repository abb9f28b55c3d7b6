// "2401-A": a 128-byte 24xx EEPROM read as one bank.
#ifndef E24XX_1_H
#define E24XX_1_H

#include "e24xx.h"

class E24xx1 : public E24xx {
 public:
  E24xx1(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);
  int Probe(int adopt = 0) override;
};

#endif
