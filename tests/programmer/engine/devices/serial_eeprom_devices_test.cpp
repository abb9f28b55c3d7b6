// The document reads, writes, verifies and erases 93Cxx, X2444/S2430 and 25xxx chips through the parallel
// adapters, with straight and inverted polarity; results are checked in the simulated chips' arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "docfixture.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "microwire93c.h"
#include "simrig.h"
#include "spieeprom25.h"
#include "x2444chip.h"

namespace {

// A chip model behind the cable: its pins, the array the programmer's buffer must match, its fault counters.
struct Chip {
  std::unique_ptr<sim::AdapterLines> lines;
  std::vector<std::uint8_t>* mem = nullptr;
  std::function<long()> faults;  // protocol and timing violations, instructions sent while busy
  sim::Microwire93c* mw = nullptr;
  sim::X2444Chip* x = nullptr;
  sim::SpiEeprom25* spi = nullptr;
};

Chip Microwire(const char* part, int org) {
  Chip c;
  auto m = std::make_unique<sim::Microwire93c>(*sim::FindMicrowire93c(part), org);
  m->writeTimeNs = 100000;  // a fast part keeps the many-word writes quick; the polling is the same
  c.mw = m.get();
  c.mem = &m->Memory();
  c.faults = [p = m.get()] { return p->protocolViolations + p->timingViolations + p->busyCommands; };
  c.lines = std::move(m);
  return c;
}

Chip Novram(int org) {
  Chip c;
  auto m = std::make_unique<sim::X2444Chip>(org);
  c.x = m.get();
  c.mem = &m->Eeprom();
  c.faults = [p = m.get()] { return p->protocolViolations + p->timingViolations + p->busyCommands; };
  c.lines = std::move(m);
  return c;
}

Chip Spi(const char* part) {
  Chip c;
  auto m = std::make_unique<sim::SpiEeprom25>(*sim::FindSpiEeprom25(part));
  m->writeTimeNs = 1000000;
  m->SetStatusBits(0x8C);  // left protected by a previous owner: the write clears it
  c.spi = m.get();
  c.mem = &m->Memory();
  c.faults = [p = m.get()] { return p->protocolViolations + p->timingViolations + p->busyCommands; };
  c.lines = std::move(m);
  return c;
}

// Floating data-in: no chip at the end of the cable.
struct NoChip : sim::AdapterLines {
  bool control = false;
  void Drive(bool, bool, bool c, sim::SimTime) override { control = c; }
  bool DataIn(sim::SimTime) override { return true; }
  bool ClockIn(sim::SimTime) override { return true; }
};

struct DocRig : AdapterDocRig {
  DocRig(HInterfaceType kind, unsigned char polarity, sim::AdapterLines* chip,
         const std::vector<std::string>& extra = {})
      : AdapterDocRig(kind, polarity, chip,
                      AdapterSettings(kind, polarity, {"MicroWireBusSpeed=NORMAL", "SPIBusSpeed=NORMAL"}, extra),
                      [](SimRig& r) { r.clock.accessCostNs = 1000; }) {}  // a port access takes about 1 us on a PC
};

// Differs between the bytes of a word, between neighbouring words and between the halves of every part.
unsigned char Pattern(long a, int seed) { return static_cast<unsigned char>((a * 7 + (a >> 8) * 13 + seed) & 0xFF); }

void Fill(unsigned char* p, long n, int seed) {
  for (long i = 0; i < n; i++) p[i] = Pattern(i, seed);
}

struct ChipCase {
  const char* name;
  int pri, sub;
  long size;
  std::function<Chip()> make;
  int eraseResult;  // 1 for the 93Cxx erase-all, -9 where the family has none
};

const std::vector<ChipCase>& Chips() {
  static const std::vector<ChipCase> cases = {
      {"9306", 4, 1, 32, [] { return Microwire("93C06", 16); }, 1},
      {"9346", 4, 4, 128, [] { return Microwire("93C46", 16); }, 1},
      {"9356", 4, 8, 256, [] { return Microwire("93C56", 16); }, 1},
      {"9357", 4, 9, 256, [] { return Microwire("93C57", 16); }, 1},
      {"9366", 4, 16, 512, [] { return Microwire("93C66", 16); }, 1},
      {"9376", 4, 32, 1024, [] { return Microwire("93C76", 16); }, 1},
      {"9386", 4, 64, 2048, [] { return Microwire("93C86", 16); }, 1},
      {"9306x8", 13, 1, 32, [] { return Microwire("93C06", 8); }, 1},
      {"9346x8", 13, 4, 128, [] { return Microwire("93C46", 8); }, 1},
      {"9356x8", 13, 8, 256, [] { return Microwire("93C56", 8); }, 1},
      {"9357x8", 13, 9, 256, [] { return Microwire("93C57", 8); }, 1},
      {"9366x8", 13, 16, 512, [] { return Microwire("93C66", 8); }, 1},
      {"9376x8", 13, 32, 1024, [] { return Microwire("93C76", 8); }, 1},
      {"9386x8", 13, 64, 2048, [] { return Microwire("93C86", 8); }, 1},
      {"X2444", 16, 2, 32, [] { return Novram(16); }, -9},
      {"X2445", 16, 3, 32, [] { return Novram(16); }, -9},
      {"S2430", 16, 1, 8, [] { return Novram(8); }, -9},
      {"25010", 6, 1, 128, [] { return Spi("25010"); }, -9},
      {"25020", 6, 2, 256, [] { return Spi("25020"); }, -9},
      {"25040", 6, 4, 512, [] { return Spi("25040"); }, -9},
      {"25080", 9, 4, 1024, [] { return Spi("25080"); }, -9},
      {"25160", 9, 8, 2048, [] { return Spi("25160"); }, -9},
      {"25320", 9, 16, 4096, [] { return Spi("25320"); }, -9},
      {"25640", 9, 32, 8192, [] { return Spi("25640"); }, -9},
      {"25128", 9, 64, 16384, [] { return Spi("25128"); }, -9},
      {"25256", 9, 128, 32768, [] { return Spi("25256"); }, -9},
  };
  return cases;
}

// The adapters these buses run on. The Velto cable on COM1 has no inverters to cancel an inverted polarity
// byte, so its rows run straight only.
const HInterfaceType kAdapters[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, VELTO_API, VELTO_IO};

class SerialEepromMatrix : public ::testing::TestWithParam<std::tuple<int, HInterfaceType>> {};

TEST_P(SerialEepromMatrix, ReadWriteVerifyErase) {
  const ChipCase& c = Chips()[static_cast<size_t>(std::get<0>(GetParam()))];
  const HInterfaceType kind = std::get<1>(GetParam());
  for (unsigned char pol : {0x00, 0x0F}) {
    if (pol && IsSerialKind(kind)) continue;
    SCOPED_TRACE(std::string(c.name) + " on " + TypeToInterfName(kind) + (pol ? " inverted" : ""));
    Chip chip = c.make();
    DocRig d(kind, pol, chip.lines.get());
    d.doc->SetEEProm(c.pri, c.sub);
    ASSERT_EQ(d.doc->GetSize(), c.size);
    auto& mem = *chip.mem;
    for (long i = 0; i < c.size; i++) mem[static_cast<size_t>(i)] = Pattern(i, 1);
    if (chip.x) chip.x->Ram().assign(chip.x->Ram().size(), 0);  // reads must recall the EEPROM first

    EXPECT_EQ(d.doc->Read(ALL_TYPE), c.size);
    EXPECT_EQ(std::memcmp(d.doc->GetBufPtr(), mem.data(), static_cast<size_t>(c.size)), 0);

    Fill(d.doc->GetBufPtr(), c.size, 2);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), c.size);
    EXPECT_EQ(std::memcmp(d.doc->GetBufPtr(), mem.data(), static_cast<size_t>(c.size)), 0);
    EXPECT_EQ(chip.faults(), 0);
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
    mem[static_cast<size_t>(c.size / 2 + 1)] ^= 0x10;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);

    EXPECT_EQ(d.doc->Erase(ALL_TYPE), c.eraseResult);
    if (c.eraseResult == 1) {
      EXPECT_TRUE(std::all_of(mem.begin(), mem.end(), [](std::uint8_t b) { return b == 0xFF; }));
    }
    EXPECT_EQ(chip.faults(), 0);

    EXPECT_EQ(d.rig.backend.violations, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, SerialEepromMatrix,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Chips().size())),
                                            ::testing::ValuesIn(kAdapters)),
                         [](const ::testing::TestParamInfo<std::tuple<int, HInterfaceType>>& i) {
                           return ParamName(Chips()[static_cast<size_t>(std::get<0>(i.param))].name,
                                            std::get<1>(i.param));
                         });


