// Virtual time for simulated runs: waits advance it instead of spinning, and every port access may cost a
// little of it, so polling loops without waits still take time as they would on a real port.
#ifndef SIM_SIMCLOCK_H
#define SIM_SIMCLOCK_H

#include <cstdint>

#include "adapterlines.h"
#include "waitfunc.h"

namespace sim {

class SimClock : public WaitClock {
 public:
  // The engine's waits (Wait::WaitUsec/WaitMsec) run on this clock while it is installed.
  long long NowUsec() override { return static_cast<long long>(now / 1000); }
  void DelayUsec(long long us) override {
    if (us > 0) now += static_cast<SimTime>(us) * 1000;
  }

  SimTime Now() const { return now; }
  void Advance(SimTime ns) { now += ns; }
  void AdvanceUs(std::uint64_t us) { now += us * 1000; }

  // Cost of one port access, in nanoseconds (0: accesses take no time).
  SimTime accessCostNs = 0;
  void Access() { now += accessCostNs; }

 private:
  SimTime now = 0;
};

}  // namespace sim

#endif
