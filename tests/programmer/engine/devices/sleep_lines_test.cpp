// After an operation the chip is let go on every adapter: once the bus sleeps, the reset, select or
// programming-voltage pin of the chip is inactive, whatever the polarity, and whether or not the cable has
// a buffer enable that would take the line away by itself. The pin is read where the cable delivers it to
// the chip model.
#include <gtest/gtest.h>

#include <string>

#include "docfixture.h"
#include "eeptypes.h"
#include "linechips.h"

namespace {

// Passes the lines on to the chip and keeps the control level the chip's pin was last given.
struct PinTap : sim::AdapterLines {
  explicit PinTap(sim::AdapterLines& chip) : chip(chip) {}
  void Drive(bool clock, bool dataOut, bool c, sim::SimTime t) override {
    control = c;
    everActive = everActive || c;
    chip.Drive(clock, dataOut, c, t);
  }
  bool DataIn(sim::SimTime t) override { return chip.DataIn(t); }
  bool ClockIn(sim::SimTime t) override { return chip.ClockIn(t); }

  sim::AdapterLines& chip;
  bool control = false;     // true: reset held, chip selected, Vpp on
  bool everActive = false;  // the operation reached the chip at all
};

struct ChipRow {
  const char* part;    // as the rig names it
  const char* type;    // catalogue name
};
const ChipRow kChips[] = {
    {"ATmega128", "ATmega128"}, {"PIC16F84A", "PIC16F84A"}, {"93C46", "9346"}, {"X2444", "X2444"},
    {"25080", "25080"},
};

struct AdapterRow {
  HInterfaceType kind;
  unsigned char polarity;
  bool buffer;  // the AvrISP cable's buffer enable is modelled
};

std::vector<AdapterRow> Adapters() {
  std::vector<AdapterRow> rows;
  for (HInterfaceType kind : {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, VELTO_API, VELTO_IO}) {
    // The Velto cable model has no inverters: straight polarity only. (Its port also drops the break when
    // the tty is closed, so an inverting driver on its control line could not be let go by the adapter.)
    for (unsigned char pol : {0x00, 0x02, 0x0F}) {
      if (pol && IsSerialKind(kind)) continue;
      rows.push_back({kind, pol, false});
      if (kind == AVRISP_API || kind == AVRISP_IO) rows.push_back({kind, pol, true});
    }
  }
  return rows;
}

TEST(SleepLines, EveryAdapterAndPolarityLetsTheChipGo) {
  for (const AdapterRow& a : Adapters()) {
    for (const ChipRow& c : kChips) {
      SCOPED_TRACE(std::string(c.part) + " on " + TypeToInterfName(a.kind) + " polarity " +
                   std::to_string(a.polarity) + (a.buffer ? " with buffer" : " without buffer"));
      auto chip = sim::MakeLineChip(c.part, {});
      ASSERT_TRUE(chip);
      PinTap tap(*chip->model);
      AdapterDocRig d(a.kind, a.polarity, &tap,
                      AdapterSettings(a.kind, a.polarity, {"PowerUpDelay=10"}),
                      [&](SimRig& r) { r.cable.bufferEnable = a.buffer; });
      const long type = GetEEPTypeFromString(c.type);
      ASSERT_GT(type, 0) << c.type;
      d.doc->SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
      EXPECT_GT(d.doc->Read(ALL_TYPE), 0);
      EXPECT_TRUE(tap.everActive);
      EXPECT_FALSE(tap.control);
      EXPECT_EQ(d.rig.backend.OpenFds(), 0);
    }
  }
}

}  // namespace
