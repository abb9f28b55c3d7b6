// The document reads, writes, verifies and erases PIC16 and PIC12 parts through the parallel adapters, with
// straight and inverted polarity; results are checked in the chip models' memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>

#include "eeptypes.h"
#include "pic12bus.h"
#include "pic12model.h"
#include "pic16model.h"
#include "pic_rig.h"

namespace {

constexpr std::uint16_t kOscCal = 0x0C5A;

// Asymmetric images: low and high byte differ, neighbouring words differ, the halves differ.
std::uint16_t Word(long i, int seed, unsigned mask) {
  return static_cast<std::uint16_t>((i * 0x1D3 + (i >> 5) * 0x2B + seed * 0x111 + 0x80) & mask);
}
std::uint8_t Byte(long i, int seed) { return static_cast<std::uint8_t>((i * 29 + seed * 7 + 3) & 0xFF); }

void PutWord(unsigned char* buf, long i, std::uint16_t w) {
  if ((w & 0x3FFF) == 0x3FFF) w = 0xFFFF;
  buf[2 * i] = static_cast<unsigned char>(w & 0xFF);
  buf[2 * i + 1] = static_cast<unsigned char>(w >> 8);
}
std::uint16_t GetWord(const unsigned char* buf, long i) {
  return static_cast<std::uint16_t>(buf[2 * i] | buf[2 * i + 1] << 8);
}

struct Pic16Case {
  const char* name;
  int pri, sub;
  const char* part;
};
const Pic16Case kPic16[] = {
    {"PIC16X84", 5, 1, "PIC16F84A"},   // PicBus
    {"PIC16F84A", 11, 1, "PIC16F84A"},  // PicBusNew from here on
    {"PIC16F627", 11, 32, "PIC16F627"},
    {"PIC16F628", 11, 33, "PIC16F628"},
    {"PIC16F877", 11, 9, "PIC16F877"},
};

struct Pic12Case {
  const char* name;
  int sub;
  unsigned words;
};
const Pic12Case kPic12[] = {{"PIC12C508", 4, 512}, {"PIC12C509", 5, 1024}};

// The adapters the PIC buses run on; on the Velto cable the break line is Vpp. That cable has no inverters
// to cancel an inverted polarity byte, so its rows run straight only.
const HInterfaceType kPicAdapters[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, VELTO_API, VELTO_IO};

void ExpectClean(const sim::PicSerialChip& c) {
  EXPECT_EQ(c.protocolViolations, 0);
  EXPECT_EQ(c.timingViolations, 0);
  EXPECT_EQ(c.busyViolations, 0);
  EXPECT_EQ(c.contention, 0);
  EXPECT_EQ(c.lostCycles, 0);
}

class Pic16Matrix : public ::testing::TestWithParam<std::tuple<int, HInterfaceType>> {};

TEST_P(Pic16Matrix, ReadWriteVerifyErase) {
  const Pic16Case& c = kPic16[std::get<0>(GetParam())];
  const HInterfaceType kind = std::get<1>(GetParam());
  for (unsigned char pol : {0x00, 0x0F}) {
    if (pol && IsSerialKind(kind)) continue;
    SCOPED_TRACE(std::string(c.name) + " on " + TypeToInterfName(kind) + (pol ? " inverted" : ""));
    sim::Pic16Model chip(*sim::FindPic16(c.part));
    PicDocRig d(kind, pol, &chip);
    d.doc->SetEEProm(c.pri, c.sub);
    const long words = chip.part.progWords, bytes = chip.part.dataBytes;
    ASSERT_EQ(d.doc->GetSplitted(), 2 * words);
    ASSERT_EQ(d.doc->GetSize(), 2 * words + bytes);
    for (long i = 0; i < words; i++) chip.prog[static_cast<size_t>(i)] = Word(i, 1, 0x3FFF);
    for (long i = 0; i < bytes; i++) chip.data[static_cast<size_t>(i)] = Byte(i, 1);
    chip.config[7] = 0x3FFA | chip.part.unimplemented;

    ASSERT_GT(d.doc->Read(ALL_TYPE), 0);
    unsigned char* buf = d.doc->GetBufPtr();
    for (long i = 0; i < words; i++) {
      std::uint16_t w = Word(i, 1, 0x3FFF);
      ASSERT_EQ(GetWord(buf, i), w == 0x3FFF ? 0xFFFF : w) << "word " << i;
    }
    for (long i = 0; i < bytes; i++) ASSERT_EQ(buf[2 * words + i], Byte(i, 1)) << "data " << i;
    EXPECT_EQ(d.doc->GetLockBits(), 0x0005u);

    for (long i = 0; i < words; i++) PutWord(buf, i, Word(i, 2, 0x3FFF));
    for (long i = 0; i < bytes; i++) buf[2 * words + i] = Byte(i, 2);
    d.doc->SetLockBits(0x0001);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), static_cast<int>(bytes));  // the last transfer: data memory
    for (long i = 0; i < words; i++) ASSERT_EQ(chip.prog[static_cast<size_t>(i)], Word(i, 2, 0x3FFF)) << i;
    for (long i = 0; i < bytes; i++) ASSERT_EQ(chip.data[static_cast<size_t>(i)], Byte(i, 2)) << i;
    EXPECT_EQ(chip.config[7], 0x3FFE);
    EXPECT_FALSE(chip.VppOn());
    ExpectClean(chip);

    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
    chip.prog[static_cast<size_t>(words - 1)] ^= 0x2000;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);
    chip.prog[static_cast<size_t>(words - 1)] ^= 0x2000;
    chip.data[static_cast<size_t>(bytes / 2)] ^= 0x01;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);

    EXPECT_EQ(d.doc->Erase(ALL_TYPE), 1);
    for (auto w : chip.prog) ASSERT_EQ(w, 0x3FFF);
    for (auto b : chip.data) ASSERT_EQ(b, 0xFF);
    EXPECT_EQ(chip.config[7], 0x3FFF);
    ExpectClean(chip);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, Pic16Matrix,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPic16))),
                                            ::testing::ValuesIn(kPicAdapters)),
                         [](const ::testing::TestParamInfo<std::tuple<int, HInterfaceType>>& i) {
                           return ParamName(kPic16[std::get<0>(i.param)].name, std::get<1>(i.param));
                         });

