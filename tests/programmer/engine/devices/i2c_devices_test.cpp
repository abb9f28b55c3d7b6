// The document reads, writes, verifies and erases I2C EEPROMs through every parallel adapter, with straight
// and inverted polarity, and the results are checked in the simulated chips' memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <tuple>
#include <memory>

#include "at17prom.h"
#include "docfixture.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "e24xx.h"
#include "eeptypes.h"
#include "minimal2401.h"
#include "simrig.h"

namespace {

struct DocRig : AdapterDocRig {
  DocRig(HInterfaceType kind, unsigned char polarity, const std::vector<std::string>& extra = {})
      : AdapterDocRig(kind, polarity, nullptr, AdapterSettings(kind, polarity, {"I2CBusSpeed=TURBO"}, extra)) {}
  void Select(int pri, int sub) { doc->SetEEProm(pri, sub); }
};

unsigned char Pattern(long a, int seed) { return static_cast<unsigned char>((a * 7 + (a >> 8) * 13 + seed) & 0xFF); }

void Fill(unsigned char* p, long n, int seed) {
  for (long i = 0; i < n; i++) p[i] = Pattern(i, seed);
}

bool MemoryIs(const std::vector<std::uint8_t>& mem, long n, int seed) {
  for (long i = 0; i < n; i++)
    if (mem[static_cast<size_t>(i)] != Pattern(i, seed)) {
      ADD_FAILURE() << "chip byte " << i << " is " << int(mem[static_cast<size_t>(i)]);
      return false;
    }
  return true;
}

struct ChipCase {
  const char* name;  // catalogue name
  int pri, sub;
  std::function<std::vector<std::uint8_t>*(SimRig&)> fit;  // puts the chip on the wire, returns its memory
  long size;
  int readResult;  // what Read returns on success
};

std::vector<std::uint8_t>* Part(SimRig& r, const char* part) { return &r.AddChip(part).Memory(); }

const std::vector<ChipCase>& Chips() {
  static const std::vector<ChipCase> cases = {
      {"2402", 1, 1, [](SimRig& r) { return Part(r, "24C02"); }, 256, 1},
      {"2404", 1, 2, [](SimRig& r) { return Part(r, "24C04"); }, 512, 2},
      {"2408", 1, 4, [](SimRig& r) { return Part(r, "24C08"); }, 1024, 4},
      {"2416", 1, 8, [](SimRig& r) { return Part(r, "24C16"); }, 2048, 8},
      {"2401-A", 17, 1, [](SimRig& r) { return Part(r, "24C01A"); }, 128, 1},
      {"2432", 2, 16, [](SimRig& r) { return Part(r, "24C32"); }, 4096, 4096},
      {"2464/2465", 2, 32, [](SimRig& r) { return Part(r, "24C64"); }, 8192, 8192},
      {"24256", 2, 128, [](SimRig& r) { return Part(r, "24C256"); }, 32768, 32768},
      {"24325", 8, 16, [](SimRig& r) { return Part(r, "24325"); }, 4096, 16},
      {"24645", 8, 32, [](SimRig& r) { return Part(r, "24645"); }, 8192, 32},
      {"2401-B", 19, 1, [](SimRig& r) { return &r.Add<sim::Minimal2401>().Memory(); }, 128, 128},
      {"AT1765", 18, 2, [](SimRig& r) { return &r.Add<sim::At17Prom>(8192, 0xA6).Memory(); }, 8192, 8192},
      {"AT17512", 18, 5, [](SimRig& r) { return &r.Add<sim::At17Prom>(65536, 0xA6).Memory(); }, 65536, 65536},
  };
  return cases;
}

const HInterfaceType kKinds[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, EASYI2C_API, EASYI2C_IO};

// Read a known image, write another, verify both ways, and erase, on every adapter with straight and
// inverted polarity. One test per chip and adapter, so that ctest runs them side by side.
class I2cMatrix : public ::testing::TestWithParam<std::tuple<int, HInterfaceType>> {};

TEST_P(I2cMatrix, ReadWriteVerifyErase) {
  const ChipCase& c = Chips()[static_cast<size_t>(std::get<0>(GetParam()))];
  const HInterfaceType kind = std::get<1>(GetParam());
  for (unsigned char pol : {0x00, 0x0F}) {
    SCOPED_TRACE(std::string(c.name) + " on " + TypeToInterfName(kind) + (pol ? " inverted" : ""));
    DocRig d(kind, pol);
    auto* mem = c.fit(d.rig);
    d.Select(c.pri, c.sub);
    for (long i = 0; i < c.size; i++) (*mem)[static_cast<size_t>(i)] = Pattern(i, 1);

    EXPECT_EQ(d.doc->Read(ALL_TYPE), c.readResult);
    EXPECT_EQ(d.doc->GetSize(), c.size);
    EXPECT_EQ(std::memcmp(d.doc->GetBufPtr(), mem->data(), static_cast<size_t>(c.size)), 0);

    Fill(d.doc->GetBufPtr(), c.size, 2);
    EXPECT_GT(d.doc->Write(ALL_TYPE), 0);
    EXPECT_TRUE(MemoryIs(*mem, c.size, 2));
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
    (*mem)[static_cast<size_t>(c.size - 1)] ^= 0x01;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);
    EXPECT_EQ(d.doc->Erase(ALL_TYPE), -9);  // I2C EEPROMs have no erase
    EXPECT_EQ(d.rig.backend.violations, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, I2cMatrix,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Chips().size())),
                                            ::testing::ValuesIn(kKinds)),
                         [](const ::testing::TestParamInfo<std::tuple<int, HInterfaceType>>& i) {
                           return ParamName(Chips()[static_cast<size_t>(std::get<0>(i.param))].name,
                                            std::get<1>(i.param));
                         });

