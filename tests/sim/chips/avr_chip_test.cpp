// The AVR model driven by hand at its pins, the way the datasheets draw serial programming: RESET low with
// SCK low, 20 ms, then four-byte instructions, MOSI set while SCK is low, MISO read before the rising edge.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "avrserialchip.h"

namespace {

struct Pins {
  explicit Pins(const char* part) : chip(*sim::FindAvrPart(part)) {}
  sim::AvrSerialChip chip;
  sim::SimTime t = 0;
  bool resetLow = false;
  sim::SimTime halfNs = 10000;  // 50 kHz SCK

  void Enter() {
    chip.Drive(false, false, false, t += 1000);
    chip.Drive(false, false, true, t += 1000);
    resetLow = true;
    t += 21000000;
  }
  int Byte(int out) {
    int in = 0;
    for (int b = 7; b >= 0; b--) {
      chip.Drive(false, (out >> b) & 1, resetLow, t += halfNs);
      in = (in << 1) | (chip.DataIn(t) ? 1 : 0);
      chip.Drive(true, (out >> b) & 1, resetLow, t += halfNs);
    }
    chip.Drive(false, false, resetLow, t += halfNs);
    return in;
  }
  std::array<int, 4> Instr(int a, int b, int c, int d) { return {Byte(a), Byte(b), Byte(c), Byte(d)}; }
};

TEST(AvrChipTest, ProgrammingEnableEchoesTheSecondByteExceptOnTheAt90s1200) {
  for (const char* part : {"ATmega8", "AT90S2313", "AT90S1200"}) {
    SCOPED_TRACE(part);
    Pins p(part);
    p.Enter();
    auto r = p.Instr(0xAC, 0x53, 0x00, 0x00);
    EXPECT_EQ(r[2], std::string(part) == "AT90S1200" ? 0xFF : 0x53);
    EXPECT_TRUE(p.chip.ProgrammingEnabled());
    EXPECT_EQ(p.Instr(0x30, 0x00, 0x01, 0x00)[3], p.chip.Part().signature[1]);
    EXPECT_EQ(p.chip.counters.Violations(), 0);
  }
}

TEST(AvrChipTest, InstructionsBeforeTwentyMillisecondsOrWithoutEnableAreIgnored) {
  Pins p("ATmega8");
  p.chip.Drive(false, false, true, p.t += 1000);
  p.resetLow = true;
  p.Instr(0xAC, 0x53, 0x00, 0x00);  // too early
  EXPECT_FALSE(p.chip.ProgrammingEnabled());
  EXPECT_EQ(p.chip.counters.earlyInstructions, 1);
  p.t += 21000000;
  p.chip.flash[0] = 0x12;
  p.Instr(0xAC, 0x80, 0x00, 0x00);  // erase before enable: not taken
  EXPECT_EQ(p.chip.flash[0], 0x12);
  EXPECT_EQ(p.chip.counters.instructions, 0);
  // RESET pulled low while SCK is high does not enter programming mode.
  Pins q("ATmega8");
  q.chip.Drive(true, false, true, q.t += 1000);
  EXPECT_EQ(q.chip.counters.resetWithClockHigh, 1);
  EXPECT_TRUE(q.chip.DataIn(q.t));  // MISO not driven
}

TEST(AvrChipTest, PageWriteProgramsTheBufferAndPollingReadsFfUntilDone) {
  Pins p("ATmega8");
  p.Enter();
  p.Instr(0xAC, 0x53, 0x00, 0x00);
  p.Instr(0x40, 0x00, 0x01, 0x34);  // word 1 low byte of the buffer
  p.Instr(0x48, 0x00, 0x01, 0x12);
  p.Instr(0x4C, 0x00, 0x20, 0x00);  // page at word 0x20
  EXPECT_EQ(p.chip.flash[0x42], 0x34);
  EXPECT_EQ(p.chip.flash[0x43], 0x12);
  EXPECT_EQ(p.Instr(0x20, 0x00, 0x21, 0x00)[3], 0xFF);  // still busy
  p.Instr(0x40, 0x00, 0x00, 0x00);                       // a load while busy is ignored
  EXPECT_EQ(p.chip.counters.busyWrites, 1);
  p.t += 5000000;
  EXPECT_EQ(p.Instr(0x20, 0x00, 0x21, 0x00)[3], 0x34);
  EXPECT_EQ(p.Instr(0x28, 0x00, 0x21, 0x00)[3], 0x12);
  // Flash bits only go from 1 to 0 without an erase.
  p.Instr(0x40, 0x00, 0x01, 0xC3);
  p.Instr(0x4C, 0x00, 0x20, 0x00);
  EXPECT_EQ(p.chip.flash[0x42], 0x34 & 0xC3);
}

TEST(AvrChipTest, ClassicPartsPollWithTheirOwnValuesAndLockTheSignature) {
  Pins p("AT90S2313");
  p.Enter();
  p.Instr(0xAC, 0x53, 0x00, 0x00);
  p.Instr(0x40, 0x00, 0x05, 0x11);  // byte write, word 5 low
  EXPECT_EQ(p.Instr(0x20, 0x00, 0x05, 0x00)[3], 0x7F);
  p.Instr(0xC0, 0x00, 0x07, 0x22);
  EXPECT_EQ(p.chip.counters.busyWrites, 1);  // the flash byte was still being programmed
  p.t += 5000000;
  p.Instr(0xC0, 0x00, 0x07, 0x22);
  EXPECT_EQ(p.Instr(0xA0, 0x00, 0x07, 0x00)[3], 0x80);
  p.t += 5000000;
  EXPECT_EQ(p.Instr(0xA0, 0x00, 0x07, 0x00)[3], 0x22);
  p.Instr(0xAC, 0xF9, 0x00, 0x00);  // both lock bits
  p.t += 5000000;
  EXPECT_EQ(p.Instr(0x30, 0x00, 0x00, 0x00)[3], 0x00);
  EXPECT_EQ(p.Instr(0x30, 0x00, 0x02, 0x00)[3], 0x02);
  p.Instr(0xAC, 0x80, 0x00, 0x00);
  EXPECT_EQ(p.chip.flash[10], 0xFF);
  EXPECT_EQ(p.chip.eeprom[7], 0xFF);
  EXPECT_EQ(p.chip.lock, 0xFF);
}

TEST(AvrChipTest, FusesKeepSpienAndEesaveKeepsTheEepromOnErase) {
  Pins p("ATmega328P");
  p.Enter();
  p.Instr(0xAC, 0x53, 0x00, 0x00);
  p.chip.eeprom[3] = 0x55;
  p.Instr(0xAC, 0xA8, 0x00, 0xF7);  // high fuse: SPIEN unprogrammed (ignored), EESAVE programmed
  p.t += 5000000;
  EXPECT_EQ(p.chip.fuse[1], 0xD7);
  EXPECT_EQ(p.Instr(0x58, 0x08, 0x00, 0x00)[3], 0xD7);
  p.Instr(0xAC, 0x80, 0x00, 0x00);
  EXPECT_EQ(p.chip.eeprom[3], 0x55);
}

}  // namespace
