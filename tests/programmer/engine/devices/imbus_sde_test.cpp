// The SDE2506 and the IM-bus EEPROMs through the document, their buses and the parallel adapters, down to
// pin-level models; results are checked in the models' cells, and the IM bus's transfers at the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "docfixture.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "imbus.h"
#include "imbuschip.h"
#include "sde2506chip.h"
#include "sdebus.h"
#include "simrig.h"
#include "sxbus.h"

namespace {

std::string Key(const char* k, const std::string& v) { return std::string(k) + "=" + v; }

// One chip row of the catalogue with its model.
struct Chip {
  const char* name;
  int pri, sub;
  long size;
  const char* imPart;  // IM-bus model row, or null for the SDE2506
};
const Chip kChips[] = {{"SDE2506", 7, 1, 128, nullptr}, {"MDA2062", 12, 3, 128, "MDA2062"}, {"NVM3060", 12, 4, 512, "NVM3060"}};

// The adapters that carry these buses. The Velto cable on COM1 has no inverters to cancel an inverted
// polarity byte, so its rows run straight only.
const HInterfaceType kKinds[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, VELTO_API, VELTO_IO};

struct Rig {
  Rig(const Chip& c, HInterfaceType kind = AVRISP_API, unsigned char pol = 0, const std::vector<std::string>& extra = {})
      : chip(c), ini(AdapterSettings(kind, pol, {"IMBusSpeed=NORMAL", "SDEBusSpeed=NORMAL"}, extra)) {
    if (c.imPart) {
      im = std::make_unique<sim::ImBusChip>(*sim::FindImBusPart(c.imPart));
    } else {
      sde = std::make_unique<sim::Sde2506Chip>();
    }
    rig = std::make_unique<SimRig>(KindOf(kind), IsSerialKind(kind) ? nullptr : Model());
    if (IsSerialKind(kind)) rig->ConnectCom1(Model());
    // Inverters in the cable stand for an adapter whose drivers invert; the polarity byte cancels them.
    rig->cable.inverters = pol;
    rig->cable.bufferEnable = true;  // the AvrISP cable's buffer drives nothing between operations
    rig->clock.accessCostNs = 1000;  // polling loops take time, as on a real port
    app = std::make_unique<ProgressApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
    doc->SetEEProm(c.pri, c.sub);
  }
  sim::AdapterLines* Model() { return im ? static_cast<sim::AdapterLines*>(im.get()) : sde.get(); }
  IMBus& Im() { return *static_cast<IMBus*>(app->GetBusVectorPtr()[BUS_IMBUS]); }
  Sde2506Bus& Sde() { return *static_cast<Sde2506Bus*>(app->GetBusVectorPtr()[BUS_SDE2506]); }

  // The chip's cells as the image sees them: EEPROM cells in order, low byte.
  int Cell(long i) const { return im ? im->cells[static_cast<size_t>(i)] : sde->memory[static_cast<size_t>(i)]; }
  void SetCell(long i, int v) {
    if (im) im->cells[static_cast<size_t>(i)] = static_cast<std::uint16_t>(v);
    else sde->memory[static_cast<size_t>(i)] = static_cast<std::uint8_t>(v);
  }
  long Violations() const { return im ? im->counters.Total() : sde->counters.Total(); }
  void Absent() {
    if (im) im->absent = true;
    else sde->absent = true;
  }

