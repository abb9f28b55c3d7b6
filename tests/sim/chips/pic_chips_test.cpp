// The PIC programming-mode models, driven by waveforms written here from the programming datasheets
// (not by the programmer's bus code), and checked in the models' memory.
#include <gtest/gtest.h>

#include "pic12model.h"
#include "pic16model.h"

namespace {

using sim::SimTime;

// The adapter side of the wire: clock, the open-collector data driver (true pulls the pin low) and Vpp.
struct Master {
  sim::PicSerialChip& chip;
  SimTime t = 0;
  bool clk = false, pull = false, vpp = false;
  SimTime step = 1000;  // 1 us per half clock

  void Apply() { chip.Drive(clk, pull, vpp, t); }
  // Time passes with the lines as they are; the chip sees the lines again at its end.
  void Wait(SimTime ns) {
    t += ns;
    Apply();
  }
  void Enter() {
    vpp = false;
    Apply();
    Wait(1000000);
    clk = false;
    pull = true;
    Apply();
    Wait(1000);
    vpp = true;
    Apply();
    Wait(10000);
  }
  void Bit(int b) {
    clk = true;
    pull = !b;
    Apply();
    Wait(step);
    clk = false;
    Apply();
    Wait(step);
  }
  void Bits(unsigned v, int n) {
    for (int i = 0; i < n; i++) Bit((v >> i) & 1);
    pull = false;
    Apply();
    Wait(2000);
  }
  void Cmd(int c) { Bits(static_cast<unsigned>(c), 6); }
  void Data(unsigned v) { Bits((v & 0x3FFF) << 1, 16); }
  unsigned Read(int c) {
    Cmd(c);
    unsigned v = 0;
    for (int i = 0; i < 16; i++) {
      clk = true;
      Apply();
      Wait(step);
      if (chip.DataIn(t)) v |= 1u << i;
      clk = false;
      Apply();
      Wait(step);
    }
    Wait(2000);
    return (v >> 1) & 0x3FFF;
  }
};

constexpr SimTime kMs = 1000000;

TEST(Pic16Model, EntryNeedsClockAndDataLowWhileVppRises) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  Master m{chip};
  m.pull = false;  // data high
  m.Apply();
  m.vpp = true;
  m.Apply();
  EXPECT_FALSE(chip.InProgramMode());
  m.Enter();
  EXPECT_TRUE(chip.InProgramMode());
  m.vpp = false;
  m.Apply();
  EXPECT_FALSE(chip.InProgramMode());
}

TEST(Pic16Model, ConfigurationSpaceDeviceIdAndUnimplementedBits) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F877"));
  Master m{chip};
  m.Enter();
  m.Cmd(0);
  m.Data(0x3FFF);
  EXPECT_EQ(chip.pc, 0x2000u);
  for (int i = 0; i < 6; i++) m.Cmd(6);
  EXPECT_EQ(m.Read(4), 0x09A6u);  // device ID with its revision
  m.Cmd(2);
  m.Data(0x0000);  // the ID is read only
  m.Cmd(8);
  m.Wait(10 * kMs);
  EXPECT_EQ(m.Read(4), 0x09A6u);
  m.Cmd(6);
  m.Cmd(2);
  m.Data(0x3000);
  m.Cmd(8);
  m.Wait(10 * kMs);
  EXPECT_EQ(m.Read(4), 0x3400u);  // bit 10 is not implemented and reads 1
  EXPECT_EQ(chip.protocolViolations + chip.timingViolations + chip.busyViolations, 0);
}

TEST(Pic16Model, ProgrammingCyclesTakeTheirTimeAndProgrammingOnlyKeepsOldZeros) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  Master m{chip};
  m.Enter();
  m.Cmd(2);
  m.Data(0x3F0F);
  m.Cmd(8);  // erase and program: 8 ms at most
  m.Wait(2 * kMs);
  m.Cmd(6);  // too early: counted, and the cycle still completes
  EXPECT_EQ(chip.busyViolations, 1);
  m.Wait(8 * kMs);
  EXPECT_EQ(m.Read(4), 0x3FFFu);  // the counter moved on: word 1 is blank
  EXPECT_EQ(chip.prog[0], 0x3F0F);
  m.Cmd(2);
  m.Data(0x30F0);
  m.Cmd(24);  // programming only: bits can only be cleared
  m.Wait(5 * kMs);
  EXPECT_EQ(chip.prog[1], 0x30F0);
  m.Enter();
  m.Cmd(2);
  m.Data(0x30F0);
  m.Cmd(24);
  m.Wait(5 * kMs);
  EXPECT_EQ(chip.prog[0], 0x3000);
  // Vpp taken away before the cycle is over: the word is lost.
  m.Cmd(6);
  m.Cmd(6);
  m.Cmd(2);
  m.Data(0x1111);
  m.Cmd(8);
  m.Wait(1 * kMs);
  m.vpp = false;
  m.Apply();
  EXPECT_EQ(chip.lostCycles, 1);
  EXPECT_EQ(chip.prog[2], 0x3FFF);
}