TEST(I2cDevices, WholeChipReadTakesVirtualNotWallTime) {
  DocRig d(EASYI2C_API, 0, {"I2CBusSpeed=NORMAL"});
  d.rig.AddChip("24C16");
  d.Select(1, 8);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(d.doc->Read(ALL_TYPE), 8);
  auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // 2048 bytes of 9 bits at 5 us per bit period at least, plus power-up and reset waits.
  EXPECT_GE(d.rig.clock.Now(), 2048ull * 9 * 5 * 1000 + 300000000ull);
  EXPECT_LT(wall.count(), 5000);  // generous: a real-time run would take the virtual figure above
}

TEST(I2cDevices, AutoRowsTakeTheSizeTheProbeFinds) {
  {
    DocRig d(EASYI2C_API, 0);
    d.rig.AddChip("24C04");  // answers at 0xA0 and 0xA2
    d.Select(1, 0);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), 2);
    EXPECT_EQ(d.doc->GetNoOfBank(), 2);
    EXPECT_EQ(d.doc->GetSize(), 512);
  }
  {
    DocRig d(EASYI2C_API, 0);
    d.rig.AddChip("24C16");
    d.Select(1, 0);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), 8);
    EXPECT_EQ(d.doc->GetSize(), 2048);
  }
  {
    // The 16-bit family reads the whole chip as one bank of the catalogue size.
    DocRig d(EASYI2C_API, 0);
    d.rig.AddChip("24C32");
    d.Select(2, 16);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), 4096);
    EXPECT_EQ(d.doc->GetBankSize(), 4096);
    EXPECT_EQ(d.doc->GetNoOfBank(), 1);
    d.Select(2, 16);
    EXPECT_EQ(d.doc->GetBankSize(), 256);
  }
}