// An image whose every 17th word is blank, with the chip's own calibration word at the end.
void FillPic12Image(unsigned char* buf, unsigned words, int seed) {
  for (unsigned i = 0; i + 1 < words; i++) PutWord(buf, i, i % 17 == 5 ? 0xFFFF : Word(i, seed, 0x0FFF));
  PutWord(buf, words - 1, kOscCal);
}

class Pic12Matrix : public ::testing::TestWithParam<std::tuple<int, HInterfaceType>> {};

TEST_P(Pic12Matrix, ReadWriteVerify) {
  const Pic12Case& c = kPic12[std::get<0>(GetParam())];
  const HInterfaceType kind = std::get<1>(GetParam());
  for (unsigned char pol : {0x00, 0x0F}) {
    if (pol && IsSerialKind(kind)) continue;
    SCOPED_TRACE(std::string(c.name) + " on " + TypeToInterfName(kind) + (pol ? " inverted" : ""));
    sim::Pic12Model chip(c.words, kOscCal);
    PicDocRig d(kind, pol, &chip);
    d.doc->SetEEProm(14, c.sub);
    ASSERT_EQ(d.doc->GetSize(), 2L * c.words);
    for (unsigned i = 0; i + 1 < c.words; i++) chip.prog[i] = Word(i, 1, 0x0FFF);
    chip.config = 0x0FEA;

    ASSERT_EQ(d.doc->Read(ALL_TYPE), static_cast<int>(2 * c.words));
    unsigned char* buf = d.doc->GetBufPtr();
    for (unsigned i = 0; i < c.words; i++) {
      std::uint16_t w = chip.prog[i];
      ASSERT_EQ(GetWord(buf, i), w == 0x0FFF ? 0xFFFF : w) << "word " << i;
    }
    EXPECT_EQ(d.doc->GetLockBits(), 0x0015u);
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);

    // A fresh one-time-programmable part.
    std::fill(chip.prog.begin(), chip.prog.end(), 0x0FFF);
    chip.prog[c.words - 1] = kOscCal;
    chip.config = 0x0FFF;
    FillPic12Image(buf, c.words, 2);
    d.doc->SetLockBits(0x0005);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), static_cast<int>(2 * c.words));
    for (unsigned i = 0; i < c.words; i++) {
      ASSERT_EQ(chip.prog[i], GetWord(buf, i) & 0x0FFF) << "word " << i;
      // one pulse to take, eleven more to hold; blank words and the calibration word get none
      const bool programmed = i + 1 < c.words && i % 17 != 5;
      ASSERT_EQ(chip.pulses[i], programmed ? 12 : 0) << "word " << i;
    }
    EXPECT_EQ(chip.config, 0x0FFA);
    EXPECT_EQ(chip.otpViolations, 0);
    EXPECT_FALSE(chip.VppOn());
    ExpectClean(chip);

    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
    chip.prog[3] &= 0x0FFE;
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);
    EXPECT_EQ(d.doc->Erase(ALL_TYPE), -9);  // EPROM: nothing to erase electrically
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, Pic12Matrix,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPic12))),
                                            ::testing::ValuesIn(kPicAdapters)),
                         [](const ::testing::TestParamInfo<std::tuple<int, HInterfaceType>>& i) {
                           return ParamName(kPic12[std::get<0>(i.param)].name, std::get<1>(i.param));
                         });


