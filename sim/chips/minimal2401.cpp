/*
 * Runs on Eeprom24 and replaces only its selection step.
 */
#include "minimal2401.h"

namespace sim {

namespace {
const Eeprom24Spec kX24C01 = {"X24C01", 128, 4, 0, 1, 0, 10000000};
}

Minimal2401::Minimal2401() : Eeprom24(kX24C01) {}

bool Minimal2401::Select(std::uint8_t a, SimTime t) {
  if (Busy(t)) return false;
  // 0x0B selects word 5 for reading, 0x0A for writing.
  counter = a >> 1;
  writing = !(a & 1);
  addressSeen = 0;
  return true;
}

}  // namespace sim
