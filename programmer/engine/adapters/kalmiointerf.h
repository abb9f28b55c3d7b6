// The Velto serial adapter by direct port I/O on the UART's registers: modem control bit RTS is the clock,
// DTR data out, the line control register's break bit the control (reset) line, modem status CTS data in
// and DSR (wired back to RTS) the presence.
#ifndef KALMIOINTERF_H
#define KALMIOINTERF_H

#include "businter.h"
#include "portint.h"

class KalmIOInterface : public BusInterface, public PortInterface {
 public:
  KalmIOInterface() = default;
  ~KalmIOInterface() override;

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
  int GetPresence() const;

 private:
  void BothLines(int level);
};

#endif
