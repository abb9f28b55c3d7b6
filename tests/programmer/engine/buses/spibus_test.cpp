// The SPI bit engine at the pins: a mode-0 shift register (takes data on the rising edge, moves its output
// after the falling edge) and a register that moves its output on the rising edge instead, both written
// here from the SPI timing diagrams rather than from the bus code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2appbase.h"
#include "simrig.h"
#include "stepclock.h"
#include "spibus.h"

namespace {

struct ShiftTarget : BusInterface {
  bool outputOnRise = false;  // the falling-edge-sampling kind of chip
  int clock = 0, dataOut = 0, control = 0;
  unsigned char toSend = 0;   // loaded at the start of each byte
  unsigned char received = 0;
  int bitsIn = 0;
  int outBit = 0;
  std::vector<unsigned char> got;
  std::vector<unsigned char> replies;  // next byte to shift out, one per byte
  std::string trace;                   // control and clock changes, for the reset form
  long long* clk = nullptr;
  long long clockHighSince = 0, minHighUs = 1 << 30, minLowUs = 1 << 30, clockLowSince = 0;

  int Open(int) override { return 0; }
  void Close() override {}
  void SetDataOut(int l) override { dataOut = l ? 1 : 0; }
  void SetControlLine(int l) override {
    control = l ? 1 : 0;
    trace += control ? 'R' : 'r';
    if (control) {  // a new select or reset restarts the framing
      bitsIn = 0;
      LoadByte();
    }
  }
  void SetClock(int l) override {
    int v = l ? 1 : 0;
    if (v == clock) return;
    clock = v;
    trace += v ? 'C' : 'c';
    if (v) {
      if (clk) { minLowUs = std::min(minLowUs, *clk - clockLowSince); clockHighSince = *clk; }
      received = static_cast<unsigned char>((received << 1) | dataOut);
      if (outputOnRise) Shift();
      if (++bitsIn == 8) {
        got.push_back(received);
        bitsIn = 0;
      }
    } else {
      if (clk) { minHighUs = std::min(minHighUs, *clk - clockHighSince); clockLowSince = *clk; }
      if (!outputOnRise) Shift();
      if (bitsIn == 0) LoadByte();
    }
  }
  int GetDataIn() override { return outBit; }
  int GetClock() override { return clock; }
  void SetClockData() override {}
  int IsClockDataUP() override { return 0; }
  int IsClockDataDOWN() override { return 0; }

  int shiftPos = 0;
  void LoadByte() {
    toSend = replies.empty() ? 0 : replies.front();
    if (!replies.empty()) replies.erase(replies.begin());
    shiftPos = 0;
    if (!outputOnRise) outBit = (toSend >> 7) & 1;  // MSB ready before the first rising edge
  }
  void Shift() {
    if (outputOnRise) {
      outBit = (toSend >> (7 - shiftPos)) & 1;
      shiftPos++;
    } else {
      shiftPos++;
      outBit = shiftPos < 8 ? (toSend >> (7 - shiftPos)) & 1 : 0;
    }
  }
};

// The engine itself; transfers are the subclasses' business.
struct BareSpi : SPIBus {
  using SPIBus::SPIBus;
  int Read(int, unsigned char*, long, int) override { return 0; }
  int Write(int, const unsigned char*, long, int) override { return 0; }
};

struct SpiRig {
  TempSettings ini;
  e2AppBase app;  // the settings reach the bus through the application
  StepClock clock;
  WaitClock* old;
  ShiftTarget target;
  BareSpi bus{&target, false};
  SpiRig(const std::vector<std::string>& settings = {}) : ini(settings), old(Wait::SetClock(&clock)) {
    target.clk = &clock.now;
  }
  ~SpiRig() { Wait::SetClock(old); }
};

TEST(SPIBusTest, BytesGoOutMostSignificantBitFirstAndOnlyTheLowEightBits) {
  SpiRig r;
  r.bus.Reset();
  for (int v : {0xA5, 0x01, 0x80, 0x3C5})  // 0x3C5: an address shifted without masking
    r.bus.SendDataByte(v);
  EXPECT_EQ(r.target.got, (std::vector<unsigned char>{0xA5, 0x01, 0x80, 0xC5}));
}

TEST(SPIBusTest, ReceivesWhatTheChipShiftsOutOnEitherEdgeKind) {
  for (bool onRise : {false, true}) {
    SCOPED_TRACE(onRise ? "output on rising edge, sampled on the falling edge" : "mode 0");
    SpiRig r;
    r.target.outputOnRise = onRise;
    r.bus.fallingEdgeSampling = onRise;
    r.target.replies = {0x53, 0x9E, 0x01, 0xFF};
    r.bus.Reset();
    std::vector<int> in;
    for (int i = 0; i < 4; i++) in.push_back(r.bus.RecDataByte());
    EXPECT_EQ(in, (std::vector<int>{0x53, 0x9E, 0x01, 0xFF}));
  }
}

TEST(SPIBusTest, SamplingOnTheWrongEdgeShiftsTheByte) {
  // The falling-edge option matters: a mode-0 chip read after the falling edge loses its first bit.
  SpiRig r;
  r.bus.fallingEdgeSampling = true;
  r.target.replies = {0x53};
  r.bus.Reset();
  EXPECT_EQ(r.bus.RecDataByte(), (0x53 << 1) & 0xFF);
}

TEST(SPIBusTest, OneExtraBitShiftsTheFraming) {
  SpiRig r;
  r.bus.Reset();
  r.bus.RecDataBit();
  r.bus.SendDataByte(0xFF);
  ASSERT_EQ(r.target.got.size(), 1u);  // 1 + 7 bits make the first byte
  EXPECT_EQ(r.target.got[0], 0x7F);
}

TEST(SPIBusTest, ResetPulsesTheControlLineWithClockLowAndAppliesTheSpeedSetting) {
  struct Row { const char* speed; int delay; };
  for (Row row : {Row{"VERYSLOW", 100}, Row{"SLOW", 30}, Row{"NORMAL", 15}, Row{"FAST", 5}, Row{"TURBO", 1},
                   Row{"ULTRASLOW", 1000}, Row{"BOGUS", 15}}) {
    SCOPED_TRACE(row.speed);
    SpiRig r({std::string("SPIBusSpeed=") + row.speed});
    r.target.SetClock(1);
    r.target.trace.clear();
    long long before = r.clock.now;
    r.bus.Reset();
    EXPECT_EQ(r.bus.GetDelay(), row.delay);
    EXPECT_EQ(r.target.trace, "crR");  // clock low first, then a positive-going select/reset restart
    EXPECT_EQ(r.target.control, 1);
    EXPECT_EQ(r.target.dataOut, 0);
    EXPECT_GE(r.clock.now - before, 100);  // the pulse lasts at least 100 us
    r.target.minHighUs = r.target.minLowUs = 1 << 30;
    r.target.clockLowSince = r.clock.now;
    r.bus.SendDataByte(0x55);
    EXPECT_GE(r.target.minHighUs, row.delay);
    EXPECT_GE(r.target.minLowUs, row.delay);
  }
}

}  // namespace