TEST(SerialEepromDevices, EasyI2cHasNoChipSelectAndRefusesTheseBuses) {
  for (HInterfaceType kind : {EASYI2C_API, EASYI2C_IO}) {
    Chip chip = Microwire("93C46", 16);
    DocRig d(kind, 0, chip.lines.get());
    BusIO** table = d.app->GetBusVectorPtr();
    for (int entry : {BUS_AT93C, BUS_AT250, BUS_AT250BIG, BUS_X2444, BUS_S2430})
      EXPECT_EQ(d.app->OpenBus(table[entry]), -9) << entry;
    d.doc->SetEEProm(4, 4);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -9);
    EXPECT_EQ(d.rig.backend.OpenFds(), 0);  // the port was never opened
    EXPECT_EQ(d.app->OpenBus(table[BUS_I2C]), 0);
    d.app->SleepBus();
  }
}

// After an operation the chip is deselected: 93Cxx and X2444 CS low, 25xxx /CS high (control inactive), with
// straight and inverting drivers (the cable here models no buffer enable that would deselect by itself).
TEST(SerialEepromDevices, SleepBusReleasesChipSelect) {
  struct Row { HInterfaceType kind; unsigned char pol; };
  for (Row row : {Row{AVRISP_API, 0}, Row{AVRISP_IO, 0}, Row{AVRISP_API, 0x0F}, Row{AVRISP_IO, 0x02},
                  Row{DT006_API, 0}, Row{DT006_IO, 0x0F}}) {
    for (int pick : {0, 1, 2}) {
      Chip chip = pick == 0 ? Microwire("93C46", 16) : pick == 1 ? Novram(16) : Spi("25080");
      DocRig d(row.kind, row.pol, chip.lines.get());
      if (pick == 0) d.doc->SetEEProm(4, 4);
      if (pick == 1) d.doc->SetEEProm(16, 2);
      if (pick == 2) d.doc->SetEEProm(9, 4);
      EXPECT_GT(d.doc->Write(ALL_TYPE), 0);
      EXPECT_FALSE(d.rig.cable.control) << TypeToInterfName(row.kind) << " " << pick;
      if (chip.spi) {
        EXPECT_FALSE(chip.spi->Selected());
      }
      EXPECT_EQ(d.rig.backend.OpenFds(), 0);
    }
  }
}

