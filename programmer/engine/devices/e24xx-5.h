// "24325" and "24645": one 256-byte bank per slave address from 0x00 upward, prepared by a register
// sequence before a write.
#ifndef E24XX_5_H
#define E24XX_5_H

#include "e24xx.h"

class E24xx5 : public E24xx {
 public:
  E24xx5(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);
  int Write(int probe, int type) override;
};

#endif
