// What a programming cable connects to the adapter's logical lines: the levels the adapter puts out on
// clock, data out and control, and what it reads back on data in and (where it can) the clock.
#ifndef SIM_ADAPTERLINES_H
#define SIM_ADAPTERLINES_H

#include <cstdint>

namespace sim {

using SimTime = std::uint64_t;  // nanoseconds of virtual time

class AdapterLines {
 public:
  virtual ~AdapterLines() = default;
  virtual void Drive(bool clock, bool dataOut, bool control, SimTime t) = 0;
  virtual bool DataIn(SimTime t) = 0;
  virtual bool ClockIn(SimTime t) = 0;
};

}  // namespace sim

#endif
