// AVR in-system programming cable on the parallel port: D4 clock, D5 data out, D7 reset (low = active,
// with D2 cleared alongside), status ACK data in; recognised by a wire loop D0 to PAPER OUT or D1 to BUSY.
#ifndef ISPINTERF_H
#define ISPINTERF_H

#include "lpt_ext_interf.h"

class AvrISPInterface : public LptExtInterface {
 public:
  explicit AvrISPInterface(bool directIO = false) : LptExtInterface(directIO) {}

  int Open(int port) override { return OpenLpt(port); }
  int TestPort(int port) override;
  int SetPower(int on) override;
  void SetControlLine(int level) override;
  void SetDataOut(int level) override;
  void SetClock(int level) override;
  int GetDataIn() override;
  int GetClock() override { return 1; }
  void SetClockData() override;
  void ClearClockData() override;
  int IsClockDataUP() override { return GetDataIn(); }
  int IsClockDataDOWN() override { return GetDataIn() == 0; }
  int GetPresence();

 protected:
  void Idle() override { DataMask(0x0C, 1); }
};

#endif
