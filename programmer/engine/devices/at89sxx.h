// AT89S flash microcontrollers (catalogue family 10) on the AT89S serial-programming bus: program memory
// (flash) and data memory (EEPROM) through the device base's transfers, lock bits, and the AT89S8253's
// user fuses. Only the types that carry a readable signature are checked before use. Lock writes are read
// back where the type can read its lock bits (-21 when they differ).
#ifndef AT89SXX_H
#define AT89SXX_H

#include "device.h"

class At89sBus;
class E2Profile;

class At89sxx : public Device {
 public:
  At89sxx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int SecurityRead(unsigned int& bits) override;
  int SecurityWrite(unsigned int bits) override;
  int FusesRead(unsigned int& bits) override;
  int FusesWrite(unsigned int bits) override;
  bool LockBitsReadable() const override;
  bool FuseBitsReadable() const override;

  int QueryType(long& type);

 private:
  int WriteLocks(unsigned bits);
  static bool Refused(int result, unsigned asked);
  At89sBus* Bus() const;
  long SelectedType() const;
};

// What a selection of an AT89S type sets on the device and its bus: page sizes, instruction set, page
// polling and the sampling edge. The document calls it through its device table.
void ConfigureAt89s(Device& device, long type, E2Profile& settings);

#endif
