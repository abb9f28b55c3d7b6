// The AVR programming bus against the pin-level chip models: the instruction bytes it sends, the lock and
// fuse forms of each generation as the chip stores them, getting into step with a chip whose framing is
// off, and the confirmation of writes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "avrrig.h"

namespace {

using Instr = std::array<std::uint8_t, 4>;

// The instructions one step sends, as the chip decoded them.
std::vector<Instr> Sent(AvrRig& r, const std::function<void(At90sBus&)>& step) {
  r.chip.record.clear();
  r.chip.recordInstructions = true;
  step(r.Bus());
  r.chip.recordInstructions = false;
  return r.chip.record;
}

TEST(At90sBusTest, InstructionBytes) {
  struct Row {
    const char* what;
    std::function<void(At90sBus&)> step;
    std::vector<Instr> expected;  // a read's fourth byte is the chip's answer, not compared
    bool compareFourth;
  };
  const std::vector<Row> rows = {
      {"ReadProgByte(0x1235)", [](At90sBus& b) { b.ReadProgByte(0x1235); }, {{0x28, 0x09, 0x1A, 0}}, false},
      {"ReadEEPByte(0x1FF)", [](At90sBus& b) { b.ReadEEPByte(0x1FF); }, {{0xA0, 0x01, 0xFF, 0}}, false},
      {"signature and calibration send the low two bits",
       [](At90sBus& b) { b.ReadDeviceCode(6); b.ReadCalibration(5); }, {{0x30, 0, 2, 0}, {0x38, 0, 1, 0}}, false},
      {"WriteLockBits(6, AT90S8515)", [](At90sBus& b) { b.WriteLockBits(6, 0x30005); }, {{0xAC, 0xF9, 0, 0}}, true},
      {"WriteLockBits(3, ATmega8)", [](At90sBus& b) { b.WriteLockBits(3, 0x3001A); }, {{0xAC, 0xE0, 0, 0xFC}}, true},
      {"WriteLockBits(3, ATtiny13)", [](At90sBus& b) { b.WriteLockBits(0xFF, 0x30013); }, {{0xAC, 0xE0, 0, 0xFC}}, true},
      {"WriteFuseBits(ATmega8)", [](At90sBus& b) { b.WriteFuseBits(0xD9E1, 0x3001A); },
       {{0xAC, 0xA0, 0, 0x1E}, {0xAC, 0xA8, 0, 0x26}}, true},
      {"WriteFuseBits(ATmega103), old form", [](At90sBus& b) { b.WriteFuseBits(0x0B, 0x30009); },
       {{0xAC, 0xB4, 0, 0}}, true},
      {"AT90C8534 has no fuse or lock form", [](At90sBus& b) {
         EXPECT_EQ(b.WriteFuseBits(0xFF, 0x3000F), 0);
         EXPECT_EQ(b.WriteLockBits(0xFF, 0x3000F), 0);
         EXPECT_EQ(b.ReadFuseBits(0x3000F), 0);
       }, {}, true},
  };
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
  ASSERT_EQ(r.Open(), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Instr> got = Sent(r, row.step);
    if (!row.compareFourth)
      for (Instr& i : got) i[3] = 0;
    EXPECT_EQ(got, row.expected);
  }
  r.Sleep();
}

// Each generation's lock and fuse form, as the chip stores it (0 = programmed) and as it reads back.
TEST(At90sBusTest, LockAndFuseFormsPerGeneration) {
  struct Row {
    const char* part;
    long type;
    unsigned fuses, locks;
    std::array<std::uint8_t, 3> chipFuse;
    std::uint8_t chipLock;
  };
  const Row rows[] = {
      {"ATmega8", 0x3001A, 0x261B, 0x0C, {0xE4, 0xD9, 0xFF}, 0xF3},
      {"ATmega328P", 0x30039, 0x02261B, 0x3F, {0xE4, 0xD9, 0xFD}, 0xC0},
      {"ATmega128", 0x30030, 0x016600, 0x03, {0xFF, 0x99, 0xFE}, 0xFC},
      {"ATtiny13", 0x30013, 0x0194, 0x03, {0x6B, 0xFE, 0xFF}, 0xFC},
      {"AT90S2313", 0x30003, 0, 0x06, {0xFF, 0xFF, 0xFF}, 0xF9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.part);
    AvrRig r(DT006_IO, *sim::FindAvrPart(row.part));
    ASSERT_EQ(r.Open(), 0);
    EXPECT_EQ(r.Bus().WriteFuseBits(row.fuses, row.type), 0);
    EXPECT_EQ(r.Bus().WriteLockBits(row.locks, row.type), 0);
    EXPECT_EQ(r.chip.fuse, row.chipFuse);
    EXPECT_EQ(r.chip.lock, row.chipLock);
    EXPECT_EQ(static_cast<unsigned>(r.Bus().ReadFuseBits(row.type)), row.fuses);
    EXPECT_EQ(static_cast<unsigned>(r.Bus().ReadLockBits(row.type)), row.locks);
    EXPECT_EQ(r.chip.counters.Violations(), 0);
    r.Sleep();
  }
}

// A chip that counted spurious clock pulses before the first instruction is k bits ahead; each failed try
// adds one more bit, until its frame meets the programmer's again. (One or two bits ahead are the
// exception: the shifted frame, between idle-high bits, already reads as 0x53; the probe's signature check
// then finds the chip out of step.)
TEST(At90sBusTest, EnableGetsIntoStepWithAChipWhoseFramingIsOff) {
  struct Row {
    int slip;
    int tries;  // the try whose echo is 0x53
  };
  for (const Row& row : {Row{0, 1}, Row{31, 2}, Row{30, 3}, Row{17, 16}, Row{7, 26}, Row{3, 30}}) {
    SCOPED_TRACE(row.slip);
    AvrRig r(AVRISP_API, *sim::FindAvrPart("ATmega328P"));
    r.chip.framingSlip = row.slip;
    ASSERT_EQ(r.Open(), 0);
    const long before = r.rig.cable.clockPulses;
    EXPECT_EQ(r.Bus().Reset(), 1);
    EXPECT_EQ(r.rig.cable.clockPulses - before, (row.tries - 1) * 33 + 32);  // one slip after each miss
    EXPECT_TRUE(r.chip.ProgrammingEnabled());
    EXPECT_EQ(r.Bus().ReadDeviceCode(1), 0x95);
    r.Sleep();
  }
}

TEST(At90sBusTest, NoChipTakesFourAttemptsOf32TriesAndFails) {
  AvrRig r(AVRISP_API, *sim::FindAvrPart("ATmega8"));
  r.chip.present = false;
  ASSERT_EQ(r.Open(), 0);
  const long before = r.rig.cable.clockPulses;
  EXPECT_EQ(r.Bus().Reset(), 0);
  EXPECT_EQ(r.rig.cable.clockPulses - before, 4 * 32 * 33);  // 32 bits and one slip per try
  EXPECT_FALSE(r.Bus().ProgrammingEnabled());
  r.Sleep();
}

TEST(At90sBusTest, PageWritesMustReadBackWhatWasWritten) {
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
  ASSERT_EQ(r.Open(), 0);
  r.Bus().SetFlashPagePolling(true);
  std::vector<unsigned char> page(64);
  for (size_t i = 0; i < page.size(); i++) page[i] = static_cast<unsigned char>(0x30 + i);
  // A page on flash that was not erased ends up as old AND new: polling sees the wrong byte.
  std::fill(r.chip.flash.begin(), r.chip.flash.begin() + 64, 0x0F);
  EXPECT_EQ(r.Bus().Write(0, page.data(), 64, 64), -21);
  // One poll right after the write finds the chip still busy.
  EXPECT_EQ(r.Bus().WriteProgPage(64, page.data(), 64, 1), -10);
  r.Sleep();
}

TEST(At90sBusTest, ATrailingPartPageIsPaddedAndOddPageSizesAreRefused) {
  AvrRig r(DT006_API, *sim::FindAvrPart("ATmega8"));
  ASSERT_EQ(r.Open(), 0);
  r.Bus().SetFlashPagePolling(true);
  std::vector<unsigned char> image(100);
  for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<unsigned char>(i + 1);
  EXPECT_EQ(r.Bus().Write(0, image.data(), 48, 48), -2);
  EXPECT_EQ(r.Bus().Write(0, image.data(), 100, 64), 100);
  r.Sleep();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), r.chip.flash.begin()));
  EXPECT_TRUE(std::all_of(r.chip.flash.begin() + 100, r.chip.flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

// Values whose polling answer looks like the chip's busy answer take the fixed wait; others are polled.
TEST(At90sBusTest, EepromWritesPollExceptForTheValuesThatCannotBePolled) {
  struct Row {
    unsigned char value;
    bool polled;
  };
  for (const Row& row : {Row{0x42, true}, Row{0x7F, false}, Row{0x80, false}, Row{0x00, false}}) {
    SCOPED_TRACE(int(row.value));
    AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
    ASSERT_EQ(r.Open(), 0);
    std::vector<Instr> sent = Sent(r, [&](At90sBus& b) { EXPECT_EQ(b.Write(1, &row.value, 1), 1); });
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Instr{0xC0, 0x00, 0x00, row.value}));
    EXPECT_EQ(sent.size() > 2, row.polled);
    EXPECT_EQ(r.chip.eeprom[0], row.value);
    // Unchanged bytes are not written again.
    EXPECT_EQ(Sent(r, [&](At90sBus& b) { b.Write(1, &row.value, 1); }).size(), 1u);
    EXPECT_EQ(r.chip.counters.busyWrites, 0);
    r.Sleep();
  }
}

