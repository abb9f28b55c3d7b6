// The I2C chip models, driven by a plain bit-level master written here (not the programmer's bus code), and
// checked in the models' memory.
#include <gtest/gtest.h>

#include <vector>

#include "at17prom.h"
#include "eeprom24.h"
#include "i2cwire.h"
#include "minimal2401.h"

namespace {

using sim::SimTime;

struct Master {
  sim::I2cWire& w;
  SimTime t = 0;
  static constexpr SimTime kStep = 5000;  // 5 us per line change

  void Set(bool scl, bool sda) {
    w.SetMaster(scl, sda, t);
    t += kStep;
  }
  void Start() { Set(true, true); Set(true, false); Set(false, false); }
  void Stop() { Set(false, false); Set(true, false); Set(true, true); }
  bool Send(int byte, bool lsbFirst = false) {
    for (int k = 0; k < 8; k++) {
      bool bit = (byte >> (lsbFirst ? k : 7 - k)) & 1;
      Set(false, bit);
      Set(true, bit);
      Set(false, bit);
    }
    Set(false, true);
    Set(true, true);
    bool ack = !w.Sda(t);
    Set(false, true);
    return ack;
  }
  int Receive(bool ack, bool lsbFirst = false) {
    int v = 0;
    for (int k = 0; k < 8; k++) {
      Set(false, true);
      Set(true, true);
      if (w.Sda(t)) v |= 1 << (lsbFirst ? k : 7 - k);
      Set(false, true);
    }
    Set(false, !ack);
    Set(true, !ack);
    Set(false, true);
    return v;
  }
  bool Write(int dev, std::vector<int> bytes, bool lsbData = false, int addressBytes = 0) {
    Start();
    bool ok = Send(dev & 0xFE);
    for (size_t i = 0; ok && i < bytes.size(); i++) ok = Send(bytes[i], lsbData && int(i) >= addressBytes);
    Stop();
    return ok;
  }
  std::vector<int> Read(int dev, int n, bool lsb = false) {
    std::vector<int> out;
    Start();
    if (Send(dev | 1))
      for (int i = 0; i < n; i++) out.push_back(Receive(i + 1 < n, lsb));
    Stop();
    return out;
  }
  void Pass(SimTime ns) { t += ns; }
};

struct Rig {
  sim::I2cWire wire;
  Master m{wire};
};

TEST(Eeprom24Model, PageWriteRollsOverWithinThePageAndProgramsAtStop) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C02"));
  r.wire.Attach(&chip);
  std::vector<int> frame = {0x06};
  for (int i = 0; i < 10; i++) frame.push_back(0x10 + i);
  ASSERT_TRUE(r.m.Write(0xA0, frame));
  const auto& mem = chip.Memory();
  // 8-byte page: bytes 0x10, 0x11 land at 6, 7; the rest wraps to 0..7 and overwrites.
  std::vector<int> page(mem.begin(), mem.begin() + 9);
  EXPECT_EQ(page, (std::vector<int>{0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0xFF}));
  EXPECT_EQ(chip.WriteCycles(), 1);
}

TEST(Eeprom24Model, AcknowledgesNothingDuringTheWriteCycle) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C02"));
  r.wire.Attach(&chip);
  ASSERT_TRUE(r.m.Write(0xA0, {0x00, 0x55}));
  EXPECT_TRUE(r.m.Read(0xA0, 1).empty());  // busy: no acknowledge
  r.m.Pass(5000000);
  EXPECT_EQ(r.m.Read(0xA0, 1), std::vector<int>{0xFF});  // current address 1 after the write
}

TEST(Eeprom24Model, WriteEndedByRepeatedStartIsNotProgrammed) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C02"));
  r.wire.Attach(&chip);
  r.m.Start();
  ASSERT_TRUE(r.m.Send(0xA0));
  r.m.Send(0x00);
  r.m.Send(0x42);
  r.m.Start();  // repeated start instead of stop
  r.m.Send(0xA1);
  r.m.Receive(false);
  r.m.Stop();
  EXPECT_EQ(chip.Memory()[0], 0xFF);
  EXPECT_EQ(chip.WriteCycles(), 0);
}

TEST(Eeprom24Model, SdaChangesWhileSclIsLowAreNoStartOrStop) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C02"));
  r.wire.Attach(&chip);
  r.m.Start();
  // Address 0xA0 with SDA glitches during the low phases of the clock.
  for (int k = 0; k < 8; k++) {
    bool bit = (0xA0 >> (7 - k)) & 1;
    r.m.Set(false, !bit);
    r.m.Set(false, bit);
    r.m.Set(true, bit);
    r.m.Set(false, bit);
  }
  r.m.Set(false, true);
  r.m.Set(true, true);
  EXPECT_FALSE(r.wire.Sda(r.m.t));  // still acknowledged
}

