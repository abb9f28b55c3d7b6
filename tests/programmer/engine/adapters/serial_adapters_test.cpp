// The two serial adapters (tty driver and UART registers): which modem line each logical line drives with
// straight and inverted polarity, the presence test over the DSR loop, what opening another port leaves
// behind, and a short SPI exchange through each against a shift-register target.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sys/ioctl.h>

#include "e2appbase.h"
#include "e2profil.h"
#include "enginectx.h"
#include "kalmiointerf.h"
#include "nullinterf.h"
#include "simrig.h"
#include "spibus.h"
#include "veltointerf.h"

namespace {

// Polarity and the test's own settings (scratch lock folder); the adapters read both through the context.
class SerialContext : public EngineContext {
 public:
  explicit SerialContext(unsigned char p) : polarity(p), old(SetEngineContext(this)) {}
  ~SerialContext() override { SetEngineContext(old); }
  unsigned char GetPolarity() const override { return polarity; }
  int GetAbortFlag() override { return 0; }
  void SetProgress(int) override {}
  void CheckEvents() override {}
  int GetIgnoreFlag() const override { return 0; }
  E2Profile* GetProfile() override { return &profile; }
  unsigned char polarity;
  E2Profile profile;
  EngineContext* old;
};

// A target that just shows the levels it is given and puts a settable level on data in.
struct Lines : sim::AdapterLines {
  bool clock = false, dataOut = false, control = false, in = false;
  void Drive(bool c, bool d, bool ctl, sim::SimTime) override {
    clock = c;
    dataOut = d;
    control = ctl;
  }
  bool DataIn(sim::SimTime) override { return in; }
  bool ClockIn(sim::SimTime) override { return clock; }
};

// A mode-0 SPI shift register (written from the SPI timing diagram): takes data in on the rising edge,
// moves its output after the falling edge, and answers each byte with the byte before it, the way the
// serial-programming interfaces of microcontrollers echo. Selected while the control line is active.
struct ShiftRegister : sim::AdapterLines {
  bool clock = false, selected = false;
  int bits = 0;
  unsigned char in = 0, out = 0, lastByte = 0;
  std::vector<unsigned char> got;
  void Drive(bool c, bool d, bool ctl, sim::SimTime) override {
    if (ctl != selected) {  // a new selection restarts the framing
      selected = ctl;
      bits = 0;
      out = lastByte = 0;
    }
    if (selected && c && !clock) {
      in = static_cast<unsigned char>((in << 1) | d);
      if (++bits == 8) {
        got.push_back(in);
        lastByte = in;
        bits = 0;
      }
    }
    if (selected && !c && clock) out = bits == 0 ? lastByte : static_cast<unsigned char>(out << 1);
    clock = c;
  }
  bool DataIn(sim::SimTime) override { return (out & 0x80) != 0; }
  bool ClockIn(sim::SimTime) override { return clock; }
};

// The bit engine alone; transfers are the subclasses' business.
struct BareSpi : SPIBus {
  using SPIBus::SPIBus;
  int Read(int, unsigned char*, long, int) override { return 0; }
  int Write(int, const unsigned char*, long, int) override { return 0; }
};

enum class Kind { Tty, Uart };
const Kind kKinds[] = {Kind::Tty, Kind::Uart};
const char* Name(Kind k) { return k == Kind::Tty ? "VeltoAPI" : "VeltoI/O"; }

std::unique_ptr<BusInterface> Make(Kind k) {
  if (k == Kind::Tty) return std::make_unique<VeltoInterface>();
  return std::make_unique<KalmIOInterface>();
}

TEST(SerialAdapters, LinesFollowTheLogicalLevelThroughThePolarityByte) {
  for (Kind k : kKinds) {
    for (unsigned char pol = 0; pol < 16; pol++) {
      SCOPED_TRACE(std::string(Name(k)) + " polarity " + std::to_string(pol));
      TempSettings ini;
      SimRig rig;
      Lines target;
      sim::VeltoCable& cable = rig.ConnectCom1(&target);
      SerialContext ctx(pol);
      auto a = Make(k);
      ASSERT_EQ(a->Open(1), 0);
      const bool invClock = pol & CLOCK_INV, invCtrl = pol & RESET_INV, invIn = pol & DIN_INV,
                 invOut = pol & DOUT_INV;
      a->SetClock(1);
      EXPECT_EQ(rig.com1->Rts(), !invClock);
      a->SetClock(0);
      EXPECT_EQ(rig.com1->Rts(), invClock);
      a->SetDataOut(1);
      EXPECT_EQ(rig.com1->Dtr(), !invOut);
      a->SetDataOut(0);
      EXPECT_EQ(rig.com1->Dtr(), invOut);
      a->SetControlLine(1);
      EXPECT_EQ(rig.com1->Break(), !invCtrl);
      EXPECT_EQ(target.control, !invCtrl);
      a->SetControlLine(0);
      EXPECT_EQ(rig.com1->Break(), invCtrl);
      target.in = true;
      EXPECT_EQ(a->GetDataIn(), invIn ? 0 : 1);
      target.in = false;
      EXPECT_EQ(a->GetDataIn(), invIn ? 1 : 0);
      a->SetClockData();
      EXPECT_EQ(rig.com1->Rts(), !invClock);
      EXPECT_EQ(rig.com1->Dtr(), !invOut);
      a->ClearClockData();
      EXPECT_EQ(rig.com1->Rts(), invClock);
      EXPECT_EQ(rig.com1->Dtr(), invOut);
      EXPECT_EQ(target.clock, rig.com1->Rts());
      EXPECT_EQ(target.dataOut, rig.com1->Dtr());
      EXPECT_EQ(a->GetClock(), 1);
      // Supply on is the control line active; off also drops clock and data out.
      a->SetClockData();
      a->SetPower(1);
      EXPECT_EQ(rig.com1->Break(), !invCtrl);
      a->SetPower(0);
      EXPECT_EQ(rig.com1->Break(), invCtrl);
      EXPECT_EQ(rig.com1->Rts(), invClock);
      EXPECT_EQ(rig.com1->Dtr(), invOut);

      a->Close();
      EXPECT_EQ(a->GetDataIn(), -18);
      const long changes = cable.lineChanges;
      a->SetClock(1);
      a->SetControlLine(1);
      a->SetClockData();
      EXPECT_EQ(cable.lineChanges, changes);  // nothing moves while closed
      EXPECT_EQ(rig.backend.violations, 0);
      EXPECT_EQ(rig.backend.OpenFds(), 0);
    }
  }
}

TEST(SerialAdapters, TtyDriverCallsPerLineChange) {
  struct Case {
    unsigned char pol;
    long setClockDataCalls;
  };
  // Both lines to the same level in one driver call; to different levels (one inverted), one call each.
  for (const Case& c : {Case{0x00, 1}, Case{0x09, 1}, Case{0x01, 2}, Case{0x08, 2}}) {
    SCOPED_TRACE(int(c.pol));
    TempSettings ini;
    SimRig rig;
    Lines target;
    rig.ConnectCom1(&target);
    SerialContext ctx(c.pol);
    VeltoInterface v;
    ASSERT_EQ(v.Open(1), 0);
    long before = rig.backend.ioctls;
    v.SetClockData();
    EXPECT_EQ(rig.backend.ioctls - before, c.setClockDataCalls);
    before = rig.backend.ioctls;
    v.SetClock(0);
    EXPECT_EQ(rig.backend.ioctls - before, 1);
  }
}

TEST(SerialAdapters, UartRegistersOfTheDocumentedCases) {
  TempSettings ini;
  SimRig rig;
  Lines target;
  rig.ConnectCom1(&target);
  SerialContext ctx(0);
  rig.com1->WriteRegister(3, 0x1B);  // someone's line settings, to be restored on close
  rig.com1->WriteRegister(1, 0x05);
  KalmIOInterface k;
  ASSERT_EQ(k.Open(1), 0);
  k.SetControlLine(1);
  EXPECT_EQ(rig.com1->ReadRegister(3), 0x40);  // the line control register written whole
  k.SetControlLine(0);
  EXPECT_EQ(rig.com1->ReadRegister(3), 0x00);
  ctx.polarity = RESET_INV;
  k.SetControlLine(1);
  EXPECT_EQ(rig.com1->ReadRegister(3), 0x00);
  k.SetControlLine(0);
  EXPECT_EQ(rig.com1->ReadRegister(3), 0x40);
  ctx.polarity = 0;
  k.SetClock(1);
  EXPECT_EQ(rig.com1->ReadRegister(4), 0x02);
  k.SetDataOut(1);
  EXPECT_EQ(rig.com1->ReadRegister(4), 0x03);
  EXPECT_EQ(k.GetPresence(), 0x20);  // DSR follows RTS through the loop
  k.SetClock(0);
  EXPECT_EQ(k.GetPresence(), 0);
  k.Close();
  EXPECT_EQ(k.GetPresence(), -18);
  EXPECT_EQ(rig.com1->ReadRegister(3), 0x1B);
  EXPECT_EQ(rig.com1->ReadRegister(1), 0x05);
  EXPECT_EQ(rig.backend.violations, 0);
}

TEST(SerialAdapters, PresenceNeedsDsrToFollowRts) {
  for (Kind k : kKinds) {
    for (bool loop : {true, false}) {
      for (int openBefore : {0, 1}) {
        SCOPED_TRACE(std::string(Name(k)) + (loop ? " loop" : " no loop") + " open " + std::to_string(openBefore));
        TempSettings ini;
        SimRig rig;
        Lines target;
        sim::VeltoCable& cable = rig.ConnectCom1(&target);
        cable.presenceLoop = loop;
        SerialContext ctx(0x0F);  // the loop is a wire: polarity plays no part
        auto a = Make(k);
        if (openBefore) {
          ASSERT_EQ(a->Open(1), 0);
        }
        const sim::SimTime t0 = rig.clock.Now();
        EXPECT_EQ(a->TestPort(1), loop ? 0 : -16);
        EXPECT_GE(rig.clock.Now() - t0, 50000000u);  // settling waits of 50 ms, in virtual time
        EXPECT_EQ(a->GetOpenPort(), openBefore);
        EXPECT_EQ(rig.backend.OpenFds(), k == Kind::Tty ? openBefore : 0);
        if (!openBefore) {
          EXPECT_TRUE(std::filesystem::is_empty(ini.LockDir()));
        }
      }
    }
  }
}

TEST(SerialAdapters, OpeningAnotherPortGivesBackTheFirst) {
  TempSettings ini;
  SimRig rig;
  Lines target;
  rig.ConnectCom1(&target);
  sim::SerialPort com2(rig.clock);
  rig.backend.AddSerial(1, 0x2F8, &com2);
  SerialContext ctx(0);
  {
    VeltoInterface v;
    ASSERT_EQ(v.Open(1), 0);
    ASSERT_EQ(v.Open(2), 0);
    EXPECT_EQ(rig.backend.OpenFds(), 1);
    EXPECT_FALSE(std::filesystem::exists(ini.LockDir() + "/LCK..ttyS0"));
    EXPECT_EQ(v.Open(3), -16);
    EXPECT_EQ(v.GetOpenPort(), 0);
    EXPECT_EQ(rig.backend.OpenFds(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(ini.LockDir()));
  }
  {
    rig.com1->WriteRegister(3, 0x03);
    KalmIOInterface k;
    ASSERT_EQ(k.Open(1), 0);
    k.SetControlLine(1);
    ASSERT_EQ(k.Open(2), 0);
    EXPECT_EQ(rig.com1->ReadRegister(3), 0x03);  // COM1's line control back, its break ended
    EXPECT_EQ(k.GetOpenPort(), 2);
  }
  rig.backend.refuseIoperm = true;
  KalmIOInterface k;
  EXPECT_EQ(k.Open(1), -17);
  EXPECT_EQ(k.GetDataIn(), -18);
}

// A tty driver that fails: the status request of a USB serial adapter pulled out (`unplugged`), and modem-line
// and break requests while `refuse` counts down.
struct FailingBackend : sim::SimBackend {
  using sim::SimBackend::SimBackend;
  bool unplugged = false;
  int refuse = 0;
  int ioctl(int fd, unsigned long request, void* arg) override {
    const bool line = request == TIOCMBIS || request == TIOCMBIC || request == TIOCSBRK || request == TIOCCBRK;
    bool fail = unplugged && request == TIOCMGET;
    if (line && refuse > 0) {
      refuse--;
      fail = true;
    }
    if (!fail) return sim::SimBackend::ioctl(fd, request, arg);
    errno = EIO;
    return -1;
  }
};

// COM1 with a Velto cable to a plain target, behind the failing driver.
struct FailingCom1 {
  FailingCom1() {
    rig.ConnectCom1(&target);
    backend.AddSerial(0, 0x3F8, rig.com1);
    scope = std::make_unique<sim::ScopedBackend>(backend);
  }
  TempSettings ini;
  SimRig rig;
  Lines target;
  FailingBackend backend{rig.clock};
  std::unique_ptr<sim::ScopedBackend> scope;
};

TEST(SerialAdapters, AFailedStatusReadIsAnErrorNotALevel) {
  FailingCom1 com;
  FailingBackend& b = com.backend;
  for (unsigned char pol : {0x00, 0x04}) {
    SerialContext ctx(pol);
    VeltoInterface v;
    ASSERT_EQ(v.Open(1), 0);
    b.unplugged = true;
    EXPECT_EQ(v.GetDataIn(), -16);
    EXPECT_EQ(v.TestPort(1), -16);
    b.unplugged = false;
  }
}

// The UART's register writes refused while `refuse` counts down, as when the port range is no longer granted.
struct RefusingUart : KalmIOInterface {
  int refuse = 0;
  int OutPort(int value, int offset) override {
    if (refuse > 0) {
      refuse--;
      return E2ERR_NOTINSTALLED;
    }
    return KalmIOInterface::OutPort(value, offset);
  }
};

// A line change that did not reach the port leaves the line unknown: the same change asked again goes out.
TEST(SerialAdapters, ARefusedLineChangeIsTriedAgain) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(Name(k));
    FailingCom1 com;
    SimRig& rig = com.rig;
    SerialContext ctx(0);
    std::unique_ptr<BusInterface> a;
    RefusingUart* uart = nullptr;
    if (k == Kind::Tty) {
      a = std::make_unique<VeltoInterface>();
    } else {
      uart = new RefusingUart;
      a.reset(uart);
    }
    auto refuseNext = [&] {
      if (uart) uart->refuse = 1;
      else com.backend.refuse = 1;
    };
    ASSERT_EQ(a->Open(1), 0);
    a->SetClock(0);
    a->SetControlLine(0);
    refuseNext();
    a->SetClock(1);
    EXPECT_FALSE(rig.com1->Rts());
    a->SetClock(1);
    EXPECT_TRUE(rig.com1->Rts());
    refuseNext();
    a->SetControlLine(1);
    EXPECT_FALSE(rig.com1->Break());
    a->SetControlLine(1);
    EXPECT_TRUE(rig.com1->Break());
  }
}

