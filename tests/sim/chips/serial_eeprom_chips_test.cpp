// The Microwire, X2444 and SPI EEPROM models, driven by waveforms written here from the datasheets' timing
// diagrams (not by the programmer's bus code), and checked in the models' memory.
#include <gtest/gtest.h>

#include <string>

#include "microwire93c.h"
#include "spieeprom25.h"
#include "x2444chip.h"

namespace {

using sim::SimTime;

// One master for all three: 5 us per line change, clock idle low.
struct Pins {
  sim::AdapterLines& chip;
  SimTime t = 1000000;
  bool clk = false, out = false, ctl = false;
  static constexpr SimTime kStep = 5000;

  bool poweredUp = false;
  void Put() {
    if (!poweredUp) {  // power up with every line low
      poweredUp = true;
      chip.Drive(false, false, false, t);
    }
    chip.Drive(clk, out, ctl, t);
    t += kStep;
  }
  void Control(bool c) { ctl = c; Put(); }
  void Clock(bool bit) {  // one bit, taken on the rising edge
    out = bit;
    Put();
    clk = true;
    Put();
    clk = false;
    Put();
  }
  void Bits(const std::string& s) {
    for (char c : s) Clock(c == '1');
  }
  void Wait(SimTime ns) { t += ns; }
  bool In() { return chip.DataIn(t); }
  // A rising edge, then DO read while the clock is high.
  bool ClockIn() {
    clk = true;
    Put();
    bool v = In();
    clk = false;
    Put();
    return v;
  }
  // SPI mode 0: read before the rising edge.
  bool SpiBit(bool bit) {
    out = bit;
    Put();
    bool v = In();
    clk = true;
    Put();
    clk = false;
    Put();
    return v;
  }
  int SpiByte(int b) {
    int v = 0;
    for (int k = 7; k >= 0; k--) v = (v << 1) | SpiBit((b >> k) & 1);
    return v;
  }
};

std::string Word(int v, int bits) {
  std::string s;
  for (int k = bits - 1; k >= 0; k--) s += ((v >> k) & 1) ? '1' : '0';
  return s;
}

TEST(Microwire93cModel, WritesNeedEwenAndShowBusyThenReadGivesTheDummyZeroAndTheWord) {
  sim::Microwire93c chip(*sim::FindMicrowire93c("93C46"), 16);
  Pins p{chip};
  auto instr = [&](const std::string& bits) { p.Control(true); p.Bits(bits); p.Control(false); };
  instr("101000011" + Word(0x1234, 16));  // WRITE word 3 before EWEN: ignored
  EXPECT_EQ(chip.ignoredWrites, 1);
  instr("000100110000");                  // leading zeros, then EWEN (1 00 11xxxx)
  EXPECT_TRUE(chip.WriteEnabled());
  instr("101000011" + Word(0x1234, 16));
  EXPECT_EQ(chip.Memory()[6], 0x12);
  EXPECT_EQ(chip.Memory()[7], 0x34);
  p.Control(true);  // with CS high again DO tells busy, then ready
  EXPECT_FALSE(p.In());
  p.Wait(chip.writeTimeNs);
  EXPECT_TRUE(p.In());
  p.Control(false);
  // READ word 3: after the last address bit DO carries the dummy 0, then the word, MSB first.
  p.Control(true);
  p.Bits("110000011");
  EXPECT_FALSE(p.In());
  int w = 0;
  for (int k = 0; k < 16; k++) w = (w << 1) | p.ClockIn();
  EXPECT_EQ(w, 0x1234);
  p.Control(false);
  instr("100000000");  // EWDS
  EXPECT_FALSE(chip.WriteEnabled());
  EXPECT_EQ(chip.protocolViolations, 0);
  EXPECT_EQ(chip.timingViolations, 0);
}

TEST(Microwire93cModel, EraseAllBusyCommandsAndMalformedLengths) {
  sim::Microwire93c chip(*sim::FindMicrowire93c("93C66"), 8);  // 9 address bits
  ASSERT_EQ(chip.AddressBits(), 9);
  chip.Memory().assign(512, 0x00);
  Pins p{chip};
  auto instr = [&](const std::string& bits) { p.Control(true); p.Bits(bits); p.Control(false); };
  instr("10011" + std::string(7, '0'));  // EWEN
  instr("10010" + std::string(4, '0'));  // ERAL with a field of 6 bits: malformed, ignored
  EXPECT_EQ(chip.protocolViolations, 1);
  EXPECT_EQ(chip.Memory()[0], 0x00);
  instr("10010" + std::string(7, '0'));  // ERAL
  EXPECT_EQ(chip.Memory()[511], 0xFF);
  instr("110" + Word(5, 9));             // during the erase: ignored and counted
  EXPECT_EQ(chip.busyCommands, 1);
  p.Wait(chip.writeTimeNs);
  instr("10001" + std::string(7, '0') + Word(0xA5, 8));  // WRAL
  EXPECT_EQ(chip.Memory()[300], 0xA5);
  EXPECT_EQ(chip.writeCycles, 2);
}

TEST(X2444Model, WriteLatchRamStoreRecallAndLsbFirstRead) {
  sim::X2444Chip chip;
  Pins p{chip};
  auto instr = [&](int byte, int dataBits = -1, int data = 0) {
    p.Control(true);
    p.Bits(Word(byte, 8));
    for (int k = 0; k < dataBits; k++) p.Clock((data >> k) & 1);
    p.Control(false);
  };
  instr(0x80 | 5 << 3 | 3, 16, 0xBEEF);  // WRITE without the latch
  EXPECT_EQ(chip.ignoredWrites, 1);
  instr(0xFC);                           // WREN
  instr(0x80 | 5 << 3 | 3, 16, 0xBEEF);
  EXPECT_EQ(chip.Ram()[10], 0xBE);
  EXPECT_EQ(chip.Eeprom()[10], 0xFF);    // not stored yet
  instr(0xF9);                           // STO
  EXPECT_EQ(chip.Eeprom()[11], 0xEF);
  EXPECT_FALSE(chip.Latch());
  instr(0xFD);                           // RCL during the store: ignored
  EXPECT_EQ(chip.busyCommands, 1);
  p.Wait(chip.storeTimeNs);
  chip.Ram()[10] = 0;
  instr(0xFD);                           // RCL
  EXPECT_EQ(chip.Ram()[10], 0xBE);
  // READ word 5: the first bit is out after the falling edge that ends the instruction, LSB first.
  p.Control(true);
  p.Bits(Word(0xAE, 8));
  int w = p.In() ? 1 : 0;
  for (int k = 1; k < 16; k++) w |= p.ClockIn() << k;
  EXPECT_EQ(w, 0xBEEF);
  p.Control(false);
  EXPECT_EQ(chip.protocolViolations, 0);
  EXPECT_EQ(chip.timingViolations, 0);
}

TEST(X2444Model, EightBitOrganisationHasThreeAddressBits) {
  sim::X2444Chip chip(8);
  ASSERT_EQ(chip.Ram().size(), 8u);
  Pins p{chip};
  p.Control(true); p.Bits(Word(0xFC, 8)); p.Control(false);              // WREN
  p.Control(true); p.Bits(Word(0x80 | 6 << 4 | 3, 8));                   // WRITE word 6
  for (int k = 0; k < 8; k++) p.Clock((0x3C >> k) & 1);
  p.Control(false);
  EXPECT_EQ(chip.Ram()[6], 0x3C);
}

TEST(SpiEeprom25Model, WriteLatchA8PageWrapStatusAndProtection) {
  sim::SpiEeprom25 chip(*sim::FindSpiEeprom25("25040"));
  Pins p{chip};
  auto instr = [&](std::initializer_list<int> bytes) {
    p.Control(true);
    for (int b : bytes) p.SpiByte(b);
    p.Control(false);
  };
  instr({0x0A, 0xA5, 0x11});  // WRITE without WEL
  EXPECT_EQ(chip.ignoredWrites, 1);
  instr({0x06});
  EXPECT_EQ(chip.Status(p.t) & 2, 2);
  instr({0x0A, 0xA5, 0x11});  // A8 in the instruction: address 0x1A5
  EXPECT_EQ(chip.Memory()[0x1A5], 0x11);
  EXPECT_EQ(chip.Status(p.t) & 3, 1);  // writing, WEL cleared
  instr({0x06});                       // ignored while busy
  EXPECT_EQ(chip.busyCommands, 1);
  p.Control(true);
  p.SpiByte(0x05);
  EXPECT_EQ(p.SpiByte(0) & 1, 1);      // RDSR shows WIP
  p.Wait(chip.writeTimeNs);
  p.SpiByte(0);                        // taken when its first bit went out, still busy
  EXPECT_EQ(p.SpiByte(0) & 1, 0);      // status repeats while selected
  p.Control(false);
  instr({0x06});
  instr({0x02, 0x06, 1, 2, 3, 4});     // page of 8: bytes 6, 7, then wrap to 0, 1
  EXPECT_EQ(chip.Memory()[7], 2);
  EXPECT_EQ(chip.Memory()[0], 3);
  EXPECT_EQ(chip.Memory()[1], 4);
  p.Wait(chip.writeTimeNs);
  p.Control(true);                     // READ 0x1A5
  p.SpiByte(0x0B);
  p.SpiByte(0xA5);
  EXPECT_EQ(p.SpiByte(0), 0x11);
  p.Control(false);
  chip.SetStatusBits(0x08);            // BP1: upper half protected
  instr({0x06});
  instr({0x0A, 0x10, 0x22});
  EXPECT_EQ(chip.Memory()[0x110], 0xFF);
  EXPECT_EQ(chip.ignoredWrites, 2);
  p.Wait(chip.writeTimeNs);
  instr({0x06});
  p.Control(true);                     // a write ended inside a byte is not done
  p.SpiByte(0x02);
  p.SpiByte(0x20);
  p.SpiBit(1);
  p.Control(false);
  EXPECT_EQ(chip.protocolViolations, 1);
  EXPECT_EQ(chip.Memory()[0x20], 0xFF);
  EXPECT_EQ(chip.timingViolations, 0);
}

}  // namespace
