// 93Cxx Microwire EEPROMs in 8-bit organisation (1 byte per bank, one address bit more than in 16-bit).
#ifndef AT93CXX8_H
#define AT93CXX8_H

#include "at93cxx.h"

class At93cxx8 : public At93cxx {
 public:
  At93cxx8(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Probe(int probe = 0) override;

 protected:
  int Organization() const override { return 8; }
};

#endif
