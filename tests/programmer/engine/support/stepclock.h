// A virtual clock for the bus tests: time moves only by the waits the code under test makes, so bit
// delays cost nothing and can be checked exactly.
#ifndef STEPCLOCK_H
#define STEPCLOCK_H

#include "waitfunc.h"

struct StepClock : WaitClock {
  long long now = 0;  // microseconds
  long long NowUsec() override { return now; }
  void DelayUsec(long long us) override { now += us; }
};

#endif