// Erased flash needs no writing: blank bytes and blank pages send nothing.
TEST(At90sBusTest, BlankBytesAndPagesAreSkipped) {
  {
    AvrRig r(AVRISP_IO, *sim::FindAvrPart("AT90S2313"));
    ASSERT_EQ(r.Open(), 0);
    std::vector<unsigned char> blank(64, 0xFF);
    EXPECT_TRUE(Sent(r, [&](At90sBus& b) { EXPECT_EQ(b.Write(0, blank.data(), 64, 0), 64); }).empty());
    r.Sleep();
  }

  AvrRig m(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
  ASSERT_EQ(m.Open(), 0);
  m.Bus().SetFlashPagePolling(true);
  std::vector<unsigned char> image(192, 0xFF);
  image[5] = 0x12;
  image[130] = 0x34;
  long pageWrites = 0;
  for (const Instr& i : Sent(m, [&](At90sBus& b) { EXPECT_EQ(b.Write(0, image.data(), 192, 64), 192); }))
    if (i[0] == 0x4C) {
      pageWrites++;
      EXPECT_NE(i[2], 0x20) << "the blank second page was written";
    }
  EXPECT_EQ(pageWrites, 2);
  EXPECT_EQ(m.chip.flash[5], 0x12);
  EXPECT_EQ(m.chip.flash[130], 0x34);
  m.Sleep();
}

}  // namespace
