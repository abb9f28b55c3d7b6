// The AT89S model at its pins, driven here bit by bit as the datasheets' serial-programming waveforms
// show, without the programmer's bus code: enable, data polling, erase-before-write rules, lock bits,
// the SerProg fuse, and the timing counters.
#include <gtest/gtest.h>

#include <vector>

#include "at89sserialchip.h"

namespace {

// A mode-0 master on the model's pins, with its own clock in nanoseconds.
struct Pins {
  explicit Pins(const char* part, sim::SimTime halfNs = 5000) : chip(*sim::FindAt89sPart(part)), half(halfNs) {
    chip.Drive(false, false, true, t);  // RST low (the cable's control active)
    t += 1000000;
    chip.Drive(false, false, false, t);  // RST high
    t += 10000000;
  }
  int Byte(int out) {
    int in = 0;
    for (int i = 7; i >= 0; i--) {
      const bool bit = (out >> i) & 1;
      chip.Drive(false, bit, false, t);
      t += half;
      in = (in << 1) | (chip.DataIn(t) ? 1 : 0);
      chip.Drive(true, bit, false, t);
      t += half;
      chip.Drive(false, bit, false, t);
    }
    return in;
  }
  std::vector<int> Send(std::vector<int> bytes) {
    std::vector<int> in;
    for (int b : bytes) in.push_back(Byte(b));
    return in;
  }
  void Enable() { Send(chip.part.threeByte ? std::vector<int>{0xAC, 0x53, 0x00} : std::vector<int>{0xAC, 0x53, 0x00, 0x00}); }
  void Ms(int ms) { t += static_cast<sim::SimTime>(ms) * 1000000; }

