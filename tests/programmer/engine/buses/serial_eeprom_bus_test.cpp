// The Microwire, X2444 and 25xxx buses at the wire: what each instruction puts on data out while the chip
// is selected, recorded bit by bit on the rising clock edges, and where the transfers stop on abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "at250bus.h"
#include "at250bus2.h"
#include "at93cbus.h"
#include "e2profil.h"
#include "enginectx.h"
#include "simrig.h"
#include "stepclock.h"
#include "x2444bus.h"

namespace {

// Data out at every rising clock edge, one frame per selection (control line high).
struct WireRecorder : BusInterface {
  int clk = 0, dout = 0, cs = 0;
  std::vector<std::string> frames;
  std::function<int()> dataIn = [] { return 1; };
  long dataInReads = 0;

  int Open(int) override { return 0; }
  void Close() override {}
  void SetControlLine(int l) override {
    if (l && !cs) frames.emplace_back();
    cs = l ? 1 : 0;
  }
  void SetDataOut(int l) override { dout = l ? 1 : 0; }
  void SetClock(int l) override {
    if (l && !clk && cs) {
      if (frames.empty()) frames.emplace_back();
      frames.back() += dout ? '1' : '0';
    }
    clk = l ? 1 : 0;
  }
  int GetDataIn() override {
    dataInReads++;
    return dataIn();
  }
  int GetClock() override { return clk; }
  void SetClockData() override {}
  int IsClockDataUP() override { return 0; }
  int IsClockDataDOWN() override { return 0; }

