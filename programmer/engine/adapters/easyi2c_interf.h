// EasyI2C adapter: open-collector drivers on D0 (SCL) and D1 (SDA), a set bit pulls the line low; both
// lines read back, SDA on PAPER OUT and SCL on SELECT. No control line and no power switch.
#ifndef EASYI2C_INTERF_H
#define EASYI2C_INTERF_H

#include "lpt_ext_interf.h"

class EasyI2CInterface : public LptExtInterface {
 public:
  explicit EasyI2CInterface(bool directIO = false) : LptExtInterface(directIO) {}

  int Open(int port) override { return OpenLpt(port); }
  int TestPort(int port) override;
  void SetDataOut(int level) override;
  void SetClock(int level) override;
  int GetDataIn() override;
  int GetClock() override;
  void SetClockData() override;
  int IsClockDataUP() override;
  int IsClockDataDOWN() override;

 protected:
  void Idle() override { DataWrite(0); }  // both lines released
};

#endif
