// AT17 serial configuration EEPROMs: pages of 64 bytes with a two-byte address below 64 KB, else 128 bytes
// with a three-byte address; addresses go most significant bit first, data least significant bit first.
#ifndef AT17XXX_H
#define AT17XXX_H

#include "e24xx.h"

class At17xxx : public E24xx {
 public:
  At17xxx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;

  int WritePage(long address, int address_bytes, const unsigned char* data, long length);
  int ReadPage(long address, int address_bytes, unsigned char* data, long length);

 private:
  int SendAddress(long address, int address_bytes);
  // Runs `page` over the chip, page by page, with progress and abort.
  template <class PageOp>
  int EachPage(long size, PageOp page);
  // Probes, then runs `page` (address, address bytes, buffer, length) over the whole chip: Read and Write.
  template <class PageOp>
  int WholeChip(int probe, int type, PageOp page);
};

#endif
