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

// The adapters the PIC buses run on; the serial adapters join as rows when they exist.
const HInterfaceType kPicAdapters[] = {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO};

void ExpectClean(const sim::PicSerialChip& c) {
  EXPECT_EQ(c.protocolViolations, 0);
  EXPECT_EQ(c.timingViolations, 0);
  EXPECT_EQ(c.busyViolations, 0);
  EXPECT_EQ(c.contention, 0);
  EXPECT_EQ(c.lostCycles, 0);
}

std::string ParamName(const char* chip, HInterfaceType kind) {
  std::string n = std::string(chip) + "_" + TypeToInterfName(kind);
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

class Pic16Matrix : public ::testing::TestWithParam<std::tuple<int, HInterfaceType>> {};

TEST_P(Pic16Matrix, ReadWriteVerifyErase) {
  const Pic16Case& c = kPic16[std::get<0>(GetParam())];
  const HInterfaceType kind = std::get<1>(GetParam());
  for (unsigned char pol : {0x00, 0x0F}) {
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

}  // namespace
