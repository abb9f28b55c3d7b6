// 25xxx SPI EEPROMs with a 16-bit address (25080 .. 25256): one continuous read instruction for the whole
// transfer, writes page by page with the page length of "BigSPIPageWrite".
#ifndef AT250BUS2_H
#define AT250BUS2_H

#include "at250bus.h"

class At250BigBus : public At250Bus {
 public:
  explicit At250BigBus(BusInterface* busI);

  int Read(int address, unsigned char* data, long length, int page_size = 0) override;
  int Write(int address, const unsigned char* data, long length, int page_size = 0) override;

  // The page length a write uses: the setting, or 16 when it is below 1.
  static int PageLength();
};

#endif