  const Chip& chip;
  TempSettings ini;
  std::unique_ptr<sim::ImBusChip> im;
  std::unique_ptr<sim::Sde2506Chip> sde;
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<ProgressApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

unsigned char Pattern(long a, int seed) { return static_cast<unsigned char>((a * 7 + (a >> 7) * 13 + seed) & 0xFF); }

// An image whose cells differ in every half and whose 16-bit cells carry a high byte unlike the low one,
// so that bit order, cell numbering and data width errors all show.
void Preload(Rig& r, int seed) {
  for (long i = 0; i < r.chip.size; i++) {
    const int lo = Pattern(i, seed);
    r.SetCell(i, r.im && r.im->part.dataBits == 16 ? lo | ((lo ^ 0xC3) << 8) : lo);
  }
}

// ---- every chip through every adapter, straight and inverted ----

class ImSdeMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ImSdeMatrix, ReadWriteVerify) {
  const Chip& c = kChips[std::get<0>(GetParam())];
  const HInterfaceType kind = kKinds[std::get<1>(GetParam())];
  for (unsigned char pol : {0x00, 0x0F}) {
    if (pol && IsSerialKind(kind)) continue;
    SCOPED_TRACE(pol ? "inverted" : "straight");
    Rig r(c, kind, pol);
    ASSERT_EQ(r.doc->GetSize(), c.size);
    Preload(r, 1);

    EXPECT_EQ(r.doc->Read(ALL_TYPE), c.size);
    for (long i = 0; i < c.size; i++)
      ASSERT_EQ(r.doc->GetBufPtr()[i], r.Cell(i) & 0xFF) << "cell " << i;

    unsigned char* buf = r.doc->GetBufPtr();
    for (long i = 0; i < c.size; i++) buf[i] = Pattern(i, 2);
    EXPECT_EQ(r.doc->Write(ALL_TYPE), c.size);
    for (long i = 0; i < c.size; i++) ASSERT_EQ(r.Cell(i), buf[i]) << "cell " << i;  // high byte cleared too
    EXPECT_EQ(r.doc->Verify(ALL_TYPE), 1);
    r.SetCell(c.size / 2 + 1, r.Cell(c.size / 2 + 1) ^ 0x10);
    EXPECT_EQ(r.doc->Verify(ALL_TYPE), 0);
    EXPECT_EQ(r.doc->Erase(ALL_TYPE), -9);  // neither bus erases

    EXPECT_EQ(r.Violations(), 0);
    EXPECT_EQ(r.rig->backend.violations, 0);
    // Put to sleep: no transfer left open in the chip.
    if (r.im) EXPECT_FALSE(r.im->InTransfer());
    else EXPECT_TRUE(r.sde->Idle());
  }
}

// Every chip on every adapter but the SDE2506 on the Velto tty: opening a tty raises RTS and DTR and the port
// then clears them; with the break line off (CE low) the SDE2506 shifts that clock pulse in and the next CE rise
// ends it as a one-bit command. The adapter cannot avoid it (the driver raises the lines on every open).
std::vector<std::tuple<int, int>> ChipAdapterPairs() {
  std::vector<std::tuple<int, int>> pairs;
  for (int chip = 0; chip < 3; ++chip)
    for (int kind = 0; kind < int(std::size(kKinds)); ++kind)
      if (kChips[chip].imPart || kKinds[kind] != VELTO_API) pairs.emplace_back(chip, kind);
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(ChipsAndAdapters, ImSdeMatrix, ::testing::ValuesIn(ChipAdapterPairs()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                           return ParamName(kChips[std::get<0>(i.param)].name, kKinds[std::get<1>(i.param)]);
                         });

// ---- the bus set-up the device gives each chip, and the transfers at the wire ----

TEST(ImBus, DeviceSetsTheBusUpForTheChipOfItsSize) {
  struct Row {
    int chip;
    int bits, status, firstCell;
  } rows[] = {{1, 8, 14, 128}, {2, 16, 526, 0}};
  for (const Row& row : rows) {
    Rig r(kChips[row.chip], DT006_IO);
    r.Im().UseSecondaryAddress(true);
    r.doc->GetBufPtr()[0] = 0x3C;
    EXPECT_EQ(r.doc->Write(ALL_TYPE), kChips[row.chip].size);
    EXPECT_EQ(r.Im().GetDataBits(), row.bits);
    EXPECT_EQ(r.Im().GetStatusLocation(), row.status);
    EXPECT_FALSE(r.Im().GetSecondaryAddress());
    // The first cell's write, exactly: pointer, erase to all ones, the value, read back.
    using T = sim::ImBusChip::Transfer;
    const unsigned ones = row.bits == 8 ? 0xFF : 0xFFFF;
    const std::vector<T> want = {{0x80, static_cast<unsigned>(row.firstCell)}, {0x83, ones}, {0x83, 0x3C},
                                 {0x80, static_cast<unsigned>(row.firstCell)}, {0x81, 0x3C}};
    ASSERT_GE(r.im->log.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), r.im->log.begin()));
  }
}