TEST(Eeprom24Model, BlockBitsInTheDeviceAddressAndReadsRunOverBlocksAndWrapAtTheEnd) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C16"));
  r.wire.Attach(&chip);
  ASSERT_TRUE(r.m.Write(0xA4, {0x10, 0x5A}));  // block 2
  EXPECT_EQ(chip.Memory()[0x210], 0x5A);
  r.m.Pass(5000000);
  chip.Memory()[0x7FE] = 1;
  chip.Memory()[0x7FF] = 2;
  chip.Memory()[0x000] = 3;
  chip.Memory()[0x100] = 4;
  chip.Memory()[0x0FF] = 5;
  ASSERT_TRUE(r.m.Write(0xAE, {0xFE}));  // set the counter only: no data, no write cycle
  EXPECT_EQ(r.m.Read(0xAE, 3), (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(r.m.Write(0xA0, {0xFF}));
  EXPECT_EQ(r.m.Read(0xA0, 2), (std::vector<int>{5, 4}));  // on into block 1
}

TEST(Eeprom24Model, AddressPinsSelectTheChip) {
  struct Case { const char* part; int pins; int answers; int silent; };
  for (const Case& c : {Case{"24C02", 3, 0xA6, 0xA0}, Case{"24C04", 1, 0xA4, 0xA0}, Case{"24C08", 1, 0xA8, 0xA0},
                        Case{"24C64", 7, 0xAE, 0xA0}}) {
    Rig r;
    sim::Eeprom24 chip(*sim::FindEeprom24(c.part), c.pins);
    r.wire.Attach(&chip);
    EXPECT_EQ(r.m.Read(c.answers, 1).size(), 1u) << c.part;
    EXPECT_TRUE(r.m.Read(c.silent, 1).empty()) << c.part;
  }
}

// The 24C65 takes a write into its 64-byte cache: from a page boundary it runs on through the following pages
// of its 64-byte line (wrapping inside the line), and a 65th byte overwrites the first; all in one write cycle.
TEST(Eeprom24Model, C65CollectsUpTo64BytesInItsCache) {
  struct Case { int at; int count; };
  for (const Case& c : {Case{0x100, 64}, Case{0x208, 64}, Case{0x208, 65}, Case{0x310, 20}}) {
    Rig r;
    sim::Eeprom24 chip(*sim::FindEeprom24("24C65"));
    r.wire.Attach(&chip);
    std::vector<int> frame = {c.at >> 8, c.at & 0xFF};
    for (int i = 0; i < c.count; i++) frame.push_back(i);
    ASSERT_TRUE(r.m.Write(0xA0, frame)) << c.at;
    EXPECT_EQ(chip.WriteCycles(), 1);
    const int line = c.at & ~63;
    std::vector<int> expect(8192, 0xFF);
    for (int i = 0; i < c.count; i++) expect[static_cast<size_t>(line + ((c.at + i) & 63))] = i;
    EXPECT_EQ(std::vector<int>(chip.Memory().begin(), chip.Memory().end()), expect) << c.at << " " << c.count;
  }
}

TEST(Eeprom24Model, TwoByteWordAddressAndPageSizeOfTheLargeParts) {
  struct Case { const char* part; int page; };
  for (const Case& c : {Case{"24C32", 32}, Case{"24C64", 32}, Case{"24C128", 64}, Case{"24C256", 64},
                        Case{"24C512", 128}}) {
    Rig r;
    sim::Eeprom24 chip(*sim::FindEeprom24(c.part));
    r.wire.Attach(&chip);
    const int size = chip.Spec().size;
    const int at = size - c.page;  // start of the last page
    std::vector<int> frame = {at >> 8, at & 0xFF};
    for (int i = 0; i <= c.page; i++) frame.push_back(i);
    ASSERT_TRUE(r.m.Write(0xA0, frame)) << c.part;
    // One byte more than a page: the first cell of the page is overwritten by the last byte.
    EXPECT_EQ(chip.Memory()[at], c.page) << c.part;
    EXPECT_EQ(chip.Memory()[at + 1], 1) << c.part;
    EXPECT_EQ(chip.Memory()[at - 1], 0xFF) << c.part;
  }
}

// The 24C65's configuration registers, reached by hand-made transfers: the command byte follows two address
// bytes whose first has bit 7 set; a read command is answered in the same transfer, without a new START.
struct C65 : Rig {
  sim::Eeprom24 chip{*sim::FindEeprom24("24C65")};
  C65() { wire.Attach(&chip); }
  std::vector<int> ReadRegister(int command, int n) {
    std::vector<int> out;
    m.Start();
    bool ok = m.Send(0xA0) && m.Send(0xFF) && m.Send(0xFF) && m.Send(command);
    for (int i = 0; ok && i < n; i++) out.push_back(m.Receive(i + 1 < n));
    m.Stop();
    return out;
  }
  bool WriteSecurity(int start, int blocks) { return m.Write(0xA0, {0x80 | (start << 1), 0xFF, 0x80 | blocks}); }
  bool WriteEndurance(int block) { return m.Write(0xA0, {0x80 | (block << 1), 0xFF, 0x00}); }
  void AwaitCycle() { m.Pass(6000000); }
};

TEST(Eeprom24C65Registers, SecurityIsWrittenReadBackAndRefusesWritesIntoItsBlocks) {
  C65 r;
  EXPECT_EQ(r.ReadRegister(0xC0, 2), (std::vector<int>{0, 0}));  // nothing protected at power-up
  ASSERT_TRUE(r.WriteSecurity(5, 10));
  EXPECT_EQ(r.chip.SecurityStart(), 5);
  EXPECT_EQ(r.chip.SecurityBlocks(), 10);
  EXPECT_EQ(r.chip.WriteCycles(), 1);
  EXPECT_TRUE(r.m.Read(0xA0, 1).empty());  // the register is programmed in a write cycle
  r.AwaitCycle();
  EXPECT_EQ(r.ReadRegister(0xC0, 2), (std::vector<int>{5, 10}));
  for (int i = 0; i < 8192; i++) EXPECT_EQ(r.chip.Memory()[static_cast<size_t>(i)], 0xFF) << i;

  // Blocks are 512 bytes: 5..14 are protected, 4 and 15 are not.
  struct Case { int address; bool stored; } cases[] = {
      {4 * 512 - 8, true}, {5 * 512, false}, {10 * 512 + 8, false}, {15 * 512 - 8, false}, {15 * 512, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const int cycles = r.chip.WriteCycles();
    EXPECT_TRUE(r.m.Write(0xA0, {c.address >> 8, c.address & 0xFF, 0x11, 0x22}));  // acknowledged either way
    EXPECT_EQ(r.chip.Memory()[static_cast<size_t>(c.address)], c.stored ? 0x11 : 0xFF);
    EXPECT_EQ(r.chip.Memory()[static_cast<size_t>(c.address + 1)], c.stored ? 0x22 : 0xFF);
    EXPECT_EQ(r.chip.WriteCycles(), cycles + (c.stored ? 1 : 0));
    r.AwaitCycle();
  }
  // A page write that starts in front of the range stores only its bytes in front of it.
  EXPECT_TRUE(r.m.Write(0xA0, {(5 * 512 - 2) >> 8, (5 * 512 - 2) & 0xFF, 1, 2, 3, 4}));
  EXPECT_EQ(r.chip.Memory()[5 * 512 - 1], 2);
  EXPECT_EQ(r.chip.Memory()[5 * 512], 0xFF);
  r.AwaitCycle();

  // A range past block 15 ends there and does not wrap to block 0; zero blocks lift the protection.
  ASSERT_TRUE(r.WriteSecurity(12, 15));
  r.AwaitCycle();
  EXPECT_TRUE(r.chip.Protected(8191));
  EXPECT_FALSE(r.chip.Protected(0));
  EXPECT_FALSE(r.chip.Protected(11 * 512));
  ASSERT_TRUE(r.WriteSecurity(12, 0));
  r.AwaitCycle();
  EXPECT_TRUE(r.m.Write(0xA0, {0x1F, 0xFF, 0x33}));
  EXPECT_EQ(r.chip.Memory()[8191], 0x33);
}

TEST(Eeprom24C65Registers, HighEnduranceBlockIsKeptApartFromSecurity) {
  C65 r;
  EXPECT_EQ(r.ReadRegister(0x40, 1), (std::vector<int>{15}));
  ASSERT_TRUE(r.WriteEndurance(3));
  EXPECT_EQ(r.chip.HighEnduranceBlock(), 3);
  r.AwaitCycle();
  EXPECT_EQ(r.ReadRegister(0x40, 1), (std::vector<int>{3}));
  EXPECT_EQ(r.chip.SecurityBlocks(), 0);
  EXPECT_FALSE(r.chip.Protected(3 * 512));
  // Register accesses leave the memory and its address counter to the ordinary transfers.
  r.chip.Memory()[0x0100] = 0x42;
  EXPECT_TRUE(r.m.Write(0xA0, {0x01, 0x00}));
  EXPECT_EQ(r.ReadRegister(0xC0, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(r.m.Read(0xA0, 1), (std::vector<int>{0x42}));
  for (int i = 0; i < 8192; i++) EXPECT_EQ(r.chip.Memory()[static_cast<size_t>(i)], i == 0x100 ? 0x42 : 0xFF);

  // Fault: a register that keeps its value, for a read-back that differs.
  r.chip.StickHighEndurance(7);
  ASSERT_TRUE(r.WriteEndurance(3));
  r.AwaitCycle();
  EXPECT_EQ(r.ReadRegister(0x40, 1), (std::vector<int>{7}));
}

TEST(Eeprom24C65Registers, WriteEndedByRepeatedStartChangesNothingAndOtherPartsHaveNoRegisters) {
  C65 r;
  r.m.Start();
  ASSERT_TRUE(r.m.Send(0xA0) && r.m.Send(0x8A) && r.m.Send(0xFF) && r.m.Send(0x8A));
  r.m.Start();
  EXPECT_TRUE(r.m.Send(0xA1));
  r.m.Receive(false);
  r.m.Stop();
  EXPECT_EQ(r.chip.SecurityBlocks(), 0);
  EXPECT_EQ(r.chip.WriteCycles(), 0);

  // The 24C64 takes the same frame as a data write: bit 7 of its address is don't-care.
  Rig q;
  sim::Eeprom24 c64(*sim::FindEeprom24("24C64"));
  q.wire.Attach(&c64);
  EXPECT_FALSE(c64.HasConfiguration());
  EXPECT_TRUE(q.m.Write(0xA0, {0x8A, 0xFF, 0x8A}));
  EXPECT_EQ(c64.Memory()[0x0AFF], 0x8A);
}

TEST(Minimal2401Model, WordAddressTravelsInPlaceOfTheDeviceAddress) {
  Rig r;
  sim::Minimal2401 chip;
  r.wire.Attach(&chip);
  ASSERT_TRUE(r.m.Write(5 << 1, {0x33, 0x44}));
  EXPECT_EQ(chip.Memory()[5], 0x33);
  EXPECT_EQ(chip.Memory()[6], 0x44);
  r.m.Pass(10000000);
  EXPECT_EQ(r.m.Read(6 << 1, 1), std::vector<int>{0x44});
}

TEST(At17Model, AddressMostSignificantFirstDataLeastSignificantBitFirst) {
  Rig r;
  sim::At17Prom chip(65536, 0xA6);
  r.wire.Attach(&chip);
  ASSERT_TRUE(r.m.Write(0xA6, {0x00, 0x12, 0x34, 0x01, 0xC0}, true, 3));
  EXPECT_EQ(chip.Memory()[0x1234], 0x01);
  EXPECT_EQ(chip.Memory()[0x1235], 0xC0);
  r.m.Pass(5000000);
  ASSERT_TRUE(r.m.Write(0xA6, {0x00, 0x12, 0x34}));
  EXPECT_EQ(r.m.Read(0xA6, 2, true), (std::vector<int>{0x01, 0xC0}));
}

TEST(I2cWireModel, StretchingHoldsSclAfterTheAcknowledge) {
  Rig r;
  sim::Eeprom24 chip(*sim::FindEeprom24("24C02"));
  chip.stretchNs = 500000;
  r.wire.Attach(&chip);
  r.m.Start();
  ASSERT_TRUE(r.m.Send(0xA0));
  r.m.w.SetMaster(true, true, r.m.t);
  EXPECT_FALSE(r.wire.Scl(r.m.t));
  EXPECT_TRUE(r.wire.Scl(r.m.t + 500000));
}

TEST(I2cWireModel, StuckLinesAndWiredAnd) {
  sim::I2cWire w;
  w.SetMaster(true, true, 0);
  EXPECT_TRUE(w.Scl(0));
  EXPECT_TRUE(w.Sda(0));
  w.sdaStuckLow = true;
  EXPECT_FALSE(w.Sda(1));
  w.SetMaster(false, true, 2);
  EXPECT_FALSE(w.Scl(2));
}

}  // namespace
