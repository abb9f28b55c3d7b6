// 25xxx SPI EEPROMs with a 16-bit address (25080 .. 25256): the 8-bit-address family's device on the bus
// that reads in one instruction and writes by pages.
#ifndef AT25XXX_H
#define AT25XXX_H

#include "at250xx.h"

class At25xxx : public At250xx {
 public:
  At25xxx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr) : At250xx(doc, bus, 1) {}
};

#endif