TEST(ImBus, WriteDelayZeroPollsTheStatusCellAndSetsTheCellAgain) {
  Rig r(kChips[1], AVRISP_IO, 0, {"MDAWriteDelay=0"});
  r.doc->GetBufPtr()[0] = 0x77;
  r.doc->SetNoOfBank(1);  // one cell is enough to see the sequence
  EXPECT_EQ(r.doc->Write(ALL_TYPE), 1);
  EXPECT_EQ(r.Im().GetProgDelay(), 0);
  EXPECT_EQ(r.im->cells[0], 0x77);
  // pointer 128, erase, then status polls (pointer 14, read) until bit 1 clears, pointer 128 again, value,
  // polls, read back.
  const auto& log = r.im->log;
  using T = sim::ImBusChip::Transfer;
  ASSERT_GE(log.size(), 8u);
  EXPECT_EQ(log[0], (T{0x80, 128}));
  EXPECT_EQ(log[1], (T{0x83, 0xFF}));
  size_t i = 2;
  int busyPolls = 0;
  while (i + 1 < log.size() && log[i] == (T{0x80, 14})) {
    EXPECT_EQ(log[i + 1].address, 0x81);
    busyPolls += (log[i + 1].word & 2) != 0;
    i += 2;
  }
  EXPECT_GT(busyPolls, 0);
  ASSERT_LT(i + 1, log.size());
  EXPECT_EQ(log[i], (T{0x80, 128}));
  EXPECT_EQ(log[i + 1], (T{0x83, 0x77}));
  EXPECT_EQ(log.back(), (T{0x81, 0x77}));
  EXPECT_EQ(r.im->counters.Total(), 0);
  // The delay setting is kept in the settings file.
  std::ifstream f(r.ini.Path());
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_NE(s.str().find("MDAWriteDelay=0"), std::string::npos);
}

TEST(ImBus, SecondaryAddressWordsAndDataModeRules) {
  Rig r(kChips[2], AVRISP_API);
  r.im->secondary = true;
  r.im->cells[5] = 0x1234;
  IMBus& bus = r.Im();
  EXPECT_EQ(bus.SetDataMode(12), 12);
  EXPECT_EQ(bus.GetDataBits(), 16);
  EXPECT_EQ(bus.SetStatusLocation(-1), -1);
  EXPECT_EQ(bus.GetStatusLocation(), 526);
  bus.SetDataMode(8);
  EXPECT_EQ(bus.GetDataBits(), 8);
  bus.SetDataMode(16);
  bus.UseSecondaryAddress(true);
  bus.SetProgDelay(20);
  ASSERT_EQ(r.app->OpenBus(&bus), 0);
  unsigned char one = 0;
  EXPECT_EQ(bus.Read(5, &one, 1), 1);
  EXPECT_EQ(one, 0x34);
  unsigned char v = 0x99;
  EXPECT_EQ(bus.Write(6, &v, 1), 1);
  r.app->SleepBus();
  EXPECT_EQ(r.im->cells[6], 0x99);
  const std::vector<int> want = {0x84, 0x85, 0x84, 0x87, 0x87, 0x84, 0x85};
  EXPECT_EQ(r.im->addressWords, want);
  EXPECT_EQ(bus.Write(0, &v, 0), 0);
}

// The tenth attempt still counts; after ten the cell is reported.
TEST(ImBus, ACellThatTakesAtTheTenthAttemptCountsAndOneThatNeverTakesIsMinus21) {
  for (int refusals : {19, 20, -1}) {
    SCOPED_TRACE(refusals);
    Rig r(kChips[1]);
    r.im->refusals[3] = refusals;  // each attempt is two programming steps
    unsigned char* buf = r.doc->GetBufPtr();
    for (long i = 0; i < 128; i++) buf[i] = Pattern(i, 4);
    const long steps0 = r.im->programSteps;
    const int result = r.doc->Write(ALL_TYPE);
    if (refusals == 19) {
      EXPECT_EQ(result, 128);
      EXPECT_EQ(r.im->cells[3], buf[3]);
      EXPECT_EQ(r.app->GetProgress(), 100);
    } else {
      EXPECT_EQ(result, -21);
      EXPECT_LT(r.app->GetProgress(), 100);  // returned at once, without the closing progress
      EXPECT_EQ(r.im->programSteps - steps0, 3 * 2 + 10 * 2);  // cells 0..2, then ten attempts
      EXPECT_EQ(r.im->cells[4], 0xFF);                         // nothing written past it
    }
  }
}

// ---- failures ----

