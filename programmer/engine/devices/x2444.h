// X2444-family serial NOVRAMs ("S2430", "X2444", "X2445"): whole-chip transfers through the recall and
// store of the bus. The bank size follows the bus's word organisation: 2 bytes for 16-bit words, else 1.
#ifndef X2444_H
#define X2444_H

#include "device.h"

class X2444 : public Device {
 public:
  X2444(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  void DefaultBankSize() override;
};

#endif