TEST(I2cDevices, AbsentChipAndPortFaults) {
  struct Case { int pri, sub; int read, write; };
  // 8-bit family: a read with no answer is "nothing read"; writes and the other families report -13.
  for (const Case& c : {Case{1, 1, 0, -13}, Case{2, 16, -13, -2}, Case{17, 1, 0, -13}, Case{19, 1, -13, -13},
                        Case{18, 2, -13, -13}}) {
    DocRig d(EASYI2C_API, 0);
    d.Select(c.pri, c.sub);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), c.read) << c.pri;
    EXPECT_EQ(d.doc->Write(ALL_TYPE), c.write) << c.pri;
  }
  {
    DocRig d(EASYI2C_API, 0, {"PortNumber=3"});  // no /dev/parport2
    d.Select(1, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -16);
    EXPECT_EQ(d.app->OpenPort(0), -18);
  }
  {
    DocRig d(EASYI2C_IO, 0);
    d.rig.backend.refuseIoperm = true;
    d.Select(1, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -16);
    EXPECT_EQ(d.app->OpenPort(0), -17);
  }
  {
    DocRig d(JDM_API, 0);  // no adapter class: refused
    d.Select(1, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -16);
  }
}

TEST(I2cDevices, AbortDuringReadGivesMinus26AndProgressMovesInSteps) {
  DocRig d(EASYI2C_API, 0);
  d.rig.AddChip("24C16");
  d.Select(1, 8);
  std::vector<int> shown;
  d.app->onProgress = [&shown](ProgressApp& a, int p) {
    shown.push_back(p);
    if (p >= 50) a.SetAbortFlag();
  };
  EXPECT_EQ(d.doc->Read(ALL_TYPE), -26);
  ASSERT_FALSE(shown.empty());
  for (size_t i = 1; i < shown.size(); i++) EXPECT_GE(shown[i], shown[i - 1] + 5);
  EXPECT_EQ(d.app->events, static_cast<int>(shown.size()) + 1);  // one before the device call
}

TEST(I2cDevices, BankBeyondTheProbedAddressesIsMissingAndGetsNothing) {
  DocRig d(EASYI2C_API, 0);
  auto& chip = d.rig.AddChip("24C02");  // "2404" selected, but only one bank answers
  d.Select(1, 2);
  Fill(d.doc->GetBufPtr(), 512, 3);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), -13);
  EXPECT_TRUE(MemoryIs(chip.Memory(), 256, 3));
  EXPECT_EQ(d.doc->Verify(ALL_TYPE), -13);
}

TEST(I2cDevices, RollOverTest) {
  {
    DocRig d(EASYI2C_API, 0);  // chip-wide counter: runs on into the next bank
    d.rig.AddChip("24C16");
    d.Select(1, 8);
    EXPECT_EQ(d.doc->BankRollOverDetect(0), 0);  // erased chip: banks equal, no write allowed
    auto& mem = static_cast<sim::Eeprom24&>(*d.rig.chips[0]).Memory();
    const std::uint8_t first = mem[0x100];
    EXPECT_EQ(d.doc->BankRollOverDetect(1), 2);
    EXPECT_EQ(mem[0x100], first);  // put back
  }
  {
    DocRig d(EASYI2C_API, 0);  // two 24C02: each wraps within itself
    auto& a = d.rig.AddChip("24C02", 0);
    d.rig.AddChip("24C02", 1);
    a.Memory()[0] = 0x11;
    d.Select(1, 2);
    EXPECT_EQ(d.doc->BankRollOverDetect(0), 1);
  }
  {
    DocRig d(EASYI2C_API, 0);
    d.rig.AddChip("24C02");
    d.Select(1, 1);
    EXPECT_EQ(d.doc->BankRollOverDetect(1), 0);
  }
}

// A chip that stops answering after a number of selections, to fail the roll-over read-back.
struct FailingChip : sim::Eeprom24 {
  FailingChip(int pins) : sim::Eeprom24(*sim::FindEeprom24("24C02"), pins) {}
  int selects = 0, failAfter = 1000;
  bool Select(std::uint8_t a, sim::SimTime t) override {
    if (!sim::Eeprom24::Select(a, t)) return false;
    return ++selects <= failAfter;
  }
};

TEST(I2cDevices, RollOverWriteTestPutsTheByteBackAfterAReadBackError) {
  DocRig d(EASYI2C_API, 0);
  auto& bank0 = d.rig.Add<FailingChip>(0);
  auto& bank1 = d.rig.AddChip("24C02", 1);
  d.Select(1, 2);
  // Bank 0 answers the probe and the two selections of its 16-byte read, then no more.
  bank0.failAfter = 3;
  EXPECT_EQ(d.doc->BankRollOverDetect(1), -13);
  EXPECT_EQ(bank1.Memory()[0], 0xFF);
  EXPECT_EQ(bank1.WriteCycles(), 2);  // inverted, then restored
}

