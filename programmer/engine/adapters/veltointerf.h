// The Velto serial adapter through the tty driver: RTS is the clock, DTR data out, a break on the transmit
// line the control (reset) line, CTS data in; DSR is wired back to RTS so the adapter can be found.
#ifndef VELTOINTERF_H
#define VELTOINTERF_H

#include "businter.h"
#include "rs232int.h"

class VeltoInterface : public BusInterface, public RS232Interface {
 public:
  VeltoInterface();
  ~VeltoInterface() override;

  int Open(int port) override;
  void Close() override;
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

 private:
  void BothLines(int level);
};

#endif