TEST(SerialEepromDevices, NoChipAtTheCable) {
  // Reads show the floating line; the 93Cxx and X2444 writes cannot tell (a 93Cxx that is never busy is
  // taken as written), verify can; the 25xxx status reads as always busy.
  struct Row { int pri, sub; int writeResult; };
  for (Row row : {Row{4, 4, 128}, Row{13, 64, 2048}, Row{16, 2, 32}, Row{6, 4, 0}, Row{9, 128, 0}}) {
    NoChip none;
    DocRig d(AVRISP_IO, 0, &none);
    d.doc->SetEEProm(row.pri, row.sub);
    const long size = d.doc->GetSize();
    EXPECT_EQ(d.doc->Read(ALL_TYPE), size);
    EXPECT_TRUE(std::all_of(d.doc->GetBufPtr(), d.doc->GetBufPtr() + size, [](unsigned char b) { return b == 0xFF; }));
    Fill(d.doc->GetBufPtr(), size, 3);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), row.writeResult) << row.pri << "/" << row.sub;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);
  }
}

TEST(SerialEepromDevices, StatusStuckBusy) {
  {
    Chip chip = Microwire("93C46", 16);
    chip.mw->stuckBusy = true;
    DocRig d(DT006_API, 0, chip.lines.get());
    d.doc->SetEEProm(4, 4);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), 0);
    EXPECT_EQ(chip.mw->writeCycles, 1);  // the first word, then no more
    EXPECT_EQ(d.doc->Erase(ALL_TYPE), -10);
  }
  for (const char* part : {"25040", "25256"}) {
    Chip chip = Spi(part);
    chip.spi->stuckBusy = true;
    DocRig d(AVRISP_API, 0, chip.lines.get());
    d.doc->SetEEProm(part[3] == '4' ? 6 : 9, part[3] == '4' ? 4 : 128);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), 0) << part;
    const auto& ins = chip.spi->instructions;
    EXPECT_EQ(std::count(ins.begin(), ins.end(), "05"), 5000) << part;
    EXPECT_EQ(chip.spi->writeCycles, 1);  // the status write only
  }
}

