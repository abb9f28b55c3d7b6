// AVR microcontrollers through the document and every adapter that carries SPI, against the pin-level
// chip models: what a read, write, verify or erase leaves in the chip's flash, EEPROM, fuses and locks is
// checked in the model itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "at90sxx.h"
#include "avrrig.h"
#include "device.h"

namespace {

unsigned char Pattern(long a, int seed) { return static_cast<unsigned char>((a * 7 + (a >> 8) * 13 + seed) & 0xFF); }

// The image: program memory with a blank page in it, then the EEPROM.
void FillImage(e2AppWinInfo& doc, int seed) {
  unsigned char* p = doc.GetBufPtr();
  for (long i = 0; i < doc.GetSize(); i++) p[i] = Pattern(i, seed);
  for (long i = 256; i < 384 && i < doc.GetSplitted(); i++) p[i] = 0xFF;
}

void ExpectChipHoldsImage(const AvrRig& r) {
  const unsigned char* p = r.doc->GetBufPtr();
  const long split = r.doc->GetSplitted(), size = r.doc->GetSize();
  ASSERT_EQ(static_cast<long>(r.chip.flash.size()), split);
  ASSERT_EQ(static_cast<long>(r.chip.eeprom.size()), size - split);
  EXPECT_EQ(std::memcmp(r.chip.flash.data(), p, static_cast<size_t>(split)), 0) << "flash";
  EXPECT_EQ(std::memcmp(r.chip.eeprom.data(), p + split, static_cast<size_t>(size - split)), 0) << "EEPROM";
}

void Preload(sim::AvrSerialChip& chip, int seed) {
  for (size_t i = 0; i < chip.flash.size(); i++) chip.flash[i] = Pattern(static_cast<long>(i), seed);
  for (size_t i = 0; i < chip.eeprom.size(); i++) chip.eeprom[i] = Pattern(static_cast<long>(i), seed + 1);
}

bool ChipHoldsPreload(const sim::AvrSerialChip& chip, int seed) {
  for (size_t i = 0; i < chip.flash.size(); i++)
    if (chip.flash[i] != Pattern(static_cast<long>(i), seed)) return false;
  for (size_t i = 0; i < chip.eeprom.size(); i++)
    if (chip.eeprom[i] != Pattern(static_cast<long>(i), seed + 1)) return false;
  return true;
}

struct PartCase {
  const char* part;     // catalogue name (the model's row: the same, or with a "P" for the ATmega328P)
  unsigned fuseBits;    // document convention: 1 = programmed
  unsigned lockBits;
  std::array<std::uint8_t, 3> chipFuse;  // what the chip then holds (0 = programmed)
  std::uint8_t chipLock;
};

const PartCase kParts[] = {
    {"AT90S2313", 0, 0, {0xFF, 0xFF, 0xFF}, 0xFF},
    {"AT90S1200", 0, 0, {0xFF, 0xFF, 0xFF}, 0xFF},
    {"ATmega8", 0x261B, 0x0C, {0xE4, 0xD9, 0xFF}, 0xF3},
    {"ATmega328", 0x02261B, 0x3C, {0xE4, 0xD9, 0xFD}, 0xC3},
    {"ATtiny13", 0x0094, 0x01, {0x6B, 0xFF, 0xFF}, 0xFE},
};

TEST(AvrDevicesTest, WriteVerifyAndReadBackThroughEveryAdapter) {
  for (const SpiAdapterRow& a : SpiAdapters()) {
    for (const PartCase& c : kParts) {
      SCOPED_TRACE(std::string(a.name) + " " + c.part);
      const sim::AvrPart* model = sim::FindAvrPart(c.part);
      AvrRig r(a.kind, model ? *model : *sim::FindAvrPart(std::string(c.part) + "P"));
      r.Select(c.part);
      FillImage(*r.doc, 3);
      r.doc->SetFuseBits(c.fuseBits);
      r.doc->SetLockBits(c.lockBits);
      EXPECT_GT(r.doc->Write(ALL_TYPE), 0);
      ExpectChipHoldsImage(r);
      EXPECT_EQ(r.chip.fuse, c.chipFuse);
      EXPECT_EQ(r.chip.lock, c.chipLock);
      EXPECT_EQ(r.doc->Verify(ALL_TYPE), 1);

      std::vector<unsigned char> image(r.doc->GetBufPtr(), r.doc->GetBufPtr() + r.doc->GetSize());
      r.doc->ClearBuffer(ALL_TYPE);
      r.doc->SetFuseBits(0);
      r.doc->SetLockBits(0);
      EXPECT_EQ(r.doc->Read(ALL_TYPE), r.doc->GetSize() - r.doc->GetSplitted());
      EXPECT_EQ(std::memcmp(image.data(), r.doc->GetBufPtr(), image.size()), 0);
      EXPECT_EQ(r.doc->GetFuseBits(), c.fuseBits);
      EXPECT_EQ(r.doc->GetLockBits(), c.lockBits);
      EXPECT_EQ(r.chip.counters.Violations(), 0) << "early " << r.chip.counters.earlyInstructions << " busy "
                                                 << r.chip.counters.busyWrites << " phases "
                                                 << r.chip.counters.shortPhases;
    }
  }
}

// A chip that is not the selected one, or not known at all, is reported and never wiped (also by an erase);
// a locked chip is erased, since nothing else opens it. The texts for the messages name only this chip.
TEST(AvrDevicesTest, SignatureChecksComeBeforeAnyErase) {
  struct Row {
    const char* what;
    sim::AvrPart part;
    bool ignore;
    int probe;              // the probe's result
    bool writeWipes;        // whether Write(ALL) may touch the chip
    const char* atmelType;  // after the probe
    const char* sigBytes;
  };
  sim::AvrPart noVendor = *sim::FindAvrPart("ATmega8");
  noVendor.signature[0] = 0xFF;
  const Row rows[] = {
      {"selected chip", *sim::FindAvrPart("ATmega8"), false, 8704, true, ". Detected device is: ATmega8", ""},
      {"ATmega88", WithSignature("ATmega8", 0x93, 0x0A), false, -23, false, ". Detected device is: ATmega88", ""},
      {"no such row", WithSignature("ATmega8", 0x90, 0x08), false, -24, false, "", ". Signature: 1E 90 08"},
      {"known signature without a type", WithSignature("ATmega8", 0x90, 0x03), false, -23, false, "", ""},
      {"ATmega88 again", WithSignature("ATmega8", 0x93, 0x0A), false, -23, false, ". Detected device is: ATmega88", ""},
      {"not an Atmel vendor byte", noVendor, false, -24, false, "", ""},
      {"ATmega88, type check ignored", WithSignature("ATmega8", 0x93, 0x0A), true, 8704, true, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AvrRig r(AVRISP_IO, row.part);
    r.Select("ATmega8");
    if (row.ignore) r.app->SetIgnoreFlag();
    Preload(r.chip, 5);
    ASSERT_EQ(r.Open(), 0);
    EXPECT_EQ(r.doc->GetDevice()->Probe(0), row.probe);
    EXPECT_STREQ(AtmelType, row.atmelType);
    EXPECT_STREQ(SigBytes, row.sigBytes);
    r.Sleep();
    if (row.writeWipes) continue;
    EXPECT_EQ(r.doc->Write(ALL_TYPE), row.probe);
    EXPECT_EQ(r.doc->Erase(ALL_TYPE), row.probe);
    EXPECT_TRUE(ChipHoldsPreload(r.chip, 5)) << "the chip was touched";
  }
}

TEST(AvrDevicesTest, ALockedChipReportsMinus25AndAWriteOpensItByErasing) {
  AvrRig r(DT006_API, *sim::FindAvrPart("AT90S2313"));
  r.Select("AT90S2313");
  r.chip.lock = 0xF9;  // both lock bits: the signature reads 00 01 02
  FillImage(*r.doc, 9);
  EXPECT_EQ(r.doc->Read(PROG_TYPE), -25);
  EXPECT_GT(r.doc->Write(PROG_TYPE | DATA_TYPE), 0);
  EXPECT_EQ(r.chip.lock, 0xFF);
  ExpectChipHoldsImage(r);
}

TEST(AvrDevicesTest, AChipThatNeverEchoesIsMissingEvenWithTheTypeCheckIgnored) {
  AvrRig r(AVRISP_API, *sim::FindAvrPart("ATmega8"));
  r.chip.present = false;
  r.Select("ATmega8");
  r.app->SetIgnoreFlag();
  EXPECT_EQ(r.doc->Read(ALL_TYPE), -13);
  EXPECT_EQ(r.doc->Write(ALL_TYPE), -13);
  unsigned bits = 0;
  EXPECT_EQ(r.doc->FusesRead(bits), -13);
}

TEST(AvrDevicesTest, AnAbortDuringAWriteGivesMinus26) {
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
  r.Select("ATmega8");
  FillImage(*r.doc, 4);
  r.app->onProgress = [](AvrTestApp& app, int percent) {
    if (percent >= 50 && percent < 100) app.SetAbortFlag();
  };
  EXPECT_EQ(r.doc->Write(PROG_TYPE), -26);
  EXPECT_EQ(r.chip.flash[0], r.doc->GetBufPtr()[0]);
  EXPECT_EQ(r.chip.flash[8191], 0xFF);  // the end was never reached
}

TEST(AvrDevicesTest, FuseBitsThatWereNeverReadOrLoadedAreNotWritten) {
  AvrRig r(DT006_IO, *sim::FindAvrPart("ATmega8"));
  r.Select("ATmega8");  // a new selection: the document knows no fuse bits
  r.doc->SetLockBits(0x0C);
  EXPECT_GT(r.doc->Write(CONFIG_TYPE), 0);
  EXPECT_EQ(r.chip.fuse, (std::array<std::uint8_t, 3>{0xE1, 0xD9, 0xFF}));
  EXPECT_EQ(r.chip.lock, 0xF3);
  r.doc->SetFuseBits(0x261B);
  EXPECT_GT(r.doc->Write(CONFIG_TYPE), 0);
  EXPECT_EQ(r.chip.fuse[0], 0xE4);
}

TEST(AvrDevicesTest, ASplitBeyondTheSizeIsAnErrorAndTouchesNothing) {
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATtiny13"));
  r.Select("ATtiny13");
  Preload(r.chip, 2);
  r.doc->SetSplitted(r.doc->GetSize() + 2);
  EXPECT_EQ(r.doc->Read(ALL_TYPE), -1);
  EXPECT_EQ(r.doc->Write(ALL_TYPE), -1);
  EXPECT_EQ(r.doc->Verify(ALL_TYPE), -1);
  EXPECT_TRUE(ChipHoldsPreload(r.chip, 2));
}

TEST(AvrDevicesTest, EraseNeedsBothMemoriesAndLeavesTheChipBlank) {
  AvrRig r(DT006_API, *sim::FindAvrPart("ATmega8"));
  r.Select("ATmega8");
  Preload(r.chip, 1);
  r.chip.lock = 0xC0;
  EXPECT_EQ(r.doc->Erase(PROG_TYPE), -9);
  EXPECT_TRUE(ChipHoldsPreload(r.chip, 1));
  EXPECT_EQ(r.doc->Erase(ALL_TYPE), 8704);
  EXPECT_EQ(r.chip.flash, std::vector<std::uint8_t>(8192, 0xFF));
  EXPECT_EQ(r.chip.eeprom, std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_EQ(r.chip.lock, 0xFF);
  EXPECT_EQ(r.doc->ReadOscCalibration(2), 0xA1);
}

// Without page polling (ATmega103) the page write waits the fixed delay; a delay shorter than the chip's
// write time loses pages, which the chip counts as writes while busy. With polling the delay is unused.
TEST(AvrDevicesTest, PagePollingOrTheFixedPageDelay) {
  struct Row {
    const char* type;
    int second, third;
    const char* pageDelay;
    bool lost;
  };
  const Row rows[] = {
      {"ATmega103", 0x97, 0x01, "ATMegaPageWriteDelay=1", true},
      {"ATmega103", 0x97, 0x01, "ATMegaPageWriteDelay=50", false},
      {"ATmega128", 0x97, 0x02, "ATMegaPageWriteDelay=1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.type) + " " + row.pageDelay);
    AvrRig r(AVRISP_IO, WithSignature("ATmega128", row.second, row.third), {row.pageDelay});
    r.Select(row.type);
    unsigned char* p = r.doc->GetBufPtr();
    std::memset(p, 0xFF, static_cast<size_t>(r.doc->GetSize()));
    for (long i = 0; i < 4 * 256; i++) p[i] = Pattern(i, 8);
    EXPECT_GT(r.doc->Write(PROG_TYPE), 0);
    const bool same = std::memcmp(r.chip.flash.data(), p, 4 * 256) == 0;
    EXPECT_EQ(r.chip.counters.busyWrites > 0, row.lost);
    EXPECT_EQ(same, !row.lost);
  }
}

// Parts above 128 KB: the upper half is reached through the extended address, and a page written there
// lands there, not on the same offset of the lower half.
TEST(AvrDevicesTest, Atmega2560ExtendedAddress) {
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega2560"));
  r.Select("ATmega2560");
  r.chip.flash[0x1FFFF] = 0xA1;
  r.chip.flash[0x20000] = 0xB2;
  r.chip.flash[0x3FFFF] = 0xC3;
  r.chip.flash[0x00000] = 0xD4;
  ASSERT_EQ(r.Open(), 0);
  At90sBus& bus = r.Bus();
  EXPECT_EQ(bus.ReadProgByte(0x1FFFF), 0xA1);
  EXPECT_EQ(bus.ReadProgByte(0x20000), 0xB2);
  EXPECT_EQ(bus.ReadProgByte(0x3FFFF), 0xC3);
  EXPECT_EQ(bus.ReadProgByte(0x00000), 0xD4);
  r.chip.flash[0x3FFFF] = 0xFF;  // programming only clears bits: the page goes to erased flash
  std::vector<unsigned char> page(256);
  for (size_t i = 0; i < page.size(); i++) page[i] = Pattern(static_cast<long>(i), 6);
  EXPECT_EQ(bus.WriteProgPage(0x3FF00, page.data(), 256, 10000), 0);
  r.Sleep();
  EXPECT_EQ(std::memcmp(r.chip.flash.data() + 0x3FF00, page.data(), 256), 0);
  for (long i = 0x1FF00; i < 0x1FFFF; i++) ASSERT_EQ(r.chip.flash[static_cast<size_t>(i)], 0xFF) << i;

  // Through the document: pages on both sides of the boundary, the rest of the image blank.
  unsigned char* p = r.doc->GetBufPtr();
  std::memset(p, 0xFF, static_cast<size_t>(r.doc->GetSize()));
  for (long i = 0; i < 256; i++) {
    p[0x1FF00 + i] = Pattern(i, 1);
    p[0x20000 + i] = Pattern(i, 2);
  }
  EXPECT_GT(r.doc->Write(PROG_TYPE), 0);
  EXPECT_EQ(std::memcmp(r.chip.flash.data(), p, 0x40000), 0);
  EXPECT_EQ(r.chip.counters.Violations(), 0);
}

// The whole of the largest part, both halves, through the document.
TEST(AvrDevicesTest, Atmega2560WholeFlashRoundTrip) {
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega2560"), {"SPIBusSpeed=TURBO"});
  r.Select("ATmega2560");
  FillImage(*r.doc, 11);
  EXPECT_EQ(r.doc->Write(PROG_TYPE), 0x40000);
  EXPECT_EQ(std::memcmp(r.chip.flash.data(), r.doc->GetBufPtr(), 0x40000), 0);
  EXPECT_EQ(r.doc->Verify(PROG_TYPE), 1);
  EXPECT_EQ(r.chip.counters.Violations(), 0);
}

// What selecting a type sets up on the AVR bus.
TEST(AvrDevicesTest, SelectionConfiguresTheBus) {
  struct Row {
    const char* type;
    bool at1200, polling, extended;
  };
  const Row rows[] = {
      {"AT90S1200", true, true, false},  {"AT90S2313", false, true, false}, {"ATmega103", false, false, false},
      {"ATmega603", false, false, false}, {"ATmega128", false, true, false}, {"ATmega2560", false, true, true},
      {"ATmega2561", false, true, true},
  };
  AvrRig r(AVRISP_IO, *sim::FindAvrPart("ATmega8"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    r.Select(row.type);
    EXPECT_EQ(r.Bus().GetAt1200Mode(), row.at1200);
    EXPECT_EQ(r.Bus().GetFlashPagePolling(), row.polling);
    EXPECT_EQ(r.Bus().GetExtendedAddressing(), row.extended);
  }
  r.doc->SetEEProm(3, 0);  // the family's default type
  EXPECT_TRUE(r.Bus().GetAt1200Mode());
  EXPECT_EQ(r.doc->GetSize(), 1088);
}

TEST(AvrDevicesTest, SmallerPartsNeverSeeTheExtendedAddress) {
  AvrRig r(AVRISP_API, *sim::FindAvrPart("ATmega128"));
  r.Select("ATmega128");
  r.chip.flash[0x1FFFF] = 0x5E;
  ASSERT_EQ(r.Open(), 0);
  r.chip.recordInstructions = true;
  EXPECT_EQ(r.Bus().ReadProgByte(0x1FFFF), 0x5E);
  r.Sleep();
  ASSERT_EQ(r.chip.record.size(), 1u);
  EXPECT_EQ(r.chip.record[0], (std::array<std::uint8_t, 4>{0x28, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(r.chip.counters.unknownInstructions, 0);
}

}  // namespace