TEST(SerialAdapters, SpiExchangeThroughEachAdapter) {
  for (Kind k : kKinds) {
    {
      SCOPED_TRACE(Name(k));
      TempSettings ini({"SPIBusSpeed=TURBO"});
      SimRig rig;
      ShiftRegister chip;
      rig.ConnectCom1(&chip);
      SerialContext ctx(0);
      auto a = Make(k);
      BareSpi bus(a.get(), false);
      ASSERT_EQ(bus.Open(1), 0);
      bus.Reset();
      ASSERT_TRUE(chip.selected);
      const long pulses = rig.velto->clockPulses;
      const unsigned char sent[] = {0xAC, 0x53, 0x00, 0x5A};
      for (unsigned char b : sent) bus.SendDataByte(b);
      EXPECT_EQ(chip.got, std::vector<unsigned char>(std::begin(sent), std::end(sent)));
      // Each byte clocked in comes back during the next one.
      chip.got.clear();
      bus.SendDataByte(0x3C);
      EXPECT_EQ(bus.RecDataByte(), 0x3C);
      EXPECT_EQ(bus.RecDataByte(), 0x00);
      EXPECT_EQ(rig.velto->clockPulses - pulses, 8 * 7);
      bus.Close();
      EXPECT_EQ(rig.backend.OpenFds(), 0);
    }
  }
}

TEST(SerialAdapters, InterfaceTableMakesTheSerialKinds) {
  TempSettings ini;
  SimRig rig;
  Lines target;
  rig.ConnectCom1(&target);
  e2AppBase app;
  app.SetInterfaceType(VELTO_API);
  EXPECT_NE(dynamic_cast<VeltoInterface*>(app.GetInterfPtr()), nullptr);
  EXPECT_EQ(app.GetInterfPtr()->Open(1), 0);
  EXPECT_FALSE(std::filesystem::is_empty(ini.LockDir()));  // the application's settings name the lock folder
  app.SetInterfaceType(VELTO_IO);
  EXPECT_EQ(rig.backend.OpenFds(), 0);
  EXPECT_NE(dynamic_cast<KalmIOInterface*>(app.GetInterfPtr()), nullptr);
  EXPECT_EQ(app.GetInterfPtr()->Open(1), 0);
  app.SetInterfaceType(JDM_API);
  EXPECT_NE(dynamic_cast<NullInterface*>(app.GetInterfPtr()), nullptr);
  EXPECT_EQ(app.GetInterfPtr()->Open(1), -16);
}

}  // namespace
