// The IM-bus and SDE2506 models at their pins, driven here by hand-written waveforms of the two buses,
// not by the programmer's bus code: transfers, bit order, programming steps and the violation counters.
#include <gtest/gtest.h>

#include <vector>

#include "imbuschip.h"
#include "sde2506chip.h"

namespace {

constexpr sim::SimTime kUs = 1000, kMs = 1000000;

// An IM-bus master: IDENT low for the address word, high for the data word, a short IDENT pulse to end.
struct ImMaster {
  explicit ImMaster(const char* part, sim::SimTime halfNs = 5 * kUs) : chip(*sim::FindImBusPart(part)), half(halfNs) {
    Set(true, true, true);
  }
  void Set(bool c, bool d, bool i) {
    clk = c, dat = d, id = i;
    chip.Drive(clk, dat, id, t);
  }
  void Bit(int b) {
    Set(false, b, id);
    t += half;
    Set(true, b, id);
    t += half;
  }
  int InBit() {
    Set(false, true, id);
    t += half;
    Set(true, true, id);
    const int b = chip.DataIn(t);
    t += half;
    return b;
  }
  void Address(int a) {
    Set(true, true, false);
    for (int i = 0; i < 8; i++) Bit((a >> i) & 1);
    Set(true, true, true);
  }
  void Word(unsigned v, int n) {
    for (int i = 0; i < n; i++) Bit((v >> i) & 1);
    Set(true, true, id);
  }
  unsigned InWord(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; i++) v |= static_cast<unsigned>(InBit()) << i;
    return v;
  }
  void End() {
    Set(true, true, false);
    t += half;
    Set(true, true, true);
    t += half;
  }
  int W() const { return chip.part.dataBits; }
  void SetCell(int c) { Address(0x80), Word(static_cast<unsigned>(c), W()), End(); }
  void WriteData(unsigned v) { Address(0x83), Word(v, W()), End(); }
  unsigned ReadCell(int c) {
    SetCell(c);
    Address(0x81);
    unsigned v = InWord(W());
    End();
    return v;
  }

  sim::ImBusChip chip;
  sim::SimTime half, t = 1 * kMs;
  bool clk = true, dat = true, id = true;
};

TEST(ImBusChip, CellsReadLeastSignificantBitFirstFromTheirOwnRange) {
  ImMaster m("MDA2062");
  m.chip.cells[2] = 0xA1;  // cell 130
  EXPECT_EQ(m.ReadCell(130), 0xA1u);
  EXPECT_EQ(m.ReadCell(2), 0u);  // below the EEPROM cells: nothing stored there
  ImMaster n("NVM3060");
  n.chip.cells[300] = 0x8421;
  EXPECT_EQ(n.ReadCell(300), 0x8421u);
  EXPECT_EQ(m.chip.counters.Total() + n.chip.counters.Total(), 0);
}

TEST(ImBusChip, AWriteProgramsAfterItsStepAndShowsBusyMeanwhile) {
  ImMaster m("NVM3060");
  m.SetCell(7);
  m.WriteData(0x1234);
  EXPECT_EQ(m.ReadCell(526) & 2, 2u);  // busy
  EXPECT_EQ(m.chip.cells[7], 0xFFFF);
  m.t += 10 * kMs;
  EXPECT_EQ(m.ReadCell(526) & 2, 0u);
  EXPECT_EQ(m.chip.cells[7], 0x1234);
  EXPECT_EQ(m.chip.programSteps, 1);
  EXPECT_EQ(m.chip.counters.Total(), 0);
}

TEST(ImBusChip, SecondaryStrapAnswersOnlyTheSecondaryWords) {
  ImMaster m("MDA2062");
  m.chip.secondary = true;
  m.chip.cells[0] = 0x42;
  m.SetCell(128);
  m.Address(0x81);
  EXPECT_EQ(m.InWord(8), 0xFFu);  // the primary read is another chip's
  m.End();
  m.Address(0x84), m.Word(128, 8), m.End();
  m.Address(0x85);
  EXPECT_EQ(m.InWord(8), 0x42u);
  m.End();
}

TEST(ImBusChip, CountsWhatAProgrammerDoesWrong) {
  {
    ImMaster m("MDA2062");
    m.Address(0x80), m.Word(130, 7), m.End();  // a 7-bit data word
    EXPECT_EQ(m.chip.counters.width, 1);
    EXPECT_EQ(m.chip.pointer, 0);
  }
  {
    ImMaster m("MDA2062");
    m.SetCell(130);
    m.WriteData(0x11);
    m.WriteData(0x22);  // during the programming step: ignored
    EXPECT_EQ(m.chip.counters.busyAccess, 1);
    m.t += 10 * kMs;
    m.ReadCell(130);
    EXPECT_EQ(m.chip.cells[2], 0x11);
    m.SetCell(14);
    m.WriteData(0x33);  // the status cell is no EEPROM cell
    EXPECT_EQ(m.chip.counters.outOfRange, 1);
  }
  {
    ImMaster m("MDA2062");
    m.Set(true, true, false);
    for (int i = 0; i < 8; i++) m.Bit(0);
    m.Set(false, true, false);
    m.Set(false, true, true);  // IDENT rises with the clock low
    EXPECT_EQ(m.chip.counters.identWhileLow, 1);
  }
  {
    ImMaster m("MDA2062", 300);  // 0.3 us clock phases
    m.ReadCell(130);
    EXPECT_GT(m.chip.counters.shortPhase, 0);
  }
}

