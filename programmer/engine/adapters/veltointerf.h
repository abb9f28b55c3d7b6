// The Velto serial adapter through the tty driver: RTS is the clock, DTR data out, a break on the transmit
// line the control (reset) line, CTS data in; DSR is wired back to RTS so the adapter can be found.
#ifndef VELTOINTERF_H
#define VELTOINTERF_H

#include "rs232int.h"
#include "veltolines.h"

class VeltoInterface : public VeltoLines<RS232Interface> {
 public:
  VeltoInterface();
  ~VeltoInterface() override;

  int TestPort(int port) override;
  void SetControlLine(int level) override;
  void SetDataOut(int level) override;
  void SetClock(int level) override;
  int GetDataIn() override;
  void SetClockData() override;
  void ClearClockData() override;

 protected:
  void ForgetWrites() override { rtsSet = dtrSet = breakSet = -1; }

 private:
  void BothLines(int level);
  void Rts(bool on);
  void Dtr(bool on);

  int rtsSet = -1, dtrSet = -1, breakSet = -1;  // the lines' last levels, -1 while unknown
};

#endif
