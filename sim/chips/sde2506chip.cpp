/*
 * Models the EEPROM as a state machine stepped by CE edges and falling clock edges. With CE low,
 * Fall shifts bits into the frame; CeRose decodes them and arms a read or an erase. With CE high,
 * Fall puts out read bits or starts a phase, and CeFell ends that phase and changes the cell. A
 * full write therefore passes through erase and write phases under two separate CE pulses.
 */
#include "sde2506chip.h"

#include <cstddef>

namespace sim {

Sde2506Chip::Sde2506Chip() : memory(128, 0xFF), neverTakes(128, false) {}

void Sde2506Chip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  data = dataOut;
  if (absent) return;
  // CE is handled before the clock, so an edge in the same call is judged under the new CE level.
  if (control != ce) {
    ce = control;
    if (ce) CeRose();
    else CeFell(t);
  }
  if (clock != clk) {
    clk = clock;
    if (lastEdge != 0 && t - lastEdge < minPhaseNs) counters.shortPhase++;
    lastEdge = t;
    if (!clk) Fall(t);
  }
}

// The line is a wired AND: the programmer has to release it (data high) to see the chip's bit.
bool Sde2506Chip::DataIn(SimTime) { return data && (out || absent); }

void Sde2506Chip::CeRose() {
  const int n = frameBits;
  frameBits = 0;
  if (state == State::Erased && n == 0) {
    state = State::WriteArmed;
    return;
  }
  if (state == State::Erased) counters.abandoned++;
  state = State::Idle;
  if (n == 0) return;  // no command (power-up, or CE raised again)
  // The command is what the 16-stage shift register holds: the command bit last in, the address before
  // it, the data byte before that. Bits shifted in earlier have fallen out.
  const bool write = (frame >> 15) & 1;
  // Bits enter at bit 15 and move down, so 0x85A5 means write, cell 5, value 0xA5.
  cell = static_cast<int>((frame >> 8) & 0x7F);
  if (n < (write ? 16 : 8)) {
    counters.badCommand++;
  } else if (write) {
    value = static_cast<int>(frame & 0xFF);
    state = State::EraseArmed;
  } else {
    state = State::ReadArmed;
  }
}

void Sde2506Chip::CeFell(SimTime t) {
  out = true;
  frameBits = 0;
  // Measured from the falling clock edge that opened the phase, not from CE rising.
  const bool longEnough = t - phaseStart >= phaseNs;
  switch (state) {
    case State::Erasing:
      if (!longEnough) {
        counters.shortProgram++;
        state = State::Idle;
        return;
      }
      if (!neverTakes[static_cast<std::size_t>(cell)]) memory[static_cast<std::size_t>(cell)] = 0xFF;
      erases++;
      state = State::Erased;
      return;
    case State::Writing:
      if (!longEnough) {
        counters.shortProgram++;
      } else {
        // The erase phase left the cell at 0xFF, so the AND yields the value itself.
        if (!neverTakes[static_cast<std::size_t>(cell)]) memory[static_cast<std::size_t>(cell)] &= static_cast<std::uint8_t>(value);
        writes++;
      }
      state = State::Idle;
      return;
    case State::EraseArmed:
    case State::WriteArmed:
      counters.badPulse++;  // a phase that never started
      state = State::Idle;
      return;
    default:
      state = State::Idle;
  }
}

void Sde2506Chip::Fall(SimTime t) {
  if (!ce) {
    // The bit is still shifted in below, as the first of the new command.
    if (state == State::Erased) {
      counters.abandoned++;  // a new command before the write phase: the cell stays erased
      state = State::Idle;
    }
    frame = (frame >> 1) | (data ? 0x8000u : 0u);
    frameBits++;
    return;
  }
  switch (state) {
    case State::ReadArmed:
      reads++;
      state = State::Reading;
      outIndex = 0;
      out = memory[static_cast<std::size_t>(cell)] & 1;
      return;
    case State::Reading:
      outIndex++;
      // Cell value 0x05 comes out as 1, 0, 1 and five zeros; further clocks read 1.
      out = outIndex >= 8 || ((memory[static_cast<std::size_t>(cell)] >> outIndex) & 1);
      return;
    case State::EraseArmed:
      if (!data) {
        counters.badPulse++;
        state = State::Idle;
        return;
      }
      state = State::Erasing;
      phaseStart = t;
      return;
    case State::WriteArmed:
      if (data) {
        counters.badPulse++;
        state = State::Idle;
        return;
      }
      state = State::Writing;
      phaseStart = t;
      return;
    case State::Erasing:
    case State::Writing:
      counters.clockDuringPhase++;
      return;
    default:
      return;
  }
}

}  // namespace sim
