// DT-006 AVR board on the parallel port: D3 clock, D0 data out, D2 reset (low = active), BUSY data in.
#ifndef DT006INTERF_H
#define DT006INTERF_H

#include "lpt_ext_interf.h"

class Dt006Interface : public LptExtInterface {
 public:
  explicit Dt006Interface(bool directIO = false) : LptExtInterface(directIO) {}

  int Open(int port) override { return OpenLpt(port); }
  int TestPort(int) override { return 0; }  // the board has nothing to recognise it by
  int SetPower(int) override {
    ForgetWrites();
    SetControlLine(0);
    return 0;
  }
  void SetControlLine(int level) override;
  void SetDataOut(int level) override;
  void SetClock(int level) override;
  int GetDataIn() override;
  int GetClock() override { return 1; }
  void SetClockData() override;
  void ClearClockData() override;
  int IsClockDataUP() override { return GetDataIn(); }
  int IsClockDataDOWN() override { return GetDataIn() == 0; }

 protected:
  void Idle() override { DataWrite(0); }
};

#endif
