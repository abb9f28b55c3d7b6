// The I2C master on the EasyI2C adapter (the only one with clock read-back) against simulated chips.
#include <gtest/gtest.h>

#include "easyi2c_interf.h"
#include "i2cbus.h"
#include "simrig.h"

namespace {

struct BusRig {
  TempSettings ini;
  SimRig rig{sim::AdapterKind::EasyI2c};
  EasyI2CInterface easy{false};
  I2CBus bus{&easy};
  BusRig() {
    EXPECT_EQ(bus.Open(1), 0);
    bus.SetDelay(5);
  }
};

// A 24C02 that counts the bytes it is asked to send and refuses the third data byte of a write.
struct CountingChip : sim::Eeprom24 {
  CountingChip() : sim::Eeprom24(*sim::FindEeprom24("24C02")) {}
  int sent = 0, received = 0, refuseFrom = 1000;
  std::uint8_t Transmit(sim::SimTime t) override {
    sent++;
    return sim::Eeprom24::Transmit(t);
  }
  bool Receive(std::uint8_t b, sim::SimTime t) override {
    if (++received > refuseFrom) return false;
    return sim::Eeprom24::Receive(b, t);
  }
};

TEST(I2CBusTest, ClockStretchingIsWaitedForUpTo900Microseconds) {
  for (auto [stretchUs, ok] : {std::pair{500, true}, std::pair{1000, false}}) {
    BusRig r;
    auto& chip = r.rig.AddChip("24C02");
    chip.Memory()[0] = 0x42;
    chip.stretchNs = stretchUs * 1000;
    unsigned char b[2] = {};
    if (ok) {
      EXPECT_EQ(r.bus.Read(0xA0, b, 2), 2);
      EXPECT_EQ(b[0], 0x42);
      EXPECT_EQ(r.bus.Error(), 0);
    } else {
      EXPECT_EQ(r.bus.Read(0xA0, b, 2), 0);
      EXPECT_EQ(r.bus.Error(), -15);
    }
  }
}

TEST(I2CBusTest, MissingChipIsMinus13AndTheAdapterTestStillPasses) {
  BusRig r;
  unsigned char b[4] = {};
  EXPECT_EQ(r.bus.Read(0xA0, b, 4), 0);
  EXPECT_EQ(r.bus.Error(), -13);
  EXPECT_EQ(r.bus.Error(), 0);  // collected once
  EXPECT_EQ(r.bus.Write(0xA0, b, 4), 0);
  EXPECT_EQ(r.bus.Error(), -13);
  EXPECT_EQ(r.bus.TestPort(1), 0);
}

TEST(I2CBusTest, StuckLinesGiveBusyClockAndDataErrors) {
  {
    BusRig r;
    r.rig.wire.sdaStuckLow = true;
    unsigned char b[1];
    EXPECT_EQ(r.bus.Read(0xA0, b, 1), 0);
    EXPECT_EQ(r.bus.Error(), -11);
    EXPECT_EQ(r.bus.SendBitMast(1), -14);
    EXPECT_EQ(r.bus.TestPort(1), -11);
  }
  {
    BusRig r;
    r.rig.wire.sclStuckLow = true;
    unsigned char b[1];
    EXPECT_EQ(r.bus.Read(0xA0, b, 1), 0);
    EXPECT_EQ(r.bus.Error(), -15);
  }
}

TEST(I2CBusTest, RefusedDataByteEndsTheWriteWithoutStop) {
  BusRig r;
  auto& chip = r.rig.Add<CountingChip>();
  chip.refuseFrom = 3;  // word address and two data bytes are taken
  const unsigned char frame[5] = {0x00, 1, 2, 3, 4};
  EXPECT_EQ(r.bus.Write(0xA0, frame, 5), 3);
  EXPECT_EQ(r.bus.Error(), -12);
  EXPECT_EQ(chip.WriteCycles(), 0);  // no stop: nothing programmed
}

TEST(I2CBusTest, LastByteOfAReadIsNotAcknowledged) {
  for (int n : {1, 3}) {
    BusRig r;
    auto& chip = r.rig.Add<CountingChip>();
    unsigned char b[3];
    EXPECT_EQ(r.bus.Read(0xA0, b, n), n);
    EXPECT_EQ(chip.sent, n);  // a further byte is only loaded after an acknowledge
  }
}

TEST(I2CBusTest, StaleErrorStopsAWriteFromEnding) {
  BusRig r;
  auto& chip = r.rig.AddChip("24C02");
  unsigned char b[2] = {0x00, 0x99};
  EXPECT_EQ(r.bus.Read(0xA2, b, 1), 0);  // nobody at 0xA2; the error is left uncollected
  EXPECT_EQ(r.bus.Write(0xA0, b, 2), 0);
  EXPECT_EQ(chip.WriteCycles(), 0);
  const long writes = r.rig.lpt1.writes;
  EXPECT_EQ(r.bus.StartWrite(0xA0, b, 0), 0);
  EXPECT_EQ(r.rig.lpt1.writes, writes);  // length 0 touches no line
}

TEST(I2CBusTest, ResetFreesASlaveHoldingSda) {
  BusRig r;
  auto& chip = r.rig.AddChip("24C02");
  chip.Memory()[0] = 0x00;  // the slave drives 0 bits
  ASSERT_EQ(r.bus.Start(0xA1), 0);
  r.bus.RecBitMast();  // stop in the middle of a byte the slave sends
  r.easy.SetClock(1);
  ASSERT_EQ(r.easy.IsClockDataUP(), 0);
  EXPECT_EQ(r.bus.Reset(), 0);
  EXPECT_EQ(r.easy.IsClockDataUP(), 1);
  EXPECT_GE(r.rig.clock.Now(), 100000000u);
  unsigned char b[1];
  EXPECT_EQ(r.bus.Read(0xA0, b, 1), 1);
}

// A read of no bytes is only the nine recovery clocks: no start, no address, and nothing stored into the
// caller's buffer, which may have no room at all.
TEST(I2CBusTest, ReadOfNoBytesClocksButStoresNothing) {
  for (long length : {0L, -1L}) {
    BusRig r;
    auto& chip = r.rig.AddChip("24C02");
    chip.Memory()[0] = 0x00;
    unsigned char guard[2] = {0x5A, 0xA5};
    const long pulses = r.rig.cable.clockPulses;
    EXPECT_EQ(r.bus.StartRead(0xA1, guard, length), 1) << length;
    // Nine clocks; the first one's high phase is the idle bus's, so eight rising edges.
    EXPECT_EQ(r.rig.cable.clockPulses - pulses, 8) << length;
    EXPECT_EQ(guard[0], 0x5A);
    EXPECT_EQ(guard[1], 0xA5);
    EXPECT_EQ(r.bus.StartRead(0xA1, nullptr, length), 1) << length;
    EXPECT_EQ(r.bus.Error(), 0);
  }
}

}  // namespace

