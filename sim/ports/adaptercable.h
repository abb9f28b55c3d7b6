// The three parallel-port adapters as cables: which data pins become clock, data out and control, which
// status pins read data in and the clock, and the AvrISP presence loops. Optional inverters on the lines
// stand for adapters whose drivers invert, so the polarity byte can be tested against them.
#ifndef SIM_ADAPTERCABLE_H
#define SIM_ADAPTERCABLE_H

#include "adapterlines.h"
#include "parallelport.h"

namespace sim {

enum class AdapterKind { AvrIsp, Dt006, EasyI2c };

// Inverter bits, in the positions of the polarity byte they cancel.
enum : int { INV_CLOCK = 0x01, INV_CONTROL = 0x02, INV_DATAIN = 0x04, INV_DATAOUT = 0x08 };

class AdapterCable : public ParallelCable {
 public:
  AdapterCable(AdapterKind kind, AdapterLines* target) : kind(kind), target(target) {}

  void Outputs(std::uint8_t dataPins, std::uint8_t controlPins, SimTime t) override;
  std::uint8_t StatusPins(SimTime t) override;
  // Leads the cable to another chip (the rig puts a chip of another bus in place of the I2C wire).
  void SetTarget(AdapterLines* t) { target = t; }

  int inverters = 0;
  bool loopA = false;  // AvrISP: D0 (pin 2) to PAPER OUT (pin 12)
  bool loopB = false;  // AvrISP: D1 (pin 3) to BUSY (pin 11)
  // AvrISP: model the buffer's enable (D2, D3 low): while disabled the target sees its control line inactive.
  bool bufferEnable = false;

  // The logical levels the adapter put out last (after the cable's inverters).
  bool clock = true, dataOut = true, control = false;
  // Line changes the adapter made, and rising clock edges among them (for benchmarks).
  long lineChanges = 0, clockPulses = 0;

 private:
  AdapterKind kind;
  AdapterLines* target;
  std::uint8_t lastData = 0;
};

}  // namespace sim

#endif