// Device type checks of the PIC16F8xx family, and what the parts without a check do with no chip.
TEST(PicDevices, NoChipWrongAndUnknownDevice) {
  const sim::Pic16Part unknown = {"unknown", 1024, 64, 0x1234, 0x3FF0, 0, 0, 1, 1, 1, 1};
  const sim::Pic16Part f870 = {"f870", 2048, 64, 0x0D05, 0x3030, 0x0100, 0x0400, 1, 1, 1, 1};
  struct Case {
    const char* what;
    const sim::Pic16Part* part;  // null: nothing on the cable
    int pri, sub;
    bool ignore;
    int read;                    // 1: a positive count
    long size, split;
  };
  const Case cases[] = {
      {"no chip, PIC16X84", nullptr, 5, 1, false, 1, 2112, 2048},
      {"no chip, PIC16F877", nullptr, 11, 9, false, -24, 16640, 16384},
      {"PIC16F628 where a PIC16F877 is selected", sim::FindPic16("PIC16F628"), 11, 9, false, -23, 16640, 16384},
      {"the same, check ignored", sim::FindPic16("PIC16F628"), 11, 9, true, 1, 16640, 16384},
      {"unknown device ID", &unknown, 11, 9, false, -24, 16640, 16384},
      {"auto finds a PIC16F628", sim::FindPic16("PIC16F628"), 11, 0, false, 1, 4224, 4096},
      {"auto finds a PIC16F870 by its ID without revision", &f870, 11, 0, false, 1, 4160, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<sim::Pic16Model> chip;
    if (c.part) chip = std::make_unique<sim::Pic16Model>(*c.part);
    sim::Pic16Model absent(*sim::FindPic16("PIC16F84A"));
    absent.present = false;
    PicDocRig d(AVRISP_IO, 0, chip ? static_cast<sim::AdapterLines*>(chip.get()) : &absent);
    d.doc->SetEEProm(c.pri, c.sub);
    if (c.ignore) d.app->SetIgnoreFlag();
    const int r = d.doc->Read(ALL_TYPE);
    if (c.read == 1) EXPECT_GT(r, 0);
    else EXPECT_EQ(r, c.read);
    EXPECT_EQ(d.doc->GetSize(), c.size);
    EXPECT_EQ(d.doc->GetSplitted(), c.split);
    if (!c.part) {
      for (long i = 0; i < d.doc->GetSize(); i++) ASSERT_EQ(d.doc->GetBufPtr()[i], 0xFF);
      d.doc->GetBufPtr()[0] = 0x00;
      if (c.read == 1) {
        EXPECT_GT(d.doc->Write(ALL_TYPE), 0);  // nothing tells a PIC16X84 is missing ...
        EXPECT_EQ(d.doc->Verify(ALL_TYPE), 0);  // ... but the verify
      } else {
        EXPECT_EQ(d.doc->Write(ALL_TYPE), c.read);
      }
    }
  }
}

// A split that does not fit the size or the buffer moves nothing and, for a write, erases nothing.
TEST(PicDevices, SplitBeyondTheSizeLeavesChipAndBufferAlone) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  chip.prog[0] = 0x1234;
  PicDocRig d(AVRISP_API, 0, &chip);
  d.doc->SetEEProm(11, 1);
  chip.logging = true;
  d.doc->SetSplitted(d.doc->GetSize() + 2);
  EXPECT_EQ(d.doc->Write(ALL_TYPE), -1);
  EXPECT_EQ(chip.prog[0], 0x1234);
  for (const auto& e : chip.log)  // only the device-ID probe's reads of the configuration space
    EXPECT_TRUE(e.cmd == 0 || e.cmd == 4 || e.cmd == 6) << e.cmd;
  EXPECT_EQ(d.doc->Read(ALL_TYPE), -1);
  EXPECT_EQ(d.doc->Verify(ALL_TYPE), -1);

  sim::Pic12Model chip12(512, kOscCal);
  PicDocRig d12(AVRISP_API, 0, &chip12);
  d12.doc->SetEEProm(14, 4);
  d12.doc->SetNoOfBank(static_cast<int>(d12.doc->GetBufSize()) + 2);  // a size past the buffer
  d12.doc->SetSplitted(1024);
  EXPECT_EQ(d12.doc->Write(ALL_TYPE), -1);
  EXPECT_EQ(d12.doc->Read(ALL_TYPE), -1);
  for (int p : chip12.pulses) ASSERT_EQ(p, 0);
}

