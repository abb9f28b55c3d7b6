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

 private:
  void BothLines(int level);
};

#endif
