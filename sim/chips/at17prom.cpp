/*
 * Picks the base EEPROM model's geometry by memory size and takes bytes least significant bit
 * first except while a write's address is arriving.
 */
#include "at17prom.h"

namespace sim {

namespace {
Eeprom24Spec SpecFor(int size, int deviceAddress) {
  const bool big = size >= 65536;
  return {"AT17", size, big ? 128 : 64, big ? 3 : 2, 1, deviceAddress, 5000000};
}
}  // namespace

At17Prom::At17Prom(int size, int deviceAddress) : Eeprom24(SpecFor(size, deviceAddress)) {}

bool At17Prom::LsbFirst() const { return !writing || addressSeen >= spec.addressBytes; }

}  // namespace sim
