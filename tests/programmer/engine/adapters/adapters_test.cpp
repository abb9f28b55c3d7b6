// The three parallel adapters in both access modes: which register bits each line operation changes, with
// straight and inverted polarity, what the reads report, and the presence tests.
#include <gtest/gtest.h>

#include <cerrno>
#include <linux/ppdev.h>
#include <memory>
#include <sys/ioctl.h>

#include "dt006interf.h"
#include "easyi2c_interf.h"
#include "enginectx.h"
#include "ispinterf.h"
#include "simrig.h"

namespace {

class PolarityContext : public EngineContext {
 public:
  explicit PolarityContext(unsigned char p) : polarity(p), old(SetEngineContext(this)) {}
  ~PolarityContext() override { SetEngineContext(old); }
  unsigned char GetPolarity() const override { return polarity; }
  int GetAbortFlag() override { return 0; }
  void SetProgress(int) override {}
  void CheckEvents() override {}
  int GetIgnoreFlag() const override { return 0; }
  E2Profile* GetProfile() override { return nullptr; }
  unsigned char polarity;
  EngineContext* old;
};

std::unique_ptr<LptExtInterface> MakeAdapter(HInterfaceType t) {
  const bool direct = IsDirectIO(t);
  switch (KindOf(t)) {
    case sim::AdapterKind::AvrIsp: return std::make_unique<AvrISPInterface>(direct);
    case sim::AdapterKind::Dt006: return std::make_unique<Dt006Interface>(direct);
    default: return std::make_unique<EasyI2CInterface>(direct);
  }
}

const HInterfaceType kParallelKinds[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, EASYI2C_API, EASYI2C_IO};

TEST(ParallelAdapters, LinesFollowTheLogicalLevelThroughThePolarityByte) {
  for (HInterfaceType t : kParallelKinds) {
    for (unsigned char pol : {0x00, 0x0F}) {
      SCOPED_TRACE(std::string(TypeToInterfName(t)) + (pol ? " inverted" : " straight"));
      TempSettings ini;
      SimRig rig(KindOf(t));
      PolarityContext ctx(pol);
      auto a = MakeAdapter(t);
      ASSERT_EQ(a->Open(1), 0);
      const bool invClock = pol & 0x01, invCtrl = pol & 0x02, invIn = pol & 0x04, invOut = pol & 0x08;

      // One register write per line change, none for a level the line has already.
      const bool idleClock = rig.cable.clock;
      const long writes = rig.lpt1.writes;
      a->SetClock(1);
      EXPECT_EQ(rig.cable.clock, !invClock);
      EXPECT_EQ(rig.lpt1.writes, writes + (idleClock != rig.cable.clock ? 1 : 0));
      a->SetClock(0);
      EXPECT_EQ(rig.cable.clock, invClock);
      const long lowWrites = rig.lpt1.writes;
      a->SetClock(0);
      a->SetClockData();
      a->SetClockData();
      EXPECT_EQ(rig.lpt1.writes, lowWrites + 1);
      a->SetClock(0);
      a->SetDataOut(0);
      EXPECT_EQ(rig.cable.dataOut, invOut);
      a->SetInvDataOut(0);
      EXPECT_EQ(rig.cable.dataOut, !invOut);
      if (KindOf(t) != sim::AdapterKind::EasyI2c) {
        a->SetControlLine(1);
        EXPECT_EQ(rig.cable.control, !invCtrl);
        a->SetControlLine(0);
        EXPECT_EQ(rig.cable.control, invCtrl);
      }

      // Data in: SDA released by us, then held low by a fault.
      a->SetDataOut(invOut ? 0 : 1);
      EXPECT_EQ(a->GetDataIn() != 0, !invIn);
      rig.wire.sdaStuckLow = true;
      EXPECT_EQ(a->GetDataIn() != 0, invIn);
      rig.wire.sdaStuckLow = false;

      a->SetClock(0);
      a->SetDataOut(0);
      a->SetClockData();
      EXPECT_EQ(rig.cable.clock, !invClock);
      EXPECT_EQ(rig.cable.dataOut, !invOut);
      a->ClearClockData();
      if (KindOf(t) == sim::AdapterKind::EasyI2c) {  // no such operation: nothing changes
        EXPECT_EQ(rig.cable.clock, !invClock);
        EXPECT_EQ(rig.cable.dataOut, !invOut);
      } else {
        EXPECT_EQ(rig.cable.clock, invClock);
        EXPECT_EQ(rig.cable.dataOut, invOut);
      }
      a->Close();
      const long closedWrites = rig.lpt1.writes;
      a->SetClock(1);
      EXPECT_EQ(rig.lpt1.writes, closedWrites);
      // Opened again, the idle value is written afresh, also where it is the value the adapter wrote last
      // before the port was closed (EasyI2C: both lines released).
      ASSERT_EQ(a->Open(1), 0);
      EXPECT_EQ(rig.lpt1.writes, closedWrites + 1);
      a->Close();
      EXPECT_EQ(a->GetDataIn(), -18);
      EXPECT_EQ(rig.backend.violations, 0);
    }
  }
}

// The driver refuses data-register writes while `refuse` counts down.
struct RefusingBackend : sim::SimBackend {
  using sim::SimBackend::SimBackend;
  int refuse = 0;
  int ioctl(int fd, unsigned long request, void* arg) override {
    if (request == PPWDATA && refuse > 0) {
      refuse--;
      errno = EIO;
      return -1;
    }
    return sim::SimBackend::ioctl(fd, request, arg);
  }
};

// A write the driver refused leaves the register unknown: the same line change asked again reaches the port.
TEST(ParallelAdapters, ARefusedWriteIsTriedAgain) {
  for (HInterfaceType t : {AVRISP_API, DT006_API, EASYI2C_API}) {
    SCOPED_TRACE(TypeToInterfName(t));
    TempSettings ini;
    SimRig rig(KindOf(t));
    RefusingBackend b(rig.clock);
    b.AddParallel(0, 0x378, &rig.lpt1);
    sim::ScopedBackend scope(b);
    PolarityContext ctx(0);
    auto a = MakeAdapter(t);
    ASSERT_EQ(a->Open(1), 0);
    a->SetClock(0);
    ASSERT_FALSE(rig.cable.clock);
    b.refuse = 1;
    a->SetClock(1);
    EXPECT_FALSE(rig.cable.clock);
    a->SetClock(1);
    EXPECT_TRUE(rig.cable.clock);
  }
}

// The port objects are shared by every adapter: what one adapter wrote last is not what the register holds
// once another has written it.
TEST(ParallelAdapters, WhatTheRegisterHoldsIsThePortsToKnow) {
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct I/O" : "driver");
    TempSettings ini;
    SimRig rig(sim::AdapterKind::EasyI2c);
    PolarityContext ctx(0);
    EasyI2CInterface easy(direct);
    Dt006Interface dt(direct);
    ASSERT_EQ(easy.Open(1), 0);
    easy.SetClock(0);  // SCL pulled low: D0 set
    ASSERT_EQ(rig.lpt1.DataPins(), 0x01);
    ASSERT_EQ(dt.Open(1), 0);  // the same port: its idle value 0 goes out
    ASSERT_EQ(rig.lpt1.DataPins(), 0x00);
    easy.SetClock(0);
    EXPECT_EQ(rig.lpt1.DataPins(), 0x01);
  }
}