  std::vector<std::string> NonEmpty() const {
    std::vector<std::string> r;
    for (const auto& f : frames)
      if (!f.empty()) r.push_back(f);
    return r;
  }
  // Frames as hexadecimal bytes ("0B A5"); a trailing part byte is dropped.
  std::vector<std::string> Bytes() const {
    std::vector<std::string> r;
    for (const auto& f : NonEmpty()) {
      std::string s;
      for (size_t i = 0; i + 8 <= f.size(); i += 8) {
        char b[4];
        snprintf(b, sizeof b, "%02X", std::stoi(f.substr(i, 8), nullptr, 2));
        s += (s.empty() ? "" : " ") + std::string(b);
      }
      r.push_back(s);
    }
    return r;
  }
};

// Abort raised once a set progress is shown.
struct AbortAt : EngineContext {
  int at = 1000, shown = -1, flag = 0;
  E2Profile* profile = nullptr;
  unsigned char GetPolarity() const override { return 0; }
  int GetAbortFlag() override { return flag; }
  void SetProgress(int p) override {
    shown = p;
    if (p >= at) flag = 1;
  }
  void CheckEvents() override {}
  int GetIgnoreFlag() const override { return 0; }
  E2Profile* GetProfile() override { return profile; }
};

struct Rig {
  StepClock clock;
  WaitClock* oldClock;
  AbortAt ctx;
  EngineContext* oldCtx;
  WireRecorder wire;
  Rig() : oldClock(Wait::SetClock(&clock)), oldCtx(SetEngineContext(&ctx)) {}
  ~Rig() {
    SetEngineContext(oldCtx);
    Wait::SetClock(oldClock);
  }
};

TEST(MicroWireBus, AddressWidthsOfTheChipSizes) {
  Rig r;
  At93cBus bus(&r.wire);
  struct Row { int range, bits; };
  for (Row row : {Row{64, 6}, Row{128, 7}, Row{256, 8}, Row{1024, 10}, Row{2048, 11}, Row{1, 1}, Row{2, 1},
                  Row{3, 2}, Row{0, -1}, Row{-5, -1}})
    EXPECT_EQ(bus.CalcAddressSize(row.range, 16), row.bits) << row.range;
}

TEST(At93cBus, ExtendedInstructionFieldsAndEraseOrder) {
  Rig r;
  At93cBus bus(&r.wire);
  r.wire.dataIn = [] { return 1; };
  EXPECT_EQ(bus.Erase(0), 1);
  // EWEN 100 11xxxx, ERAL 100 10xxxx, EWDS 100 00xxxx with the start-up width of 6 bits.
  EXPECT_EQ(r.wire.NonEmpty(), (std::vector<std::string>{"100111111", "100100000", "100000000"}));
  // Width 9 (a 512-byte part in 8-bit words).
  Rig r2;
  At93cBus wide(&r2.wire);
  wide.SetAddressBits(9);
  wide.Erase(0);
  EXPECT_EQ(r2.wire.NonEmpty()[1], "100" "100000000");
}

TEST(At93cBus, EraseWaitsForReadyAndReportsATimeOut) {
  Rig r;
  At93cBus bus(&r.wire);
  long reads = 0;
  r.wire.dataIn = [&] { return ++reads > 3000 ? 1 : 0; };  // busy for about 3 ms of polls
  EXPECT_EQ(bus.Erase(0), 1);
  // The disable comes only after the chip got ready.
  EXPECT_GT(reads, 3000);
  EXPECT_EQ(r.wire.NonEmpty().back(), "100000000");
  Rig stuck;
  At93cBus bus2(&stuck.wire);
  stuck.wire.dataIn = [] { return 0; };
  EXPECT_EQ(bus2.Erase(0), -10);
  EXPECT_GE(stuck.clock.now, 15000);  // at least 15 ms waited before giving up
}

TEST(At93cBus, ReadFramesOfEightBitWordsAndWriteAbortCount) {
  Rig r;
  At93cBus bus(&r.wire);
  bus.SetOrganization(8);
  unsigned char buf[4];
  EXPECT_EQ(bus.Read(7, buf, 4, 0), 4);
  auto f = r.wire.NonEmpty();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[2], "110" "0000010" "00000000");  // opcode, 7 address bits, 8 read clocks
  EXPECT_EQ(buf[0], 0xFF);
  // Abort seen after word 1: one word counted, write disabled all the same.
  Rig a;
  a.ctx.at = 0;
  a.ctx.flag = 1;
  At93cBus wbus(&a.wire);
  unsigned char img[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(wbus.Write(6, img, 8, 0), 2);
  EXPECT_EQ(a.wire.NonEmpty().back(), "100000000");
  // Read: the check before word 0 stops at once.
  EXPECT_EQ(wbus.Read(6, img, 8, 0), 0);
}

TEST(At93cBus, WriteTimeOutReturnsZeroAtOnce) {
  Rig r;
  At93cBus bus(&r.wire);
  r.wire.dataIn = [] { return 0; };
  unsigned char img[4] = {1, 2, 3, 4};
  EXPECT_EQ(bus.Write(6, img, 4, 0), 0);
  EXPECT_EQ(r.wire.dataInReads, 8000);
}

TEST(X2444Bus, InstructionBytesAndOrganisation) {
  Rig r;
  X2444Bus bus(&r.wire);
  EXPECT_EQ(bus.SetOrganization(12), 12);
  EXPECT_EQ(bus.GetOrganization(), 16);
  unsigned char buf[12];
  r.wire.dataIn = [] { return 0; };
  EXPECT_EQ(bus.Read(0, buf, 12, 0), 12);
  auto b = r.wire.Bytes();
  ASSERT_GE(b.size(), 7u);
  EXPECT_EQ(b[0], "FD");                    // RCL, address field all ones
  EXPECT_EQ(b[6].substr(0, 2), "AE");       // READ word 5 = 0x80 | 5 << 3 | 6
  EXPECT_EQ(r.wire.cs, 0);                  // a read ends with the chip deselected
  Rig r8;
  X2444Bus s(&r8.wire);
  s.SetOrganization(8);
  s.Read(0, buf, 6, 0);
  EXPECT_EQ(r8.wire.Bytes()[6].substr(0, 2), "D6");  // 0x80 | 5 << 4 | 6
}

TEST(X2444Bus, WriteAlwaysEndsWithStoreAndTenMilliseconds) {
  for (int abortAt : {1000, 0}) {
    Rig r;
    if (abortAt == 0) r.ctx.flag = 1;
    X2444Bus bus(&r.wire);
    unsigned char img[32] = {};
    const int n = bus.Write(0, img, 32, 0);
    EXPECT_EQ(n, abortAt ? 32 : 2);  // abort after word 1: one word counted
    auto b = r.wire.Bytes();
    EXPECT_EQ(b.front(), "FD");
    EXPECT_EQ(b[1], "FC");                  // WREN
    EXPECT_EQ(b.back(), "F9");              // STO
    EXPECT_EQ(r.wire.cs, 0);
    EXPECT_GE(r.clock.now, 10000);          // the store's 10 ms
  }
}

TEST(At250Bus, AddressBitEightTravelsInTheInstruction) {
  Rig r;
  At250Bus bus(&r.wire);
  bus.Reset();
  bus.ReadEEPByte(0x1A5);
  bus.ReadEEPByte(0x0A5);
  bus.WriteEEPByte(0x100, 0x55);
  auto b = r.wire.Bytes();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], "0B A5 00");  // the last byte is the read clocks
  EXPECT_EQ(b[1], "03 A5 00");
  EXPECT_EQ(b[2], "0A 00 55");
  EXPECT_EQ(r.wire.cs, 1);  // every instruction ends by selecting the chip again
}

