#include "eeprom24.h"

namespace sim {

namespace {
constexpr SimTime kMs = 1000000;

// Sizes, page sizes and addressing from the manufacturers' datasheets (AT24C01A/02/04/08/16,
// AT24C32/64/128/256/512, 24C65). The 24C65 is modelled by its memory array only.
const Eeprom24Spec kParts[] = {
    {"24C01A", 128, 8, 1, 1, 0xA0, 5 * kMs},
    {"24C02", 256, 8, 1, 1, 0xA0, 5 * kMs},
    {"24C04", 512, 16, 1, 2, 0xA0, 5 * kMs},
    {"24C08", 1024, 16, 1, 4, 0xA0, 5 * kMs},
    {"24C16", 2048, 16, 1, 8, 0xA0, 5 * kMs},
    {"24C32", 4096, 32, 2, 1, 0xA0, 10 * kMs},
    {"24C64", 8192, 32, 2, 1, 0xA0, 10 * kMs},
    {"24C65", 8192, 8, 2, 1, 0xA0, 5 * kMs},
    {"24C128", 16384, 64, 2, 1, 0xA0, 5 * kMs},
    {"24C256", 32768, 64, 2, 1, 0xA0, 5 * kMs},
    {"24C512", 65536, 128, 2, 1, 0xA0, 5 * kMs},
    // The 24325 and 24645 answer one 256-byte bank per device address from 0x00 upward; no datasheet was at
    // hand for them, so this row follows the programmer's own description and is weak as a cross-check.
    {"24325", 4096, 32, 1, 16, 0x00, 5 * kMs},
    {"24645", 8192, 32, 1, 32, 0x00, 5 * kMs},
};
}  // namespace

const Eeprom24Spec* FindEeprom24(const std::string& name) {
  for (const auto& p : kParts)
    if (p.name == name) return &p;
  return nullptr;
}

Eeprom24::Eeprom24(const Eeprom24Spec& s, int pins)
    : spec(s), mem(s.size, 0xFF), first(s.deviceBase + pins * 2 * s.blocks) {}

bool Eeprom24::Select(std::uint8_t a, SimTime t) {
  if (Busy(t)) return false;  // inputs are disabled during the write cycle
  int dev = a & 0xFE;
  if (dev < first || dev >= first + 2 * spec.blocks) return false;
  blockSelected = (dev - first) >> 1;
  writing = !(a & 1);
  addressSeen = 0;
  return true;
}

bool Eeprom24::Receive(std::uint8_t b, SimTime) {
  if (addressSeen < spec.addressBytes) {
    if (spec.addressBytes == 1) {
      counter = (blockSelected * 256 + b) % spec.size;
    } else {
      // Several address bytes, most significant first; bits above the memory size are don't-care.
      counter = addressSeen == 0 ? b : ((counter << 8) | b);
      if (addressSeen + 1 == spec.addressBytes) counter %= spec.size;
    }
    addressSeen++;
    return true;
  }
  latched[counter] = b;
  // Only the low address bits count up while latching: the page rolls over onto itself.
  int base = counter & ~(spec.page - 1);
  counter = base | ((counter + 1) & (spec.page - 1));
  return true;
}

void Eeprom24::Stick(int address, std::uint8_t value) {
  if (address < 0 || address >= spec.size) return;
  stuck[address] = value;
  mem[static_cast<size_t>(address)] = value;
}

std::uint8_t Eeprom24::Transmit(SimTime) {
  auto s = stuck.find(counter);
  std::uint8_t v = s != stuck.end() ? s->second : mem[counter];
  counter = (counter + 1) % spec.size;
  return v;
}

void Eeprom24::Started(SimTime) {
  latched.clear();  // a write ended by a repeated START is not programmed
}

void Eeprom24::Stopped(SimTime t) {
  if (writing && !latched.empty()) {
    for (const auto& [addr, value] : latched) mem[addr] = stuck.count(addr) ? stuck[addr] : value;
    busyUntil = t + spec.writeNs;
    writeCycles++;
  }
  latched.clear();
  writing = false;
}

}  // namespace sim