TEST(ParallelAdapters, RegisterBitsOfTheDocumentedCases) {
  TempSettings ini;
  SimRig rig(sim::AdapterKind::AvrIsp);
  {
    PolarityContext ctx(0);
    AvrISPInterface isp(false);
    ASSERT_EQ(isp.Open(1), 0);
    EXPECT_EQ(rig.lpt1.DataPins() & 0x0C, 0x0C);  // idle: D2 and D3 set
    rig.lpt1.WriteData(0xFF);
    LptExtInterface::lpt.OutDataPort(0xFF);
    isp.SetControlLine(1);
    EXPECT_EQ(rig.lpt1.DataPins(), 0x7B);  // 0x04 and 0x80 cleared
    ctx.polarity = 0x02;
    isp.SetControlLine(1);
    EXPECT_EQ(rig.lpt1.DataPins(), 0xFB);  // 0x04 cleared, 0x80 set
    isp.SetPower(1);
    EXPECT_EQ(rig.lpt1.DataPins() & 0xCE, 0x02);
    isp.SetPower(0);  // supply and buffer off, reset inactive through the inverting polarity: D7 low
    EXPECT_EQ(rig.lpt1.DataPins() & 0xFC, 0x4C);
    ctx.polarity = 0x00;
    isp.SetPower(0);
    EXPECT_EQ(rig.lpt1.DataPins() & 0xFC, 0xCC);
  }
  {
    PolarityContext ctx(0);
    EasyI2CInterface easy(true);
    ASSERT_EQ(easy.Open(1), 0);
    EXPECT_EQ(rig.lpt1.DataPins(), 0x00);  // both lines released
    easy.SetClock(0);
    EXPECT_EQ(rig.lpt1.DataPins(), 0x01);
    easy.SetClock(1);
    EXPECT_EQ(rig.lpt1.DataPins(), 0x00);
  }
  {
    SimRig dtRig(sim::AdapterKind::Dt006);
    PolarityContext ctx(0);
    Dt006Interface dt(false);
    ASSERT_EQ(dt.Open(1), 0);
    dt.SetDataOut(1);  // our own driver releases SDA
    EXPECT_EQ(dt.GetDataIn(), 1);  // BUSY pin high reads as register bit 0x80 clear
    dtRig.wire.sdaStuckLow = true;
    ctx.polarity = DIN_INV;
    EXPECT_EQ(dt.GetDataIn(), 0x80);
  }
}