TEST(ImSdeFailures, NoChip) {
  for (const Chip& c : kChips) {
    for (const char* delay : {"30", "0"}) {
      SCOPED_TRACE(std::string(c.name) + " delay " + delay);
      Rig r(c, DT006_API, 0, {Key("MDAWriteDelay", delay), Key("NVMWriteDelay", delay)});
      r.Absent();
      // Nothing tells a missing chip on a read: the pulled-up line reads all ones.
      std::memset(r.doc->GetBufPtr(), 0, static_cast<size_t>(c.size));
      EXPECT_EQ(r.doc->Read(ALL_TYPE), c.size);
      EXPECT_EQ(r.doc->GetBufPtr()[0], 0xFF);
      for (long i = 0; i < c.size; i++) r.doc->GetBufPtr()[i] = Pattern(i, 5);
      const int w = r.doc->Write(ALL_TYPE);
      if (!c.imPart) {
        EXPECT_EQ(w, c.size);  // the SDE2506 bus has no error of its own
        EXPECT_EQ(r.doc->Verify(ALL_TYPE), 0);
      } else {
        // Polling: the status cell reads busy; a fixed delay: the cell never reads back.
        EXPECT_EQ(w, std::string(delay) == "0" ? -10 : -21);
      }
    }
  }
}

TEST(ImSdeFailures, StatusStuckBusyGivesMinus10AfterItsPolls) {
  Rig r(kChips[2], AVRISP_IO, 0, {"NVMWriteDelay=0"});
  r.im->stuckBusy = true;
  const sim::SimTime t0 = r.rig->clock.Now();
  EXPECT_EQ(r.doc->Write(ALL_TYPE), -10);
  EXPECT_EQ(r.im->programSteps, 1);  // the first erase, then nothing more
  // 5000 status reads of 8 + 16 + 8 + 16 bits, two phases of the 5 us NORMAL delay each.
  EXPECT_GE(r.rig->clock.Now() - t0, 5000ull * 48 * 2 * 5 * 1000);
  size_t statusReads = 0;
  for (const auto& t : r.im->log) statusReads += t.address == 0x80 && t.word == 526;
  EXPECT_EQ(statusReads, 5000u);
}

