/*
 * Models the EEPROM as a state machine fed with pin levels. Drive turns level changes into IDENT
 * and clock edges; these carry a transfer through address, data and end pulse until Execute
 * carries it out. A write only parks its value in pendingIndex and pendingValue: Settle resolves
 * it on the first Drive or DataIn at or after busyUntil, so the times passed in must not run
 * backwards.
 */
#include "imbuschip.h"

#include <cstddef>

namespace sim {

namespace {

const ImBusPart kParts[] = {
    {"MDA2062", 8, 128, 128, 14},
    {"NVM3060", 16, 0, 512, 526},
};

constexpr int kSetCell = 0x80, kRead = 0x81, kWrite = 0x83, kSecondary = 0x04;
constexpr unsigned kBusyBit = 0x02;

}  // namespace

const ImBusPart* FindImBusPart(const std::string& name) {
  for (const ImBusPart& p : kParts)
    if (name == p.name) return &p;
  return nullptr;
}

ImBusChip::ImBusChip(const ImBusPart& p)
    : part(p), cells(static_cast<std::size_t>(p.cells), 0xFFFF & ((1u << p.dataBits) - 1)),
      refusals(static_cast<std::size_t>(p.cells), 0) {}

// For the MDA2062, cell 130 gives index 2, while the status cell 14 gives -114 and so -1.
int ImBusChip::Index(int cell) const {
  const int i = cell - part.firstCell;
  return (i >= 0 && i < part.cells) ? i : -1;
}

void ImBusChip::Settle(SimTime t) {
  if (pendingIndex >= 0 && t >= busyUntil) {
    // With 2 refusals left, two steps only count down and the third stores; a negative count
    // matches neither branch, so the cell never takes.
    int& r = refusals[static_cast<std::size_t>(pendingIndex)];
    if (r == 0) cells[static_cast<std::size_t>(pendingIndex)] = pendingValue;
    else if (r > 0) r--;
    pendingIndex = -1;
  }
}

void ImBusChip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  data = dataOut;
  if (absent) return;
  Settle(t);
  // IDENT is handled before the clock: when both change in one call, its handlers judge clk by the
  // level before the change.
  if (control != ident) {
    ident = control;
    if (ident) IdentRose(t);
    else IdentFell(t);
  }
  if (clock != clk) {
    clk = clock;
    if (phase != Phase::Idle && lastEdge != 0 && t - lastEdge < minPhaseNs) counters.shortPhase++;
    lastEdge = t;
    if (clk) Rise();
    else Fall();
  }
}

bool ImBusChip::DataIn(SimTime t) {
  if (absent) return data;
  Settle(t);
  // The line is a wired-AND, so the chip's bit is visible only while the master releases DATA.
  return data && out;
}

void ImBusChip::IdentFell(SimTime) {
  if (phase == Phase::Data) {
    if (!clk) counters.identWhileLow++;
    phase = Phase::DataDone;
    out = true;
    return;
  }
  // Anything else starts an address word (at power-up the lines may move in any order; only complete
  // words count).
  phase = Phase::Address;
  addrBits = 0;
  address = 0;
}

void ImBusChip::IdentRose(SimTime t) {
  if (phase == Phase::DataDone) {
    if (!clk) counters.identWhileLow++;
    Execute(t);
    phase = Phase::Idle;
    return;
  }
  if (phase != Phase::Address || addrBits != 8) {
    phase = Phase::Idle;
    return;
  }
  if (!clk) counters.identWhileLow++;
  addressWords.push_back(address);
  const int base = secondary ? kSecondary : 0;
  if (address != kSetCell + base && address != kRead + base && address != kWrite + base) {
    phase = Phase::Ignored;  // another chip's transfer
    return;
  }
  // Reduced to the primary form, 0x87 becomes 0x83, so later code compares against one set of
  // words.
  address -= base;
  phase = Phase::Data;
  bits = 0;
  word = 0;
  if (address == kRead) {
    // The word is fixed here for the whole transfer; a step that ends midway doesn't change the
    // status being sent.
    if (pointer == part.statusCell) {
      word = (Busy(t) || stuckBusy) ? kBusyBit : 0;
    } else if (int i = Index(pointer); i >= 0) {
      if (Busy(t)) counters.busyAccess++;
      word = Busy(t) ? Mask() : cells[static_cast<std::size_t>(i)];
    }
  }
}

void ImBusChip::Rise() {
  if (phase == Phase::Address) {
    if (addrBits < 8) address |= (data ? 1 : 0) << addrBits;
    // Counting goes on past 8 so that IdentRose can reject an overlong address word.
    addrBits++;
  } else if (phase == Phase::Data) {
    if (address != kRead && bits < 16) word |= (data ? 1u : 0u) << bits;
    bits++;
  }
}

void ImBusChip::Fall() {
  // bits counts rising edges so far: the first fall sends bit 0, and after the last data bit the
  // line is released.
  if (phase == Phase::Data && address == kRead) out = bits >= part.dataBits || ((word >> bits) & 1);
}

void ImBusChip::Execute(SimTime t) {
  transfers++;
  if (bits != part.dataBits) {
    counters.width++;
    return;
  }
  log.push_back({address, word});
  if (address == kSetCell) {
    pointer = static_cast<int>(word);
  } else if (address == kWrite) {
    const int i = Index(pointer);
    if (i < 0) {
      counters.outOfRange++;
    } else if (Busy(t)) {
      counters.busyAccess++;
    } else {
      programSteps++;
      busyUntil = t + programNs;
      pendingIndex = i;
      pendingValue = static_cast<std::uint16_t>(word & Mask());
    }
  }
}

}  // namespace sim
