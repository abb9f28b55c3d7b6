/*
 * Register accesses charge the clock first, so the cable sees new levels at the time the access
 * ends.
 */
#include "parallelport.h"

namespace sim {

void ParallelPort::Connect(ParallelCable* c) {
  cable = c;
  Update();
}

void ParallelPort::Update() {
  if (cable) cable->Outputs(DataPins(), ControlPins(), clock.Now());
}

void ParallelPort::WriteData(std::uint8_t v) {
  clock.Access();
  writes++;
  data = v;
  Update();
}

void ParallelPort::WriteControl(std::uint8_t v) {
  clock.Access();
  writes++;
  control = v;
  Update();
}

std::uint8_t ParallelPort::ReadStatus() {
  clock.Access();
  reads++;
  std::uint8_t pins = cable ? cable->StatusPins(clock.Now()) : 0xF8;
  // With no cable, 0xF8 reads as 0x7F: BUSY inverted, low three bits set.
  return static_cast<std::uint8_t>(((pins & 0xF8) ^ 0x80) | 0x07);
}

}  // namespace sim