// The abort flag is raised when the progress shown reaches 50 %. A read checks every fourth cell and
// shows 50 at cell 64, so it stops at the next check, cell 68. The IM-bus write checks every cell, shows
// 50 at cell 64 and stops at cell 65, which it wrote but does not count. The SDE2506 write checks odd
// cells only; after 49 (cell 63) it next shows 55 (cell 71) and stops at cell 73, written but not
// counted. The devices report the short transfer as -26.
TEST(ImSdeFailures, AbortAtHalfWayGivesTheExactCountAndMinus26) {
  for (int chip : {0, 1}) {
    const Chip& c = kChips[chip];
    SCOPED_TRACE(c.name);
    Rig r(c, AVRISP_API);
    Preload(r, 6);
    r.app->onProgress = [](ProgressApp& a, int p) {
      if (p >= 50) a.SetAbortFlag();
    };
    BusIO* bus = c.imPart ? static_cast<BusIO*>(&r.Im()) : &r.Sde();
    if (c.imPart) {
      r.Im().SetDataMode(8);
      r.Im().SetStatusLocation(14);
    }
    const int first = c.imPart ? 128 : 0;
    std::vector<unsigned char> buf(128);
    ASSERT_EQ(r.app->OpenBus(bus), 0);
    EXPECT_EQ(bus->Read(first, buf.data(), 128), 68);
    r.app->SleepBus();
    for (long i = 0; i < 128; i++) buf[static_cast<size_t>(i)] = Pattern(i, 7);
    ASSERT_EQ(r.app->OpenBus(bus), 0);
    const int stop = c.imPart ? 65 : 73;
    EXPECT_EQ(bus->Write(first, buf.data(), 128), stop);
    r.app->SleepBus();
    for (long i = 0; i <= stop; i++) ASSERT_EQ(r.Cell(i), buf[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(r.Cell(stop + 1), Pattern(stop + 1, 6));

    EXPECT_EQ(r.doc->Read(ALL_TYPE), -26);
    EXPECT_EQ(r.doc->Write(ALL_TYPE), -26);
    EXPECT_EQ(r.Violations(), 0);
  }
}

// An image larger than the cell number carries would wrap onto the chip's first cells (on the MDA2062
// its status cell): refused before anything is sent.
TEST(ImSdeFailures, ASizeBeyondTheAddressFieldIsRefused) {
  struct Row {
    int chip;
    int banks;
  } rows[] = {{0, 256}, {1, 200}};
  for (const Row& row : rows) {
    Rig r(kChips[row.chip]);
    r.doc->SetNoOfBank(row.banks);
    EXPECT_EQ(r.doc->Write(ALL_TYPE), -2);
    EXPECT_EQ(r.doc->Read(ALL_TYPE), -2);
    EXPECT_EQ(r.doc->Verify(ALL_TYPE), -2);
    if (r.im) EXPECT_TRUE(r.im->log.empty());
    else EXPECT_EQ(r.sde->reads + r.sde->erases, 0);
  }
}

TEST(ImSde, DataTypeOnlyMovesNothing) {
  for (const Chip& c : kChips) {
    Rig r(c);
    EXPECT_EQ(r.doc->Read(DATA_TYPE), c.size);
    EXPECT_EQ(r.doc->Write(DATA_TYPE), c.size);
    EXPECT_EQ(r.doc->Verify(DATA_TYPE), 1);
    if (r.im) EXPECT_TRUE(r.im->log.empty());
    else EXPECT_EQ(r.sde->reads + r.sde->erases, 0);
  }
}

// The EasyI2C adapter has no control line: neither bus opens on it, and the chip sees nothing.
TEST(ImSdeFailures, EasyI2cAdapterRefusesBothBuses) {
  for (HInterfaceType kind : {EASYI2C_API, EASYI2C_IO}) {
    for (const Chip& c : kChips) {
      SCOPED_TRACE(std::string(c.name) + " on " + TypeToInterfName(kind));
      Rig r(c, kind);
      Preload(r, 8);
      EXPECT_EQ(r.doc->Read(ALL_TYPE), -9);
      EXPECT_EQ(r.doc->Write(ALL_TYPE), -9);
      EXPECT_EQ(r.doc->Verify(ALL_TYPE), -9);
      if (r.im) EXPECT_TRUE(r.im->log.empty() && r.im->addressWords.empty());
      else EXPECT_EQ(r.sde->reads + r.sde->erases + r.sde->writes, 0);
      EXPECT_EQ(r.Cell(0) & 0xFF, Pattern(0, 8));
    }
  }
}

// ---- timing ----

// At NORMAL speed every clock phase lasts at least the bus's bit delay.
TEST(ImSde, NormalSpeedKeepsTheBitDelays) {
  {
    Rig r(kChips[2], DT006_IO);
    const sim::SimTime t0 = r.rig->clock.Now();
    EXPECT_EQ(r.doc->Read(ALL_TYPE), 512);
    // Per cell 8 + 16 + 8 + 16 bits of two 5 us phases.
    EXPECT_GE(r.rig->clock.Now() - t0, 512ull * 48 * 2 * 5 * 1000);
    EXPECT_EQ(r.im->counters.shortPhase, 0);
  }
  {
    Rig r(kChips[0], DT006_IO);
    const sim::SimTime t0 = r.rig->clock.Now();
    EXPECT_EQ(r.doc->Write(ALL_TYPE), 128);
    // Two 15 ms phases per cell.
    EXPECT_GE(r.rig->clock.Now() - t0, 128ull * 30 * 1000000);
    EXPECT_EQ(r.sde->writes, 128);
    EXPECT_EQ(r.sde->counters.Total(), 0);
  }
}

// ---- the SX placeholder moves nothing ----

TEST(SxBus, ReadsZerosAndWaitsPerWord) {
  TempSettings ini({"InterfaceType=AvrISP-API"});
  ProgressApp app;
  SxBus* sx = static_cast<SxBus*>(app.GetBusVectorPtr()[BUS_SX]);
  ASSERT_NE(sx, nullptr);
  sim::SimClock clock;
  WaitClock* old = Wait::SetClock(&clock);
  unsigned char buf[8];
  std::memset(buf, 0xA5, sizeof buf);
  EXPECT_EQ(sx->Read(0, buf, 8), 8);
  EXPECT_TRUE(std::all_of(buf, buf + 8, [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(sx->Write(0, buf, 8), 4);
  EXPECT_GE(clock.Now(), 40ull * 1000000);
  EXPECT_EQ(sx->Reset(), 0);
  EXPECT_EQ(sx->Erase(), -9);
  EXPECT_EQ(sx->GetDelay(), 5);
  Wait::SetClock(old);
}

}  // namespace