TEST(I2cDevices, PageWriteSettingBelowOneTakesTheDefault) {
  DocRig d(EASYI2C_API, 0, {"I2CBusPageWrite=0"});
  auto& chip = d.rig.AddChip("24C32");
  d.Select(2, 16);
  Fill(d.doc->GetBufPtr(), 4096, 4);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), 4096);
  EXPECT_TRUE(MemoryIs(chip.Memory(), 4096, 4));
  EXPECT_EQ(chip.WriteCycles(), 4096 / 16);
}

TEST(I2cDevices, Minimal2401WritesEveryCellOfTheChip) {
  DocRig d(EASYI2C_API, 0);
  auto& chip = d.rig.Add<sim::Minimal2401>();
  d.Select(19, 1);
  Fill(d.doc->GetBufPtr(), 128, 5);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), 128);
  EXPECT_TRUE(MemoryIs(chip.Memory(), 128, 5));
}

// "2464/2465" (type 0x20020) on a 24C65: the security bits 0x5A go out as {0x8A, 0xFF, 0x8A} and protect
// blocks 5..14 of 512 bytes; the high-endurance block is written and read back.
TEST(I2cDevices, C65SecurityAndHighEnduranceRegisters) {
  DocRig d(EASYI2C_API, 0, {"I2CBusPageWrite=8"});
  auto& chip = d.rig.AddChip("24C65");
  d.Select(2, 32);
  EXPECT_EQ(d.doc->SecurityWrite(0x5A, false), 0);
  EXPECT_EQ(chip.SecurityStart(), 5);
  EXPECT_EQ(chip.SecurityBlocks(), 10);
  unsigned int bits = 0;
  EXPECT_EQ(d.doc->SecurityRead(bits), 0);
  EXPECT_EQ(bits, 0x5Au);
  EXPECT_EQ(d.doc->GetLockBits(), 0x5Au);

  EXPECT_EQ(d.doc->HighEnduranceWrite(3, false), 0);  // written, then read back by the document
  EXPECT_EQ(chip.HighEnduranceBlock(), 3);
  unsigned int block = 0;
  EXPECT_EQ(d.doc->HighEnduranceRead(block), 0);
  EXPECT_EQ(block, 3u);
  EXPECT_EQ(d.doc->GetFuseBits(), 3u);
  d.doc->SetFuseBits(9);
  EXPECT_EQ(d.doc->HighEnduranceWrite(0, true), 0);  // the stored value
  EXPECT_EQ(chip.HighEnduranceBlock(), 9);
  EXPECT_EQ(chip.SecurityBlocks(), 10);

  // A whole-chip write leaves the protected blocks as they were, so the verify finds them different.
  Fill(d.doc->GetBufPtr(), 8192, 4);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), 8192);
  for (long i = 0; i < 8192; i++) {
    const bool protectedCell = i >= 5 * 512 && i < 15 * 512;
    ASSERT_EQ(chip.Memory()[static_cast<size_t>(i)], protectedCell ? 0xFF : Pattern(i, 4)) << i;
  }
  EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);
  EXPECT_EQ(d.doc->SecurityWrite(0x00, false), 0);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), 8192);
  EXPECT_TRUE(MemoryIs(chip.Memory(), 8192, 4));
  EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);

  // A register that does not take the value: the read-back differs, -21, and the stored value stays.
  chip.StickHighEndurance(7);
  EXPECT_EQ(d.doc->HighEnduranceWrite(3, false), -21);
  EXPECT_EQ(d.doc->GetFuseBits(), 9u);
  EXPECT_EQ(d.rig.backend.violations, 0);
}