// Lock bits and the configuration word, code protection on the chip, and the erase that removes it.
TEST(PicDevices, CodeProtectionRoundTrip) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  PicDocRig d(DT006_API, 0, &chip);
  d.doc->SetEEProm(5, 1);
  for (long i = 0; i < 1024; i++) chip.prog[static_cast<size_t>(i)] = Word(i, 3, 0x3FFF);
  EXPECT_EQ(d.doc->SecurityWrite(0x0000, false), 0);
  EXPECT_EQ(chip.config[7], 0x3FFF);
  EXPECT_EQ(d.doc->SecurityWrite(0x0010, false), 0);
  EXPECT_EQ(chip.config[7], 0x000F);  // every CP bit programmed
  unsigned int bits = 0;
  EXPECT_EQ(d.doc->SecurityRead(bits), 0);
  EXPECT_EQ(bits, 0x3FF0u);
  EXPECT_GT(d.doc->Read(PROG_TYPE), 0);
  EXPECT_EQ(GetWord(d.doc->GetBufPtr(), 5), 0x0000);  // protected code reads as zeros
  EXPECT_EQ(d.doc->Erase(ALL_TYPE), 1);
  EXPECT_EQ(chip.config[7], 0x3FFF);
  EXPECT_EQ(chip.prog[5], 0x3FFF);
  ExpectClean(chip);
}