// Datasheet write times fit the polls: 93Cxx words of 5 ms, and of 10 ms (the slowest parts) once every
// poll costs the port access a PC takes; a 25080 page of 5 ms.
TEST(SerialEepromDevices, DatasheetWriteTimesFitThePolling) {
  for (sim::SimTime ms : {5, 10}) {
    Chip mw = Microwire("93C46", 16);
    mw.mw->writeTimeNs = ms * 1000000;
    DocRig d(AVRISP_IO, 0, mw.lines.get());
    d.doc->SetEEProm(4, 4);
    Fill(d.doc->GetBufPtr(), 128, 4);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), 128) << ms;
    EXPECT_EQ(mw.faults(), 0);
  }
  Chip spi = Spi("25080");
  spi.spi->writeTimeNs = 5000000;
  DocRig d2(AVRISP_IO, 0, spi.lines.get());
  d2.doc->SetEEProm(9, 4);
  Fill(d2.doc->GetBufPtr(), 1024, 4);
  EXPECT_EQ(d2.doc->Write(ALL_TYPE), 1024);
  EXPECT_EQ(std::memcmp(spi.mem->data(), d2.doc->GetBufPtr(), 1024), 0);
}

// The user aborts at half way: the document reports -26; the X2444 still stores what its RAM holds.
TEST(SerialEepromDevices, AbortAtHalfWay) {
  struct Row { const char* name; int pri, sub; std::function<Chip()> make; };
  for (const Row& row : {Row{"9366", 4, 16, [] { return Microwire("93C66", 16); }},
                         Row{"X2444", 16, 2, [] { return Novram(16); }},
                         Row{"25040", 6, 4, [] { return Spi("25040"); }},
                         Row{"25320", 9, 16, [] { return Spi("25320"); }}}) {
    SCOPED_TRACE(row.name);
    Chip chip = row.make();
    DocRig d(DT006_IO, 0, chip.lines.get());
    d.doc->SetEEProm(row.pri, row.sub);
    const long size = d.doc->GetSize();
    std::fill(chip.mem->begin(), chip.mem->end(), 0x00);
    d.app->onProgress = [](ProgressApp& a, int p) {
      if (p >= 50) a.SetAbortFlag();
    };
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -26);
    Fill(d.doc->GetBufPtr(), size, 5);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), -26);
    // Written from the start up to the abort, nothing beyond.
    long written = 0;
    while (written < size && (*chip.mem)[static_cast<size_t>(written)] == Pattern(written, 5)) written++;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, size);
    EXPECT_TRUE(std::all_of(chip.mem->begin() + written + (chip.mw ? 2 : 1), chip.mem->end(),
                            [](std::uint8_t b) { return b == 0; }));
    if (chip.x) {
      EXPECT_EQ(chip.x->stores, 1);  // the store ran after the abort
      EXPECT_EQ(chip.x->Eeprom(), chip.x->Ram());
    }
    EXPECT_EQ(chip.faults(), 0);
  }
}