TEST(ParallelAdapters, CloseClosesBothPortObjects) {
  TempSettings ini;
  SimRig rig;
  EasyI2CInterface easy(true);
  ASSERT_GE(LptExtInterface::lpt.InDataPort(2), 0);
  ASSERT_EQ(easy.Open(1), 0);
  easy.Close();
  EXPECT_FALSE(LptExtInterface::lpt.IsOpen());
  EXPECT_EQ(LptExtInterface::lptio.GetCurrentPort(), 0);
  EXPECT_EQ(LptExtInterface::lptio.InPort(), -18);
  EXPECT_EQ(rig.backend.OpenFds(), 0);
}

TEST(ParallelAdapters, OpeningAnotherPortClosesTheFirst) {
  TempSettings ini;
  SimRig rig;
  EasyI2CInterface easy(false);
  ASSERT_EQ(easy.Open(1), 0);
  ASSERT_EQ(easy.Open(2), 0);
  EXPECT_EQ(rig.backend.OpenFds(), 1);
  EXPECT_EQ(easy.GetOpenPort(), 2);
  EXPECT_EQ(easy.Open(3), -16);  // no /dev/parport2
}

TEST(ParallelAdapters, AvrIspPresenceByEitherWireLoop) {
  struct Case { bool a, b; int expected; };
  for (const Case& c : {Case{false, false, -16}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 0}}) {
    for (bool direct : {false, true}) {
      TempSettings ini;
      SimRig rig(sim::AdapterKind::AvrIsp);
      PolarityContext ctx(0x0F);  // the loops are read raw: polarity plays no part
      rig.cable.loopA = c.a;
      rig.cable.loopB = c.b;
      AvrISPInterface isp(direct);
      EXPECT_EQ(isp.TestPort(1), c.expected) << c.a << c.b << direct;
      EXPECT_FALSE(isp.IsOpen());
      EXPECT_GE(rig.clock.Now(), 100000000u);  // the 50 ms settling waits, in virtual time
    }
  }
}

TEST(ParallelAdapters, TestPortLeavesTheInterfaceAsItWas) {
  TempSettings ini;
  SimRig rig(sim::AdapterKind::AvrIsp);
  rig.cable.loopA = true;
  AvrISPInterface isp(false);
  ASSERT_EQ(isp.Open(2), 0);
  EXPECT_EQ(isp.TestPort(1), 0);
  EXPECT_EQ(isp.GetOpenPort(), 2);
  EXPECT_EQ(isp.TestPort(3), -16);
  EXPECT_EQ(isp.GetOpenPort(), 2);
}

TEST(ParallelAdapters, EasyI2cPresenceNeedsSdaToFollow) {
  TempSettings ini;
  SimRig rig(sim::AdapterKind::EasyI2c);
  EasyI2CInterface easy(false);
  EXPECT_EQ(easy.TestPort(1), 0);
  rig.wire.sdaStuckLow = true;
  EXPECT_EQ(easy.TestPort(1), -16);
  rig.wire.sdaStuckLow = false;
  rig.lpt1.Connect(nullptr);  // no adapter on the port: inputs float high
  EXPECT_EQ(easy.TestPort(1), -16);
  EXPECT_FALSE(easy.IsOpen());
}

TEST(ParallelAdapters, Dt006HasNoPresenceTest) {
  TempSettings ini;
  SimRig rig(sim::AdapterKind::Dt006);
  rig.lpt1.Connect(nullptr);
  Dt006Interface dt(false);
  EXPECT_EQ(dt.TestPort(1), 0);
  EXPECT_EQ(rig.backend.openCalls, 0);
}

}  // namespace
