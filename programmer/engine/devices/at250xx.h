// 25xxx SPI EEPROMs, one byte per bank, read and written whole from address 0: `At250xx` for the parts
// with an 8-bit address byte, `At25xxx` (its own header) for those with a 16-bit address. The chips
// cannot be identified: the selected type's size is used as it is.
#ifndef AT250XX_H
#define AT250XX_H

#include "device.h"

class At250xx : public Device {
 public:
  At250xx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr, int bank_size = 1);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
};

#endif
