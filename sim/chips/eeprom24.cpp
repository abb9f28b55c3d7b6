#include "eeprom24.h"

namespace sim {

namespace {
constexpr SimTime kMs = 1000000;

// Sizes, page sizes and addressing from the manufacturers' datasheets (AT24C01A/02/04/08/16,
// AT24C32/64/128/256/512, 24C65); the 24C65's configuration registers are described in the header.
const Eeprom24Spec kParts[] = {
    {"24C01A", 128, 8, 1, 1, 0xA0, 5 * kMs},
    {"24C02", 256, 8, 1, 1, 0xA0, 5 * kMs},
    {"24C04", 512, 16, 1, 2, 0xA0, 5 * kMs},
    {"24C08", 1024, 16, 1, 4, 0xA0, 5 * kMs},
    {"24C16", 2048, 16, 1, 8, 0xA0, 5 * kMs},
    {"24C32", 4096, 32, 2, 1, 0xA0, 10 * kMs},
    {"24C64", 8192, 32, 2, 1, 0xA0, 10 * kMs},
    {"24C65", 8192, 8, 2, 1, 0xA0, 5 * kMs, 16, 64},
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
    : spec(s), mem(s.size, 0xFF), first(s.deviceBase + pins * 2 * s.blocks),
      heBlock(s.configBlocks > 0 ? s.configBlocks - 1 : 0) {}

void Eeprom24::SetSecurity(int start, int blocks) {
  if (!HasConfiguration()) return;
  secStart = start & 0x0F;
  secBlocks = blocks & 0x0F;
}

bool Eeprom24::Protected(int address) const {
  if (!HasConfiguration() || secBlocks == 0) return false;
  const int block = address / BlockSize();
  return block >= secStart && block < secStart + secBlocks;
}

void Eeprom24::SetHighEnduranceBlock(int block) {
  if (HasConfiguration()) heBlock = heStuck >= 0 ? heStuck : block & 0x0F;
}

void Eeprom24::StickHighEndurance(int block) {
  if (!HasConfiguration()) return;
  heStuck = block & 0x0F;
  heBlock = heStuck;
}

// The first byte after the address bytes of a configuration access is the command; a read command turns the
// transfer around at once, later bytes of a write are taken and ignored.
void Eeprom24::ConfigByte(std::uint8_t b) {
  if (configCommand >= 0) return;
  configCommand = b;
  switch (b & 0xC0) {
    case 0xC0:
      answer = {static_cast<std::uint8_t>(secStart), static_cast<std::uint8_t>(secBlocks)};
      TransmitAfterThisByte();
      break;
    case 0x40:
      answer = {static_cast<std::uint8_t>(heBlock)};
      TransmitAfterThisByte();
      break;
    default:
      break;  // the writes take effect at STOP
  }
}

bool Eeprom24::Select(std::uint8_t a, SimTime t) {
  if (Busy(t)) return false;  // inputs are disabled during the write cycle
  int dev = a & 0xFE;
  if (dev < first || dev >= first + 2 * spec.blocks) return false;
  blockSelected = (dev - first) >> 1;
  writing = !(a & 1);
  addressSeen = 0;
  config = false;
  configCommand = -1;
  answer.clear();
  return true;
}

bool Eeprom24::Receive(std::uint8_t b, SimTime) {
  if (config) {
    if (addressSeen < spec.addressBytes) addressSeen++;  // the low address byte is not used
    else ConfigByte(b);
    return true;
  }
  if (addressSeen < spec.addressBytes) {
    if (addressSeen == 0 && HasConfiguration() && (b & 0x80)) {
      config = true;
      configHigh = b;
      addressSeen++;
      return true;
    }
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
  // Only the low address bits count up while latching: the page (or the 24C65's cache line) rolls over onto
  // itself.
  const int span = spec.cache > 0 ? spec.cache : spec.page;
  int base = counter & ~(span - 1);
  counter = base | ((counter + 1) & (span - 1));
  return true;
}

void Eeprom24::Stick(int address, std::uint8_t value) {
  if (address < 0 || address >= spec.size) return;
  stuck[address] = value;
  mem[static_cast<size_t>(address)] = value;
}

std::uint8_t Eeprom24::Transmit(SimTime) {
  if (config) {
    if (answer.empty()) return 0xFF;
    std::uint8_t v = answer.front();
    answer.erase(answer.begin());
    return v;
  }
  auto s = stuck.find(counter);
  std::uint8_t v = s != stuck.end() ? s->second : mem[counter];
  counter = (counter + 1) % spec.size;
  return v;
}

void Eeprom24::Started(SimTime) {
  latched.clear();  // a write ended by a repeated START is not programmed, nor a configuration write
  config = false;
  configCommand = -1;
  answer.clear();
}

void Eeprom24::Stopped(SimTime t) {
  if (writing && config && configCommand >= 0 && !(configCommand & 0x40)) {
    const int block = (configHigh >> 1) & 0x0F;
    if (configCommand & 0x80) SetSecurity(block, configCommand & 0x0F);
    else SetHighEnduranceBlock(block);
    busyUntil = t + spec.writeNs;
    writeCycles++;
  }
  bool programmed = false;
  if (writing)
    for (const auto& [addr, value] : latched) {
      if (Protected(addr)) continue;  // acknowledged, but the block is write protected
      mem[addr] = stuck.count(addr) ? stuck[addr] : value;
      programmed = true;
    }
  if (programmed) {
    busyUntil = t + spec.writeNs;
    writeCycles++;
  }
  config = false;
  configCommand = -1;
  answer.clear();
  latched.clear();
  writing = false;
}

}  // namespace sim
