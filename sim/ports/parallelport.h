// A PC parallel port at register level. The data register drives pins 2..9. The status register shows the
// input pins 15, 13, 12, 10, 11 in bits 3..7, bit 7 (BUSY, pin 11) inverted by the port hardware. The control
// register drives pins 1, 14, 16, 17 from bits 0..3, bits 0, 1 and 3 inverted.
#ifndef SIM_PARALLELPORT_H
#define SIM_PARALLELPORT_H

#include <cstdint>

#include "simclock.h"

namespace sim {

// Pin levels in status-register bit positions, before the port's inversion.
enum StatusPin : std::uint8_t {
  PIN15_ERROR = 0x08,
  PIN13_SELECT = 0x10,
  PIN12_PAPEROUT = 0x20,
  PIN10_ACK = 0x40,
  PIN11_BUSY = 0x80
};

class ParallelCable {
 public:
  virtual ~ParallelCable() = default;
  virtual void Outputs(std::uint8_t dataPins, std::uint8_t controlPins, SimTime t) = 0;
  // Levels of the five status pins (StatusPin bits); pins nobody drives float high.
  virtual std::uint8_t StatusPins(SimTime t) = 0;
};

class ParallelPort {
 public:
  explicit ParallelPort(SimClock& clock) : clock(clock) {}

  void Connect(ParallelCable* c);
  void WriteData(std::uint8_t v);
  void WriteControl(std::uint8_t v);
  std::uint8_t ReadData() const { return data; }
  std::uint8_t ReadControl() const { return control; }
  std::uint8_t ReadStatus();

  // Levels on the output pins, for tests.
  std::uint8_t DataPins() const { return data; }
  std::uint8_t ControlPins() const { return static_cast<std::uint8_t>((control ^ 0x0B) & 0x0F); }

  SimClock& clock;
  long writes = 0, reads = 0;

 private:
  void Update();

  ParallelCable* cable = nullptr;
  std::uint8_t data = 0;
  std::uint8_t control = 0;
};

}  // namespace sim

#endif
