// What the two Velto adapter kinds share, whichever way they reach the serial port (`Port`: the tty driver or
// the UART registers): taking and giving back the port, the supply on the control line, and the clock
// read-back and bus-idle tests of an adapter that cannot read its clock back. Each kind keeps the levels it
// last put on its lines and skips a driver call or register write that would not change them; `ForgetWrites`
// makes them unknown whenever the port was opened or closed or the supply switched.
#ifndef VELTOLINES_H
#define VELTOLINES_H

#include "businter.h"

template <class Port>
class VeltoLines : public BusInterface, public Port {
 public:
  using Port::Port;

  int Open(int port) override {
    if (port == openPort && port != 0) return 0;
    // Another port: the open one is given back first (descriptor, lock file, saved registers).
    if (openPort) Close();
    int r = this->OpenSerial(port);
    if (r != 0) {
      this->CloseSerial();
      return r;
    }
    openPort = port;
    ForgetWrites();
    return 0;
  }

  // The supply goes off and the break ends before the port is given back.
  void Close() override {
    if (!openPort) return;
    SetPower(0);
    this->CloseSerial();
    openPort = 0;
    ForgetWrites();
  }

  int SetPower(int on) override {
    ForgetWrites();
    if (on) {
      SetControlLine(1);
    } else {
      ClearClockData();
      SetControlLine(0);
    }
    return 0;
  }

  int GetClock() override { return 1; }
  int IsClockDataUP() override { return GetDataIn(); }
  int IsClockDataDOWN() override { return GetDataIn() == 0; }

 protected:
  virtual void ForgetWrites() {}
};

#endif