TEST(At250Bus, WriteSequenceAbortPointAndStuckBusy) {
  Rig r;
  r.wire.dataIn = [] { return 0; };  // status 00: ready
  At250Bus bus(&r.wire);
  bus.Reset();
  unsigned char img[3] = {0x11, 0x22, 0x33};
  EXPECT_EQ(bus.Write(0x10, img, 3, 0), 3);
  EXPECT_EQ(r.wire.Bytes(), (std::vector<std::string>{"06", "01 00", "05 00", "06", "02 10 11", "05 00", "06",
                                                      "02 11 22", "05 00", "06", "02 12 33", "05 00"}));
  Rig a;
  a.wire.dataIn = [] { return 0; };
  a.ctx.flag = 1;
  At250Bus abus(&a.wire);
  EXPECT_EQ(abus.Write(0, img, 3, 0), 1);  // the only check is after byte 1
  Rig s;
  s.wire.dataIn = [] { return 1; };  // status FF: always busy
  At250Bus sbus(&s.wire);
  sbus.Reset();
  EXPECT_EQ(sbus.Write(0, img, 3, 0), 0);
  auto b = s.wire.Bytes();
  long polls = 0;
  for (const auto& f : b) polls += f.rfind("05", 0) == 0;
  EXPECT_EQ(polls, 5000);
  EXPECT_EQ(s.ctx.shown, -1);  // no progress: the final check is skipped
}

TEST(At250BigBus, PagesAbortAfterOddPagesAndOneReadInstruction) {
  Rig r;
  r.wire.dataIn = [] { return 0; };
  At250BigBus bus(&r.wire);
  bus.Reset();
  std::vector<unsigned char> img(64, 0x5A);
  EXPECT_EQ(bus.Write(0, img.data(), 64, 0), 64);
  std::vector<std::string> starts;
  for (const auto& f : r.wire.Bytes())
    if (f.rfind("02 ", 0) == 0) {
      starts.push_back(f.substr(0, 8));
      EXPECT_EQ(f.size(), 8u + 16 * 3);
    }
  EXPECT_EQ(starts, (std::vector<std::string>{"02 00 00", "02 00 10", "02 00 20", "02 00 30"}));
  Rig a;
  a.wire.dataIn = [] { return 0; };
  a.ctx.flag = 1;
  At250BigBus abus(&a.wire);
  EXPECT_EQ(abus.Write(0, img.data(), 64, 0), 16);  // stopped after the second page, counting the first
  Rig rd;
  At250BigBus rbus(&rd.wire);
  rbus.Reset();
  std::vector<unsigned char> big(32768);
  EXPECT_EQ(rbus.Read(0, big.data(), 32768, 0), 32768);
  ASSERT_EQ(rd.wire.NonEmpty().size(), 1u);
  EXPECT_EQ(rd.wire.NonEmpty()[0].size(), 8u * (3 + 32768));
}

// A page length below 1 takes 16; pages end at multiples of the length in chip addresses, and the last
// one carries only what is left.
TEST(At250BigBus, PageLengthSettingAndPartPages) {
  struct Row { const char* setting; int length; };
  for (Row row : {Row{"0", 16}, Row{"-4", 16}, Row{"abc", 16}, Row{"32", 32}}) {
    TempSettings ini({std::string("BigSPIPageWrite=") + row.setting});
    E2Profile profile;
    Rig r;
    r.ctx.profile = &profile;
    r.wire.dataIn = [] { return 0; };
    At250BigBus bus(&r.wire);
    bus.Reset();
    std::vector<unsigned char> img(40);
    for (int i = 0; i < 40; i++) img[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(bus.Write(5, img.data(), 40, 0), 40) << row.setting;
    std::vector<std::string> pages;
    for (const auto& f : r.wire.Bytes())
      if (f.rfind("02 ", 0) == 0) pages.push_back(f.substr(3, 5) + "+" + std::to_string((f.size() - 8) / 3));
    if (row.length == 16)
      EXPECT_EQ(pages, (std::vector<std::string>{"00 05+11", "00 10+16", "00 20+13"})) << row.setting;
    else
      EXPECT_EQ(pages, (std::vector<std::string>{"00 05+27", "00 20+13"}));
    EXPECT_EQ(profile.GetSPIPageWrite(), row.length);
  }
}

}  // namespace