// The erase a PIC16 write starts with, by the parts it writes. Writing program and data memory without the
// configuration erases the configuration word too and leaves it blank.
TEST(PicDevices, Pic16WriteErasesWhatItWrites) {
  struct Case {
    int type;
    bool progErased, dataErased, configErased;
  };
  const Case cases[] = {{PROG_TYPE, true, false, false},
                        {DATA_TYPE, false, true, false},
                        {PROG_TYPE | DATA_TYPE, true, true, true},
                        {CONFIG_TYPE, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    sim::Pic16Model chip(*sim::FindPic16("PIC16F628"));
    PicDocRig d(AVRISP_IO, 0, &chip);
    d.doc->SetEEProm(11, 33);
    chip.prog[7] = 0x0123;
    chip.data[7] = 0x45;
    chip.config[7] = 0x3F62 | chip.part.unimplemented;
    d.doc->SetLockBits(~0x3F62u & 0x3FFF);  // a configuration write puts back what was there
    EXPECT_GT(d.doc->Write(c.type), 0);
    EXPECT_EQ(chip.prog[7], c.progErased ? 0x3FFF : 0x0123);
    EXPECT_EQ(chip.data[7], c.dataErased ? 0xFF : 0x45);
    EXPECT_EQ(chip.config[7], c.configErased ? 0x3FFF : (0x3F62 | chip.part.unimplemented));
    ExpectClean(chip);
  }
}

// An E2P file saved while the catalogue gave the PIC16F627 half its program memory (1152 bytes, split
// 1024) loads at its stored split; a write then puts its 512 words and its 128 data bytes where they were.
TEST(PicDevices, OldPic16F627FileKeepsItsSplit) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F627"));
  PicDocRig d(AVRISP_API, 0, &chip);
  d.doc->SetEEProm(11, 32);
  EXPECT_EQ(d.doc->GetSize(), 2176);
  EXPECT_EQ(d.doc->GetSplitted(), 2048);
  d.doc->SetNoOfBank(1152);
  d.doc->SetSplitted(1024);
  unsigned char* buf = d.doc->GetBufPtr();
  for (long i = 0; i < 512; i++) PutWord(buf, i, Word(i, 4, 0x3FFF));
  for (long i = 0; i < 128; i++) buf[1024 + i] = Byte(i, 4);
  char name[] = "/tmp/pic627-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string file = std::string(name) + ".e2p";
  std::rename(name, file.c_str());
  d.doc->SetFileBuf(E2P);
  d.doc->SetFileName(file.c_str());
  ASSERT_GT(d.doc->Save(), 0);

  PicDocRig d2(AVRISP_API, 0, &chip);
  d2.doc->SetFileBuf(E2P);
  d2.doc->SetFileName(file.c_str());
  ASSERT_GT(d2.doc->Load(), 0);
  std::remove(file.c_str());
  EXPECT_EQ(d2.doc->GetSize(), 2176);
  EXPECT_EQ(d2.doc->GetSplitted(), 1024);
  EXPECT_GT(d2.doc->Write(PROG_TYPE | DATA_TYPE), 0);
  for (long i = 0; i < 512; i++) ASSERT_EQ(chip.prog[static_cast<size_t>(i)], Word(i, 4, 0x3FFF)) << i;
  for (long i = 512; i < 1024; i++) ASSERT_EQ(chip.prog[static_cast<size_t>(i)], 0x3FFF) << i;
  for (long i = 0; i < 128; i++) ASSERT_EQ(chip.data[static_cast<size_t>(i)], Byte(i, 4)) << i;
  EXPECT_EQ(d2.doc->Verify(PROG_TYPE | DATA_TYPE), 1);
  ExpectClean(chip);
}

TEST(PicDevices, Pic12ChainVerifyStopsAtTheLastWordWritten) {
  sim::Pic12Model chip(512, kOscCal);
  PicDocRig d(DT006_IO, 0, &chip);
  d.doc->SetEEProm(14, 4);
  unsigned char* buf = d.doc->GetBufPtr();
  std::fill(buf, buf + 1024, 0xFF);
  for (long i = 0; i <= 100; i++) PutWord(buf, i, Word(i, 5, 0x0FFF) & 0x0FFE);
  PutWord(buf, 511, kOscCal);
  EXPECT_EQ(d.doc->Write(PROG_TYPE, 1, 1), 1024);
  chip.prog[300] = 0x0ABC;  // beyond the last word written
  EXPECT_EQ(d.doc->Verify(PROG_TYPE, 0, 0), 1);  // 202 bytes compared
  EXPECT_EQ(d.doc->Verify(PROG_TYPE), 0);        // then the whole part again
}

