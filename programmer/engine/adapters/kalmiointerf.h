// The Velto serial adapter by direct port I/O on the UART's registers: modem control bit RTS is the clock,
// DTR data out, the line control register's break bit the control (reset) line, modem status CTS data in
// and DSR (wired back to RTS) the presence.
#ifndef KALMIOINTERF_H
#define KALMIOINTERF_H

#include "portint.h"
#include "veltolines.h"

class KalmIOInterface : public VeltoLines<PortInterface> {
 public:
  KalmIOInterface() = default;
  ~KalmIOInterface() override;

  int TestPort(int port) override;
  void SetControlLine(int level) override;
  void SetDataOut(int level) override;
  void SetClock(int level) override;
  int GetDataIn() override;
  void SetClockData() override;
  void ClearClockData() override;
  int GetPresence() const;

 protected:
  void ForgetWrites() override { mcrWritten = lcrWritten = -1; }

 private:
  void BothLines(int level);
  void WriteModemControl(int value);
  void WriteLineControl(int value);

  int mcrWritten = -1, lcrWritten = -1;  // what the registers hold, -1 while unknown
};

#endif
