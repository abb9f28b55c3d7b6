// 93Cxx Microwire EEPROMs in 16-bit organisation (2 bytes per bank). The chips cannot be identified: the
// selected type's size is used as it is. The address width comes from the type's address range.
#ifndef AT93CXX_H
#define AT93CXX_H

#include "device.h"

class At93cBus;

class At93cxx : public Device {
 public:
  At93cxx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr, int bank_size = 2);

  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  // Erase-all with the organisation and address width of the selected type, waited for.
  int Erase(int probe, int type) override;

 protected:
  virtual int Organization() const { return 16; }

 private:
  // Sets the bus's organisation and address width for the selected type; the address width, or -2
  // without a 93Cxx bus.
  int Prepare();
  At93cBus* Bus() const;
};

#endif