// "2464/2465" on a 24C65 with every page length its 64-byte cache takes in one transfer: the whole chip
// lands right, one write cycle per transfer.
TEST(I2cDevices, C65TakesPagesUpToItsCache) {
  for (int page : {8, 16, 32, 64}) {
    DocRig d(EASYI2C_API, 0, {"I2CBusPageWrite=" + std::to_string(page)});
    auto& chip = d.rig.AddChip("24C65");
    d.Select(2, 32);
    Fill(d.doc->GetBufPtr(), 8192, 6);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), 8192) << page;
    EXPECT_TRUE(MemoryIs(chip.Memory(), 8192, 6)) << page;
    EXPECT_EQ(chip.WriteCycles(), 8192 / page) << page;
  }
}

TEST(I2cDevices, RegistersOfFamiliesWithout) {
  {
    DocRig d(EASYI2C_API, 0);  // the 8-bit family has no high-endurance register: reads 0, writes nothing
    d.rig.AddChip("24C02");
    d.Select(1, 1);
    unsigned int v = 1;
    EXPECT_EQ(d.doc->HighEnduranceRead(v), 0);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(d.doc->HighEnduranceWrite(3, false), -21);
    EXPECT_EQ(d.doc->HighEnduranceWrite(0, false), 0);
  }
}

TEST(I2cDevices, OpenBusPowersAndIdlesTheLinesAndSleepBusFreesThePort) {
  DocRig d(AVRISP_API, 0);
  auto& chip = d.rig.AddChip("24C02");
  d.Select(1, 1);
  BusIO* bus = d.app->GetBusVectorPtr()[0];
  ASSERT_EQ(d.app->OpenBus(bus), 0);
  EXPECT_EQ(d.rig.backend.OpenFds(), 1);
  EXPECT_EQ(d.rig.lpt1.DataPins() & 0x02, 0x02);  // supply on
  EXPECT_TRUE(d.rig.cable.clock);
  EXPECT_TRUE(d.rig.cable.dataOut);
  EXPECT_GE(d.rig.clock.Now(), 300000000u);  // power-up delay and reset
  EXPECT_EQ(d.app->SleepBus(), 0);
  EXPECT_EQ(d.rig.backend.OpenFds(), 0);  // claim released, descriptor closed
  EXPECT_TRUE(d.rig.cable.clock);
  EXPECT_TRUE(d.rig.cable.dataOut);
  EXPECT_FALSE(d.rig.cable.control);
  EXPECT_EQ(d.rig.lpt1.DataPins() & 0x80, 0x80);  // reset line inactive, supply off
  EXPECT_EQ(chip.WriteCycles(), 0);
  // A read with the bus left awake, then a verify that ends the chain.
  EXPECT_EQ(d.doc->Read(ALL_TYPE, 1, 1), 1);
  EXPECT_EQ(d.rig.backend.OpenFds(), 1);
  EXPECT_EQ(d.doc->Verify(ALL_TYPE, 0, 0), 1);
  EXPECT_EQ(d.rig.backend.OpenFds(), 0);
}

TEST(I2cDevices, ApplicationPortTests) {
  DocRig d(AVRISP_API, 0);
  EXPECT_EQ(d.app->TestPort(1, 1), 0);    // the port is there
  EXPECT_EQ(d.app->TestPort(3, 1), -16);  // LPT3 is not
  EXPECT_EQ(d.app->TestPort(1, 0), -16);  // no wire loop: not an AvrISP cable
  d.rig.cable.loopB = true;
  EXPECT_EQ(d.app->TestPort(1, 0), 0);
  d.app->SetInterfaceType(EASYI2C_API);
  EXPECT_EQ(d.app->GetBusVectorPtr()[0]->GetBusInterface(), d.app->GetInterfPtr());
}

}  // namespace

namespace {

TEST(I2cDevices, ClockStretchingThroughTheDocument) {
  for (auto [stretchUs, result] : {std::pair{500, 1}, std::pair{1000, -15}}) {
    DocRig d(EASYI2C_API, 0);
    d.rig.AddChip("24C02").stretchNs = stretchUs * 1000;
    d.Select(1, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), result) << stretchUs;
  }
}