// The 14-bit parts of the family are read, but never programmed with the 12-bit sequence.
TEST(PicDevices, Pic12FourteenBitPartsAreNotProgrammed) {
  for (int sub : {48, 49, 50, 51}) {
    SCOPED_TRACE(sub);
    sim::Pic12Model chip(sub & 1 ? 1024 : 512, kOscCal);
    PicDocRig d(AVRISP_API, 0, &chip);
    d.doc->SetEEProm(14, sub);
    EXPECT_GT(d.doc->Read(ALL_TYPE), 0);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), -9);
    EXPECT_EQ(d.doc->Write(CONFIG_TYPE), -9);
    EXPECT_EQ(d.doc->SecurityWrite(0x0FFF, false), -9);
    EXPECT_GT(d.doc->Write(DATA_TYPE), 0);  // nothing to program: nothing done
    for (int p : chip.pulses) ASSERT_EQ(p, 0);
    EXPECT_EQ(chip.configPulses, 0);
  }
}

TEST(PicDevices, EasyI2cAdapterCannotCarryThePicBuses) {
  for (HInterfaceType kind : {EASYI2C_API, EASYI2C_IO}) {
    sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
    PicDocRig d(kind, 0, &chip);
    d.doc->SetEEProm(5, 1);
    EXPECT_EQ(d.doc->Read(ALL_TYPE), -9);
    d.doc->SetEEProm(14, 4);
    EXPECT_EQ(d.doc->Write(ALL_TYPE), -9);
    EXPECT_EQ(d.rig.backend.OpenFds(), 0);
  }
}

TEST(PicDevices, AbortGivesMinus26AndLeavesVppOff) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F84A"));
  PicDocRig d(DT006_IO, 0, &chip);
  d.doc->SetEEProm(11, 1);
  d.app->onProgress = [](ProgressApp& app, int p) {
    if (p >= 50) app.SetAbortFlag();
  };
  EXPECT_EQ(d.doc->Read(ALL_TYPE), -26);
  EXPECT_FALSE(chip.VppOn());
  EXPECT_EQ(d.doc->Write(ALL_TYPE), -26);
  EXPECT_FALSE(chip.VppOn());
  EXPECT_FALSE(d.rig.cable.control);

  sim::Pic12Model chip12(512, kOscCal);
  PicDocRig d12(AVRISP_IO, 0, &chip12);
  d12.doc->SetEEProm(14, 4);
  d12.app->onProgress = d.app->onProgress;
  std::fill(d12.doc->GetBufPtr(), d12.doc->GetBufPtr() + 1024, 0x00);
  EXPECT_EQ(d12.doc->Write(PROG_TYPE), -26);
  EXPECT_FALSE(chip12.VppOn());
}

// With a microsecond per port access the NORMAL speed still keeps every setup, hold and spacing time.
TEST(PicDevices, NormalSpeedHoldsTheTimingWithSlowPorts) {
  sim::Pic16Model chip(*sim::FindPic16("PIC16F877"));
  PicDocRig d(AVRISP_IO, 0, &chip);
  d.rig.clock.accessCostNs = 1000;
  d.doc->SetEEProm(11, 9);
  unsigned char* buf = d.doc->GetBufPtr();
  for (long i = 0; i < 8192; i++) PutWord(buf, i, Word(i, 6, 0x3FFF));
  EXPECT_GT(d.doc->Write(ALL_TYPE), 0);
  EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
  ExpectClean(chip);

  sim::Pic12Model chip12(1024, kOscCal);
  PicDocRig d12(AVRISP_IO, 0, &chip12);
  d12.rig.clock.accessCostNs = 1000;
  d12.doc->SetEEProm(14, 5);
  FillPic12Image(d12.doc->GetBufPtr(), 1024, 6);
  EXPECT_GT(d12.doc->Write(ALL_TYPE), 0);
  EXPECT_EQ(d12.doc->Verify(ALL_TYPE), 1);
  ExpectClean(chip12);
}

}  // namespace
