/*
 * Models the flash PICs on top of PicSerialChip. Command tells which kind of frame follows, Loaded
 * fills the program or data latch and notes which in lastLoad, and commands 8 and 24 start a timed
 * cycle that ends in Apply. Apply erases whole arrays or calls Store for one word, and both
 * respect the protection bits in config[7], except for the chip erase.
 */
#include "pic16model.h"

#include <algorithm>

namespace sim {

namespace {
constexpr SimTime kMs = 1000000;
// F84A: CP is bits 13..4 together; F62x: CP1:CP0 twice in 13..10, CPD bit 8, bit 9 unimplemented;
// F877: CP1:CP0 in 13:12 and 5:4, CPD bit 8, bit 10 unimplemented.
const Pic16Part kParts[] = {
    {"PIC16F84A", 1024, 64, 0x0560 | 0x02, 0x3FF0, 0, 0, 8 * kMs, 4 * kMs, 10 * kMs, 10 * kMs},
    {"PIC16F627", 1024, 128, 0x07A0 | 0x03, 0x3C00, 0x0100, 0x0200, 8 * kMs, 4 * kMs, 10 * kMs, 10 * kMs},
    {"PIC16F628", 2048, 128, 0x07C0 | 0x03, 0x3C00, 0x0100, 0x0200, 8 * kMs, 4 * kMs, 10 * kMs, 10 * kMs},
    {"PIC16F877", 8192, 256, 0x09A0 | 0x06, 0x3030, 0x0100, 0x0400, 8 * kMs, 4 * kMs, 10 * kMs, 10 * kMs},
};
constexpr unsigned kBlank = 0x3FFF;
constexpr unsigned kConfigSpace = 0x2000;
}  // namespace

const Pic16Part* FindPic16(const std::string& name) {
  for (const Pic16Part& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

Pic16Model::Pic16Model(const Pic16Part& p)
    : part(p), prog(p.progWords, kBlank), data(p.dataBytes, 0xFF), progWrites(p.progWords, 0),
      dataWrites(p.dataBytes, 0) {
  std::fill(std::begin(config), std::end(config), kBlank);
  config[6] = static_cast<std::uint16_t>(p.deviceId ? p.deviceId : kBlank);
  config[7] = static_cast<std::uint16_t>(kBlank);
}

// One cleared bit under the mask is enough to protect: with mask 0x3FF0, a configuration word of
// 0x3FEF already does.
bool Pic16Model::ProgramProtected() const { return (config[7] & part.cpMask) != part.cpMask; }
// A part whose cpdMask is 0 never has its data protected.
bool Pic16Model::DataProtected() const { return part.cpdMask && (config[7] & part.cpdMask) != part.cpdMask; }

void Pic16Model::Entered() {
  pc = 0;
  lastLoad = -1;
  bulkArmed = 0;
  setupSeen = 0;
  chipEraseArmed = false;
}

void Pic16Model::Increment() {
  // Each space wraps within itself: 0x3FFF goes to 0x2000 and 0x1FFF to 0. Incrementing therefore
  // never leaves configuration space; only a new entry does.
  if (pc >= kConfigSpace)
    pc = pc == 0x3FFF ? kConfigSpace : pc + 1;
  else
    pc = (pc + 1) & 0x1FFF;
}

PicSerialChip::Frame Pic16Model::Command(int c, SimTime t) {
  switch (c) {
    case 0:
    case 2:
    case 3:
      setupSeen = 0;
      return Frame::DataIn;
    case 4:
    case 5:
      setupSeen = 0;
      return Frame::DataOut;
    case 6:
      Increment();
      setupSeen = 0;
      bulkArmed = 0;
      return Frame::Command;
    case 9:
    case 11:
      if (lastLoad < 0) protocolViolations++;
      // The bulk erase stays armed through further loads until command 8 uses it or an increment
      // cancels it.
      bulkArmed = c;
      return Frame::Command;
    case 1:
      setupSeen = 1;
      return Frame::Command;
    case 7:
      // Commands 1 and 7 work as a pair, and a load, read or increment between them breaks it. A
      // second pair disarms again; the erase itself doesn't.
      if (setupSeen == 1) chipEraseArmed = !chipEraseArmed;
      else protocolViolations++;
      setupSeen = 0;
      return Frame::Command;
    case 8:
    case 24:
      setupSeen = 0;
      // Store works from these copies, so moving pc or loading another latch afterwards doesn't
      // redirect the cycle.
      cyclePc = pc;
      cycleLoad = lastLoad;
      // An armed chip erase outranks a bulk erase and needs no earlier load, but pc must stand on
      // 0x2007, seven increments after a Load Configuration.
      if (c == 8 && chipEraseArmed) {
        if (pc != 0x2007) {
          protocolViolations++;
          return Frame::Command;
        }
        StartCycle(t, part.chipEraseNs, Apply, CHIP_ERASE);
      } else if (c == 8 && bulkArmed) {
        StartCycle(t, part.bulkEraseNs, Apply, bulkArmed == 9 ? BULK_PROG : BULK_DATA);
        bulkArmed = 0;
      } else if (lastLoad < 0) {
        protocolViolations++;
      } else {
        StartCycle(t, c == 8 ? part.eraseProgramNs : part.programOnlyNs, Apply,
                   c == 8 ? ERASE_PROGRAM : PROGRAM_ONLY);
      }
      return Frame::Command;
    default:
      protocolViolations++;
      return Frame::Command;
  }
}

void Pic16Model::Loaded(int c, unsigned v, SimTime) {
  if (c == 0) {
    pc = kConfigSpace;
    progLatch = v;
    lastLoad = 2;  // a Load Configuration also fills the program latch
  } else if (c == 2) {
    progLatch = v;
    lastLoad = 2;
  } else {
    dataLatch = v & 0xFF;
    lastLoad = 3;
  }
}

unsigned Pic16Model::ReadValue(int c) {
  // Addresses repeat over the array: with 64 data bytes, pc 65 reads byte 1. Protected memory
  // reads as 0.
  if (c == 5) return DataProtected() ? 0 : data[pc % part.dataBytes];
  if (pc >= kConfigSpace) {
    if (pc <= 0x2007) return (pc == 0x2007 ? config[7] | part.unimplemented : config[pc - kConfigSpace]) & kBlank;
    return kBlank;
  }
  return ProgramProtected() ? 0 : prog[pc % part.progWords];
}

void Pic16Model::Store(bool andOld) {
  // The latch filled last picks the memory, so a data load writes data even while pc is in
  // configuration space.
  if (cycleLoad == 3) {
    if (DataProtected()) return;
    const unsigned a = cyclePc % part.dataBytes;
    // Without an erase, bits can only go from 1 to 0: 0xF0 programmed with 0x3C leaves 0x30.
    data[a] = static_cast<std::uint8_t>(andOld ? (data[a] & dataLatch) : dataLatch);
    dataWrites[a]++;
    return;
  }
  if (cyclePc >= kConfigSpace) {
    const unsigned i = cyclePc - kConfigSpace;
    if (i <= 3 || i == 7) {
      unsigned v = andOld ? (config[i] & progLatch) : progLatch;
      // Unimplemented bits are kept at 1 whatever was loaded.
      if (i == 7) v |= part.unimplemented;
      config[i] = static_cast<std::uint16_t>(v & kBlank);
    }
    return;  // device ID and reserved words take nothing
  }
  if (ProgramProtected()) return;
  const unsigned a = cyclePc % part.progWords;
  prog[a] = static_cast<std::uint16_t>(andOld ? (prog[a] & progLatch) : progLatch);
  progWrites[a]++;
}

void Pic16Model::Apply(PicSerialChip& chip, std::uintptr_t what) {
  auto& m = static_cast<Pic16Model&>(chip);
  switch (what) {
    case ERASE_PROGRAM: m.Store(false); break;
    case PROGRAM_ONLY: m.Store(true); break;
    case BULK_PROG:
      // The bulk erases leave the configuration words alone, so protection stays as it was.
      if (!m.ProgramProtected()) std::fill(m.prog.begin(), m.prog.end(), kBlank);
      break;
    case BULK_DATA:
      if (!m.DataProtected()) std::fill(m.data.begin(), m.data.end(), 0xFF);
      break;
    // No protection check here: memory is blanked first, and config[7] returning to all ones then
    // ends the protection. The device ID in config[6] survives.
    case CHIP_ERASE:
      std::fill(m.prog.begin(), m.prog.end(), kBlank);
      std::fill(m.data.begin(), m.data.end(), 0xFF);
      for (int i = 0; i < 8; i++)
        if (i != 6) m.config[i] = kBlank;
      break;
  }
}

}  // namespace sim