TEST(I2cDevices, E24xx5DataWriteGoesToAllBanksWithoutThePreparation) {
  DocRig d(EASYI2C_API, 0);
  auto& chip = d.rig.AddChip("24325");
  d.Select(8, 16);
  Fill(d.doc->GetBufPtr(), 4096, 6);
  EXPECT_EQ(d.doc->Write(DATA_TYPE), 16);
  EXPECT_TRUE(MemoryIs(chip.Memory(), 4096, 6));
  EXPECT_EQ(chip.WriteCycles(), 4096 / 32);  // pages only: no register write before them
}

TEST(I2cDevices, FamiliesWithoutRegistersAndCalibration) {
  DocRig d(EASYI2C_API, 0);
  d.rig.Add<sim::Minimal2401>();
  d.Select(19, 1);
  EXPECT_EQ(d.doc->BankRollOverDetect(1), 4);
  unsigned int bits = 7;
  EXPECT_EQ(d.doc->SecurityRead(bits), 0);
  EXPECT_EQ(bits, 0u);
  EXPECT_EQ(d.doc->ReadOscCalibration(0), -1);
  EXPECT_EQ(d.app->Calibration(), 0);
  EXPECT_NE(d.app->GetBogoMips(), 0);
}

}  // namespace

namespace {

// Reads are cheap: every 16-bit part, a known image each, on the direct-I/O kind with inverting drivers.
TEST(I2cDevices, KnownImageReadOfEveryLargePart) {
  struct Case { const char* part; int sub; long size; };
  for (const Case& c : {Case{"24C128", 64, 16384}, Case{"24C256", 128, 32768}, Case{"24C512", 256, 65536}}) {
    DocRig d(EASYI2C_IO, 0x0F);
    auto& chip = d.rig.AddChip(c.part);
    for (long i = 0; i < c.size; i++) chip.Memory()[static_cast<size_t>(i)] = Pattern(i, 7);
    d.Select(2, c.sub);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), c.size) << c.part;
    EXPECT_EQ(std::memcmp(d.doc->GetBufPtr(), chip.Memory().data(), static_cast<size_t>(c.size)), 0) << c.part;
  }
}

// Port accesses that take time, as on real hardware (about 1 us for port I/O, 2 us through the driver), must
// not upset the polling budgets.
TEST(I2cDevices, WritesHoldWithRealisticPortAccessTimes) {
  for (auto [kind, costNs] : {std::pair{EASYI2C_API, 2000}, std::pair{AVRISP_IO, 1000}}) {
    DocRig d(kind, 0);
    d.rig.clock.accessCostNs = static_cast<sim::SimTime>(costNs);
    auto& chip = d.rig.AddChip("24C04");
    d.Select(1, 2);
    Fill(d.doc->GetBufPtr(), 512, 8);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), 2);
    EXPECT_TRUE(MemoryIs(chip.Memory(), 512, 8));
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
  }
}

}  // namespace

namespace {

// At NORMAL speed the bus keeps the clock's high and low times and the START hold time of 100 kHz parts even
// with ports that take no time, the low time before a repeated START included; TURBO is meant for faster
// parts and does not.
TEST(I2cDevices, NormalSpeedMeetsStandardModeClockTiming) {
  for (auto [speed, clean] : {std::pair{"NORMAL", true}, std::pair{"TURBO", false}}) {
    DocRig d(EASYI2C_API, 0, {std::string("I2CBusSpeed=") + speed});
    auto& chip = d.rig.AddChip("24C02");
    chip.UseStandardModeTiming();
    d.Select(1, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), 1);
    EXPECT_GT(d.doc->Write(ALL_TYPE), 0);
    // Every bank read sets the word address and reads after a repeated START.
    EXPECT_GT(chip.repeatedStarts, 0) << speed;
    if (clean) {
      EXPECT_GE(chip.shortestLowBeforeRepeatedStart, 4700u) << speed;
    }
    EXPECT_EQ(chip.timingViolations == 0, clean) << speed << " " << chip.timingViolations;
  }
}

}  // namespace