  sim::At89sSerialChip chip;
  sim::SimTime half, t = 0;
};

TEST(At89sChip, EnableEchoAndInstructionsBeforeIt) {
  Pins p("AT89S51");
  p.chip.flash[0x123] = 0x42;
  EXPECT_EQ(p.Send({0x20, 0x01, 0x23, 0x00})[3], 0xFF);  // not enabled yet: no answer
  EXPECT_FALSE(p.chip.programming);
  EXPECT_EQ(p.Send({0xAC, 0x53, 0x00, 0x00})[3], 0x69);
  EXPECT_TRUE(p.chip.programming);
  EXPECT_EQ(p.Send({0x20, 0x01, 0x23, 0x00})[3], 0x42);
  EXPECT_EQ(p.chip.counters.Total(), 0);
}

TEST(At89sChip, DataPollingAndLostWritesDuringTheCycle) {
  Pins p("AT89S8252");
  p.Enable();
  p.Send({0x06 | (0x3 << 3), 0x45, 0x5A});  // data byte 0x345 := 5A
  EXPECT_EQ(p.chip.eeprom[0x345], 0x5A);
  EXPECT_EQ(p.Send({0x05 | (0x3 << 3), 0x45, 0x00})[2], 0x5A ^ 0x80);  // busy: bit 7 complemented
  p.Send({0x06, 0x00, 0x11});                                          // lost: still busy
  EXPECT_EQ(p.chip.eeprom[0], 0xFF);
  EXPECT_EQ(p.chip.counters.busyInstructions, 1);
  p.Ms(3);
  EXPECT_EQ(p.Send({0x05 | (0x3 << 3), 0x45, 0x00})[2], 0x5A);
}

TEST(At89sChip, EraseBeforeWriteRules) {
  {
    // The AT89S51 only clears bits; a chip erase brings back FF and clears the lock bits.
    Pins p("AT89S51");
    p.Enable();
    p.Send({0x40, 0x00, 0x10, 0x0F});
    p.Ms(1);
    p.Send({0x40, 0x00, 0x10, 0xF0});
    p.Ms(1);
    EXPECT_EQ(p.chip.flash[0x10], 0x00);
    p.Send({0xAC, 0xE1, 0x00, 0x00});  // lock mode 2: LB1
    p.Ms(1);
    EXPECT_EQ(p.Send({0x24, 0x00, 0x00, 0x00})[3], 0xE3 | 0x04);
    p.Send({0x40, 0x00, 0x20, 0x00});  // refused while LB1 is programmed
    EXPECT_EQ(p.chip.flash[0x20], 0xFF);
    EXPECT_EQ(p.chip.counters.lockedWrites, 1);
    p.Send({0xAC, 0x80, 0x00, 0x00});
    EXPECT_EQ(p.chip.flash[0x10], 0xFF);
    EXPECT_EQ(p.chip.lockBits, 0);
  }
  {
    // The AT89S8253 erases each location itself in serial mode.
    Pins p("AT89S8253");
    p.Enable();
    p.chip.flash[0x2FFF] = 0x00;
    p.Send({0x40, 0x2F, 0xFF, 0xA5});
    EXPECT_EQ(p.chip.flash[0x2FFF], 0xA5);
  }
}

// The AT89S51/S52 lock modes are applied one after another: a mode sent before the ones below it is not
// taken (and counted); in turn each adds its bit, and the lock read shows them as 1s.
TEST(At89sChip, S5xLockModesInTurn) {
  Pins p("AT89S52");
  p.Enable();
  p.Send({0xAC, 0xE3, 0x00, 0x00});  // mode 4 first
  p.Ms(1);
  EXPECT_EQ(p.chip.lockBits, 0);
  EXPECT_EQ(p.chip.counters.lockOrder, 1);
  for (int mode = 1; mode <= 3; mode++) {
    p.Send({0xAC, 0xE0 | mode, 0x00, 0x00});
    p.Ms(1);
  }
  EXPECT_EQ(p.chip.lockBits, 7);
  EXPECT_EQ(p.Send({0x24, 0x00, 0x00, 0x00})[3], 0xFF);
  EXPECT_EQ(p.chip.counters.lockOrder, 1);
}

TEST(At89sChip, S8253PagesFusesAndSerProg) {
  Pins p("AT89S8253");
  p.Enable();
  std::vector<int> cmd = {0x50, 0x01, 0x40};
  for (int i = 0; i < 64; i++) cmd.push_back(i);
  p.Send(cmd);
  for (int i = 0; i < 64; i++) EXPECT_EQ(p.chip.flash[static_cast<size_t>(0x140 + i)], i);
  EXPECT_EQ(p.chip.pageWrites, 1);
  p.Ms(5);
  p.Send({0xAC, 0x11, 0x00, 0x00});  // SerProg unprogrammed: serial programming ends at the next entry
  EXPECT_EQ(p.chip.fuses, 0x01);
  p.Ms(5);
  p.chip.Drive(false, false, true, p.t);
  p.t += 1000000;
  p.chip.Drive(false, false, false, p.t);
  p.t += 1000000;
  p.Enable();
  EXPECT_FALSE(p.chip.programming);
}

TEST(At89sChip, TimingCounters) {
  Pins fast("AT89S8252", 500);  // 1 MHz SCK from a 24 MHz crystal: above 1/40
  fast.Enable();
  EXPECT_GT(fast.chip.counters.sckTooFast, 0);
  Pins early("AT89S51");
  early.chip.Drive(false, false, true, early.t);
  early.t += 1000;
  early.chip.Drive(false, false, false, early.t);
  early.t += 1000;  // SCK rises far less than 64 oscillator clocks after RST
  early.chip.Drive(true, false, false, early.t);
  EXPECT_EQ(early.chip.counters.earlyClock, 1);

  // MOSI may change together with the falling SCK (a serial port sets RTS and DTR in one step), not while
  // SCK stays high.
  Pins mosi("AT89S51");
  mosi.chip.Drive(true, true, false, mosi.t);
  mosi.t += 5000;
  mosi.chip.Drive(false, false, false, mosi.t);
  EXPECT_EQ(mosi.chip.counters.mosiWhileHigh, 0);
  mosi.t += 5000;
  mosi.chip.Drive(true, false, false, mosi.t);
  mosi.t += 5000;
  mosi.chip.Drive(true, true, false, mosi.t);
  EXPECT_EQ(mosi.chip.counters.mosiWhileHigh, 1);
}

}  // namespace