TEST(Pic16Model, CodeProtectionAndTheTwoErases) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  chip.prog[0] = 0x1234;
  chip.data[0] = 0x56;
  chip.config[7] = 0x000F;  // all CP bits programmed
  Master m{chip};
  m.Enter();
  EXPECT_EQ(m.Read(4), 0u);
  m.Cmd(2);
  m.Data(0x3FFF);
  m.Cmd(9);
  m.Cmd(8);  // bulk erase: refused while protected
  m.Wait(20 * kMs);
  EXPECT_EQ(chip.prog[0], 0x1234);
  m.Cmd(9);  // without a load since entry: counted
  m.Enter();
  m.Cmd(9);
  EXPECT_EQ(chip.protocolViolations, 1);
  // The chip erase: counter on 0x2007, commands 1 and 7, begin programming, 1 and 7 again.
  m.Enter();
  m.Cmd(0);
  m.Data(0x3FFF);
  for (int i = 0; i < 7; i++) m.Cmd(6);
  m.Cmd(1);
  m.Cmd(7);
  m.Cmd(8);
  m.Wait(10 * kMs);
  m.Cmd(1);
  m.Cmd(7);
  EXPECT_EQ(chip.prog[0], 0x3FFF);
  EXPECT_EQ(chip.data[0], 0xFF);
  EXPECT_EQ(chip.config[7], 0x3FFF);
  EXPECT_EQ(chip.config[6], 0x0562);
}

TEST(Pic16Model, ReadFrameOwnsTheLineFromTheSecondToTheSixteenthRise) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  chip.data[0] = 0x01;  // bit 0 set: the chip drives high from the second rise
  Master m{chip};
  m.Enter();
  m.Cmd(5);
  std::vector<bool> driven;
  for (int i = 0; i < 16; i++) {
    m.clk = true;
    m.Apply();
    m.Wait(m.step);
    if (i == 1) {  // the adapter pulls while the chip drives its 1: contention
      m.pull = true;
      m.Apply();
      m.pull = false;
      m.Apply();
    }
    driven.push_back(m.chip.DataIn(m.t));
    m.clk = false;
    m.Apply();
    m.Wait(m.step);
  }
  EXPECT_TRUE(driven[1]);
  for (int i = 2; i < 15; i++) EXPECT_FALSE(driven[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(driven[15]);  // released, pulled up
  EXPECT_EQ(chip.contention, 1);
}

TEST(Pic16Model, TimingShortfallsAreCounted) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  Master m{chip};
  m.Enter();
  m.clk = true;
  m.pull = true;
  m.Apply();
  m.Wait(1000);
  m.pull = false;  // data changes with the falling edge: no setup time
  m.clk = false;
  m.Apply();
  EXPECT_EQ(chip.timingViolations, 1);
  for (int i = 0; i < 5; i++) m.Bit(0);  // five more bits complete a command (1: no data frame)
  m.clk = true;  // the data frame's first rise right after the command
  m.Apply();
  EXPECT_EQ(chip.timingViolations, 2);
}

TEST(Pic12Model, CounterStartsOnTheConfigurationWordAndWordsTakeAfterTheirPulses) {
  sim::Pic12Model chip(512, 0x0C5A);
  chip.takeAfter = 3;
  Master m{chip};
  m.Enter();
  EXPECT_EQ(chip.pc, 0xFFFu);
  EXPECT_EQ(m.Read(4), 0x0FFFu);
  m.Cmd(6);
  EXPECT_EQ(chip.pc, 0u);
  auto pulse = [&](unsigned v, SimTime width) {
    m.Cmd(2);
    m.Data(v);
    m.Cmd(8);
    m.Wait(width);
    m.Cmd(14);
    m.Wait(1 * kMs);
  };
  pulse(0x0A5C, 100000);
  pulse(0x0A5C, 100000);
  EXPECT_EQ(m.Read(4), 0x0FFFu);
  pulse(0x0A5C, 100000);
  EXPECT_EQ(m.Read(4), 0x0A5Cu);
  pulse(0x0FF0, 100000);  // EPROM bits only go to 0
  EXPECT_EQ(chip.prog[0], 0x0A50);
  EXPECT_EQ(chip.pulses[0], 4);
  pulse(0x0000, 50000);  // too short: counted, no effect
  EXPECT_EQ(chip.timingViolations, 1);
  EXPECT_EQ(chip.pulses[0], 4);
  EXPECT_EQ(chip.otpViolations, 0);
  m.Enter();
  m.Cmd(6);
  pulse(0x0000, 100000);  // a new series on a programmed word
  EXPECT_EQ(chip.otpViolations, 1);
  // The counter wraps from the configuration word's address to 0 after the last program word.
  m.Enter();
  for (int i = 0; i < 512; i++) m.Cmd(6);
  EXPECT_EQ(m.Read(4), 0x0C5Au);
}

}  // namespace
