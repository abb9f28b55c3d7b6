// The interface in place while no adapter class serves the selected kind: it opens nothing, drives nothing
// and reads as a closed port, so every bus and device fails cleanly instead of reaching a missing object.
#ifndef NULLINTERF_H
#define NULLINTERF_H

#include "businter.h"

class NullInterface : public BusInterface {
 public:
  int Open(int) override { return E2ERR_OPENFAILED; }
  void Close() override {}
  void SetDataOut(int) override {}
  void SetClock(int) override {}
  int GetDataIn() override { return E2ERR_NOTINSTALLED; }
  int GetClock() override { return E2ERR_NOTINSTALLED; }
  void SetClockData() override {}
  int IsClockDataUP() override { return E2ERR_NOTINSTALLED; }
  int IsClockDataDOWN() override { return E2ERR_NOTINSTALLED; }
};

#endif