TEST(ImBusChip, ACellWithRefusalsTakesOnlyAfterThem) {
  ImMaster m("MDA2062");
  m.chip.refusals[5] = 1;
  auto step = [&m] {
    m.SetCell(133);
    m.WriteData(0x5A);
    m.t += 10 * kMs;
    m.ReadCell(133);
  };
  step();
  EXPECT_EQ(m.chip.cells[5], 0xFF);
  step();
  EXPECT_EQ(m.chip.cells[5], 0x5A);
}

// An SDE2506 master: the command shifted in with CE low, each bit presented while the clock is high.
struct SdeMaster {
  explicit SdeMaster(sim::SimTime halfNs = 10 * kUs) : half(halfNs) { Set(false, true, false); }
  void Set(bool c, bool d, bool ce) {
    clk = c, dat = d, cs = ce;
    chip.Drive(clk, dat, cs, t);
  }
  void Bit(int b) {
    Set(false, dat, cs);
    t += half;
    Set(true, b, cs);
    t += half;
    Set(false, b, cs);
  }
  void Bits(unsigned v, int n) {
    for (int i = 0; i < n; i++) Bit((v >> i) & 1);
  }
  unsigned Read(int cell) {
    Set(false, true, false);
    Bits(static_cast<unsigned>(cell), 7);
    Bit(0);
    Set(false, true, true);
    Bit(1);  // loads the cell
    unsigned v = 0;
    for (int i = 0; i < 8; i++) {
      t += half;
      Set(true, true, true);
      v |= static_cast<unsigned>(chip.DataIn(t)) << i;
      t += half;
      Set(false, true, true);
    }
    Set(false, true, false);
    return v;
  }
  void Command(int cell, int value) {
    Set(false, true, false);
    Bits(static_cast<unsigned>(value), 8);
    Bits(static_cast<unsigned>(cell), 7);
    Bit(1);
    Set(false, true, true);
  }
  void Phase(int level, sim::SimTime ns) {
    Set(false, level, true);
    Bit(level);
    t += ns;
    Set(false, level, false);
  }
  void Write(int cell, int value, sim::SimTime ns = 12 * kMs) {
    Command(cell, value);
    Phase(1, ns);  // erase
    Set(false, false, false);
    Set(false, false, true);
    Phase(0, ns);  // write
  }

  sim::Sde2506Chip chip;
  sim::SimTime half, t = 1 * kMs;
  bool clk = false, dat = true, cs = false;
};

TEST(Sde2506Chip, ReadsTheAddressedCellLeastSignificantBitFirst) {
  SdeMaster m;
  for (int i = 0; i < 128; i++) m.chip.memory[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 3 + 1);
  EXPECT_EQ(m.Read(0x35), 0x35u * 3 + 1);
  EXPECT_EQ(m.Read(0x7F), (0x7Fu * 3 + 1) & 0xFF);
  EXPECT_EQ(m.chip.reads, 2);
  EXPECT_EQ(m.chip.counters.Total(), 0);
}

TEST(Sde2506Chip, AWriteNeedsBothPhasesInFullLength) {
  SdeMaster m;
  m.chip.memory[9] = 0x00;
  m.Write(9, 0xA5);
  EXPECT_EQ(m.chip.memory[9], 0xA5);
  EXPECT_EQ(m.chip.erases, 1);
  EXPECT_EQ(m.chip.writes, 1);
  EXPECT_EQ(m.chip.counters.Total(), 0);

  // Only the erase, then the next command: the cell stays erased.
  m.chip.memory[10] = 0x00;
  m.Command(10, 0x3C);
  m.Phase(1, 12 * kMs);
  m.Read(10);
  EXPECT_EQ(m.chip.memory[10], 0xFF);
  EXPECT_EQ(m.chip.counters.abandoned, 1);

  // Phases cut short leave the cell as it was.
  SdeMaster s;
  s.chip.memory[3] = 0x12;
  s.Write(3, 0x34, 2 * kMs);
  EXPECT_EQ(s.chip.memory[3], 0x12);
  EXPECT_EQ(s.chip.counters.shortProgram, 1);
}

TEST(Sde2506Chip, CountsShortCommandsAndWrongPulses) {
  SdeMaster m;
  m.Set(false, true, false);
  m.Bits(0x12, 5);  // a read needs 8 bits
  m.Set(false, true, true);
  EXPECT_EQ(m.chip.counters.badCommand, 1);
  m.Set(false, true, false);
  m.Command(4, 0x55);
  m.Phase(0, 12 * kMs);  // a write phase where the erase belongs
  EXPECT_EQ(m.chip.counters.badPulse, 1);
  EXPECT_EQ(m.chip.memory[4], 0xFF);
}

}  // namespace
