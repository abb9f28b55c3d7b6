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
  const char* part;     // model row and catalogue name
  unsigned fuseBits;    // document convention: 1 = programmed
  unsigned lockBits;
  std::array<std::uint8_t, 3> chipFuse;  // what the chip then holds (0 = programmed)
  std::uint8_t chipLock;
};

const PartCase kParts[] = {
    {"AT90S2313", 0, 0, {0xFF, 0xFF, 0xFF}, 0xFF},
    {"AT90S1200", 0, 0, {0xFF, 0xFF, 0xFF}, 0xFF},
    {"ATmega8", 0x261B, 0x0C, {0xE4, 0xD9, 0xFF}, 0xF3},
    {"ATtiny13", 0x0094, 0x01, {0x6B, 0xFF, 0xFF}, 0xFE},
};

TEST(AvrDevicesTest, WriteVerifyAndReadBackThroughEveryAdapter) {
  for (const SpiAdapterRow& a : SpiAdapters()) {
    for (const PartCase& c : kParts) {
      SCOPED_TRACE(std::string(a.name) + " " + c.part);
      AvrRig r(a.kind, *sim::FindAvrPart(c.part));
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

}  // namespace