// A fresh document erases a 93C66 or 93C86 with their own address width (the bus still had 6 bits), waits
// for the end of the erase and only then disables writing.
TEST(SerialEepromDevices, EraseUsesTheSelectedWidthAndWaits) {
  struct Row { const char* part; int org, pri, sub; };
  for (Row row : {Row{"93C66", 16, 4, 16}, Row{"93C86", 8, 13, 64}, Row{"93C56", 8, 13, 8}}) {
    SCOPED_TRACE(row.part);
    Chip chip = Microwire(row.part, row.org);
    chip.mw->writeTimeNs = 6000000;
    std::fill(chip.mem->begin(), chip.mem->end(), 0x00);
    DocRig d(AVRISP_API, 0, chip.lines.get());
    d.doc->SetEEProm(row.pri, row.sub);
    EXPECT_EQ(d.doc->Erase(ALL_TYPE), 1);
    EXPECT_TRUE(std::all_of(chip.mem->begin(), chip.mem->end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(chip.mw->instructions, (std::vector<std::string>{"EWEN", "ERAL", "EWDS"}));
    EXPECT_FALSE(chip.mw->WriteEnabled());
    EXPECT_EQ(chip.faults(), 0);
  }
}

TEST(SerialEepromDevices, BankSizesAndDataOnlyTransfers) {
  Chip chip = Microwire("93C46", 8);
  DocRig d(AVRISP_API, 0, chip.lines.get());
  d.doc->SetEEProm(16, 1);
  EXPECT_EQ(d.doc->GetBankSize(), 1);  // S2430 bus: 8-bit words
  EXPECT_EQ(d.doc->GetSize(), 8);
  d.doc->SetEEProm(16, 2);
  EXPECT_EQ(d.doc->GetBankSize(), 2);
  EXPECT_EQ(d.doc->GetSize(), 32);
  d.doc->SetEEProm(4, 4);
  EXPECT_EQ(d.doc->GetSize(), 128);
  d.doc->SetEEProm(13, 4);
  EXPECT_EQ(d.doc->GetSize(), 128);
  EXPECT_EQ(d.doc->Read(DATA_TYPE), 128);  // nothing moved
  EXPECT_TRUE(chip.mw->instructions.empty());
  EXPECT_EQ(d.doc->Verify(DATA_TYPE), 1);
}

// At NORMAL the clock phases of the oldest Microwire parts are kept; TURBO on ports that take no time
// does not, and the model notices.
TEST(SerialEepromDevices, TurboWithoutPortTimeBreaksTheClockMinimum) {
  Chip chip = Microwire("93C46", 16);
  DocRig d(AVRISP_IO, 0, chip.lines.get(), {"MicroWireBusSpeed=TURBO"});
  d.rig.clock.accessCostNs = 0;
  d.doc->SetEEProm(4, 4);
  d.doc->Read(ALL_TYPE);
  EXPECT_GT(chip.mw->timingViolations, 0);
}

// A write that starts inside a chip page: the bus's pages follow the chip's page boundaries, so the chip
// (16-byte pages on the 25080) gets every byte where it belongs and nothing wraps over a page start.
TEST(SerialEepromDevices, BigBusPagesFollowChipPageBoundaries) {
  Chip chip = Spi("25080");
  std::fill(chip.mem->begin(), chip.mem->end(), 0x00);
  DocRig d(DT006_API, 0, chip.lines.get());
  BusIO* bus = d.app->GetBusVectorPtr()[BUS_AT250BIG];
  ASSERT_EQ(d.app->OpenBus(bus), 0);
  std::vector<unsigned char> img(40);
  for (int i = 0; i < 40; i++) img[static_cast<size_t>(i)] = static_cast<unsigned char>(0x80 + i);
  EXPECT_EQ(bus->Write(5, img.data(), 40, 0), 40);
  d.app->SleepBus();
  for (int a = 0; a < 1024; a++)
    EXPECT_EQ((*chip.mem)[static_cast<size_t>(a)], a >= 5 && a < 45 ? 0x80 + a - 5 : 0) << a;
  EXPECT_EQ(chip.faults(), 0);
}

}  // namespace