#include <vector>

#include "enginectx.h"

namespace {

class ProgressContext : public EngineContext {
 public:
  ProgressContext() : old(SetEngineContext(this)) {}
  ~ProgressContext() override { SetEngineContext(old); }
  unsigned char GetPolarity() const override { return 0; }
  int GetAbortFlag() override { return abort; }
  void SetProgress(int p) override { shown.push_back(p); }
  void CheckEvents() override { events++; }
  int GetIgnoreFlag() const override { return 0; }
  E2Profile* GetProfile() override { return nullptr; }
  int abort = 0, events = 0;
  std::vector<int> shown;
  EngineContext* old;
};

TEST(BusBase, ProgressInStepsOfFiveAndAbortWins) {
  BusRig r;
  ProgressContext ctx;
  I2CBus& b = r.bus;
  EXPECT_EQ(b.CheckAbort(0), 0);
  EXPECT_TRUE(ctx.shown.empty());  // 0 right after construction: nothing to reset
  for (int p : {3, 4, 5, 9, 10, 95, 100}) EXPECT_EQ(b.CheckAbort(p), 0);
  EXPECT_EQ(ctx.shown, (std::vector<int>{5, 10, 95, 100}));
  EXPECT_EQ(b.CheckAbort(0), 0);
  EXPECT_EQ(ctx.shown.back(), 0);
  EXPECT_EQ(ctx.events, 5);  // events are pumped only when progress is shown
  b.CheckAbort(97);
  EXPECT_EQ(b.CheckAbort(100), 0);
  EXPECT_EQ(ctx.shown.back(), 97);  // 100 after 97 is less than a step
  ctx.abort = 1;
  EXPECT_EQ(b.CheckAbort(0), 1);
  EXPECT_EQ(b.GetLastProgress(), 97);
  b.SetDelay(7);
  b.SetDelay(-1);
  EXPECT_EQ(b.GetDelay(), 7);
  EXPECT_EQ(b.Erase(), -9);  // the I2C bus cannot erase
}

}  // namespace
