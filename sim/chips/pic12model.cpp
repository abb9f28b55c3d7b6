/*
 * Models the chip as a set of PicSerialChip overrides. Loaded fills latch, command 8 starts a
 * pulse, and command 14 measures it and programs the word at pc.
 */
#include "pic12model.h"

namespace sim {

namespace {
constexpr unsigned kBlank = 0xFFF;
}

Pic12Model::Pic12Model(unsigned words, std::uint16_t oscCal) : prog(words, kBlank), pulses(words, 0) {
  prog[words - 1] = oscCal;
}

void Pic12Model::Entered() {
  pc = 0xFFF;
  loaded = false;
  pulsing = false;
  series = 0;
}

std::uint16_t* Pic12Model::Cell() {
  if (pc == 0xFFF) return &config;
  return pc < prog.size() ? &prog[pc] : nullptr;
}

PicSerialChip::Frame Pic12Model::Command(int c, SimTime t) {
  switch (c) {
    case 2: return Frame::DataIn;
    case 4: return Frame::DataOut;
    case 6:
      if (pulsing) protocolViolations++;
      pc = (pc + 1) & 0xFFF;
      // Pulses given at one address must not count towards the next.
      series = 0;
      return Frame::Command;
    case 8:
      if (!loaded || pulsing) protocolViolations++;
      pulsing = true;
      pulseStart = t;
      return Frame::Command;
    case 14: {
      if (!pulsing) {
        protocolViolations++;
        return Frame::Command;
      }
      pulsing = false;
      // A pulse that is too short is no part of the series.
      if (t - pulseStart < minPulseNs) {
        timingViolations++;
        return Frame::Command;
      }
      std::uint16_t* cell = Cell();
      if (!cell) return Frame::Command;
      // Only the first pulse is checked, since later ones may find the word already programmed.
      if (series == 0 && *cell != kBlank) otpViolations++;
      series++;
      if (pc == 0xFFF) configPulses++;
      else pulses[pc]++;
      // With takeAfter at 3, two pulses change nothing and the third clears the bits that are 0 in
      // latch.
      if (takeAfter > 0 && series >= takeAfter) *cell = static_cast<std::uint16_t>(*cell & latch);
      return Frame::Command;
    }
    default:
      protocolViolations++;
      return Frame::Command;
  }
}

void Pic12Model::Loaded(int, unsigned v, SimTime) {
  latch = v & kBlank;
  loaded = true;
}

unsigned Pic12Model::ReadValue(int) {
  std::uint16_t* cell = Cell();
  return cell ? *cell : kBlank;
}

}  // namespace sim
