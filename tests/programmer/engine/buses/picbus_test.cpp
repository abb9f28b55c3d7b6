// The PIC buses at the wire: the commands and frames the chip models decode, the counter they leave, and the
// results the buses report.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "pic12bus.h"
#include "pic12model.h"
#include "pic16model.h"
#include "pic_rig.h"
#include "picbus.h"
#include "picbusnew.h"

namespace {

using Steps = std::vector<std::pair<int, unsigned>>;  // command, counter after it

// Reduces the chip's log to command and counter pairs, so one comparison checks both the order of
// a sequence and where each command left the counter. The data of an entry is dropped; a test that
// cares reads it from the log itself.
Steps Commands(const sim::PicSerialChip& chip) {
  Steps s;
  for (const auto& e : chip.log) s.push_back({e.cmd, e.pc});
  return s;
}

// The chip is declared before the document rig because the rig is built with its address; members
// are destroyed in reverse, so the chip also outlives the rig.
struct Pic16Wire {
  explicit Pic16Wire(const char* part = "PIC16F84A", int entry = BUS_PIC16)
      : chip(*sim::FindPic16(part)), d(AVRISP_API, 0, &chip) {
    bus = static_cast<PicBus*>(d.Bus(entry));
    EXPECT_EQ(d.app->OpenBus(bus), 0);
    // Switched on after the bus is open, so that the expected sequences begin with the test's own
    // commands.
    chip.logging = true;
  }
  // The destructor body runs before any member is destroyed, so the bus goes to sleep while rig
  // and chip still exist.
  ~Pic16Wire() { d.app->SleepBus(); }
  sim::Pic16Model chip;
  PicDocRig d;
  PicBus* bus;
};

TEST(PicBus, WriteConfigStepsToTheConfigurationWord) {
  Pic16Wire w;
  unsigned short words[8];
  std::fill(std::begin(words), std::end(words), 0xFFFF);
  words[7] = 0x3FF1;
  EXPECT_EQ(w.bus->WriteConfig(words), 0);
  // Command 0 puts the counter on 0x2000 and each command 6 moves it by one, so seven of them
  // reach 0x2007. There the word is loaded (2), programmed (8) and read back (4) before the last
  // step.
  Steps want = {{0, 0x2000}};
  for (unsigned a = 0x2001; a <= 0x2007; a++) want.push_back({6, a});
  want.insert(want.end(), {{2, 0x2007}, {8, 0x2007}, {4, 0x2007}, {6, 0x2008}});
  EXPECT_EQ(Commands(w.chip), want);
  EXPECT_EQ(w.chip.log[0].data, 0x3FF1);
  EXPECT_EQ(w.chip.config[7], 0x3FF1);
  EXPECT_EQ(w.chip.config[6], 0x0562);  // the device ID is stepped over, not written
  EXPECT_EQ(w.chip.pc, 0u);             // and a new entry puts the counter back on program word 0
}

TEST(PicBus, WriteConfigReportsAWordThatDoesNotTake) {
  Pic16Wire w("PIC16F877");
  unsigned short words[8];
  std::fill(std::begin(words), std::end(words), 0xFFFF);
  // The chip returns 0x3F7A for 0x3B7A, so the read-back differs and the write ends with -21,
  // before the step to 0x2008.
  words[7] = 0x3B7A;  // bit 10 is not implemented on this part and reads back 1
  EXPECT_EQ(w.bus->WriteConfig(words), -21);
  EXPECT_EQ(w.chip.pc, 0x2007u);  // no reset after the failure
  EXPECT_EQ(w.bus->WriteConfig(nullptr), -2);
  EXPECT_EQ(w.bus->ReadConfig(nullptr), -2);
}

TEST(PicBusNew, WriteSkipsBlankWordsAndStillAdvances) {
  Pic16Wire w("PIC16F628", BUS_PIC16NEW);
  // Low byte first, these are the words 0xFFFF, 0x3000, 0x3FFF and 0x00A5. The first and third are
  // both blank, as only 14 bits count, and get nothing but command 6.
  const unsigned char image[] = {0xFF, 0xFF, 0x00, 0x30, 0xFF, 0x3F, 0xA5, 0x00};
  EXPECT_EQ(w.bus->Write(0, image, sizeof image), 8);
  const Steps want = {{6, 1}, {2, 1}, {24, 1}, {6, 2}, {6, 3}, {2, 3}, {24, 3}, {6, 4}};
  EXPECT_EQ(Commands(w.chip), want);
  EXPECT_EQ(w.chip.prog[1], 0x3000);
  EXPECT_EQ(w.chip.prog[3], 0x00A5);
  const unsigned char data[] = {0xFF, 0x12};
  w.chip.log.clear();
  // Write goes on from the current counter, which the program write left at 4. The blank byte only
  // steps it to 5, so 0x12 lands in data[5].
  EXPECT_EQ(w.bus->Write(1, data, sizeof data), 2);
  const Steps wantData = {{6, 5}, {3, 5}, {24, 5}, {6, 6}};
  EXPECT_EQ(Commands(w.chip), wantData);
  EXPECT_EQ(w.chip.data[5], 0x12);
}

TEST(PicBus, EraseSequencesByType) {
  struct Case {
    int type;
    std::vector<int> commands;
  };
  // Command 0 and seven steps bring the counter to 0x2007 before the remaining commands are sent.
  const std::vector<int> disable = {0, 6, 6, 6, 6, 6, 6, 6, 1, 7, 8, 1, 7};
  const std::vector<int> prog = {2, 9, 8}, data = {3, 11, 8};
  std::vector<int> all = disable;
  all.insert(all.end(), prog.begin(), prog.end());
  all.insert(all.end(), data.begin(), data.end());
  // The type works as bits: 1 erases program memory, 2 data memory, and 3 does both in that order.
  // Bit 4 alone sends nothing; the disable sequence appears with 7, ahead of the two erases.
  const Case cases[] = {{7, all}, {1, prog}, {2, data}, {3, {2, 9, 8, 3, 11, 8}}, {4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Pic16Wire w;
    EXPECT_EQ(w.bus->Erase(c.type), 0);
    std::vector<int> got;
    for (const auto& e : w.chip.log) got.push_back(e.cmd);
    EXPECT_EQ(got, c.commands);
    EXPECT_EQ(w.chip.protocolViolations + w.chip.busyViolations, 0);
  }
}

TEST(PicBus, ReadStoresBlankWordsAsFFAndWordsLowByteFirst) {
  Pic16Wire w;
  w.chip.prog[1] = 0x1234;
  w.chip.data[0] = 0x9C;
  unsigned char buf[4] = {};
  EXPECT_EQ(w.bus->Read(0, buf, 4), 4);
  const unsigned char want[] = {0xFF, 0xFF, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(buf, want, 4), 0);
  // The program read left the counter at 2; without the reset the data read would not start at
  // byte 0.
  w.bus->Reset();
  unsigned char b = 0;
  EXPECT_EQ(w.bus->Read(1, &b, 1), 1);
  EXPECT_EQ(b, 0x9C);
}

TEST(PicBus, CompareMultiWord) {
  PicBus bus(nullptr);
  // As words, a and b begin with 0xFFFF and 0x3FFF, equal in 14 bits, while c differs from a in
  // its second word, 0x1334 against 0x1234.
  unsigned char a[] = {0xFF, 0xFF, 0x34, 0x12}, b[] = {0xFF, 0x3F, 0x34, 0x12}, c[] = {0xFF, 0xFF, 0x34, 0x13};
  EXPECT_EQ(bus.CompareMultiWord(a, b, 4, 0), 0);  // differ only outside the 14 bits
  EXPECT_EQ(bus.CompareMultiWord(a, c, 4, 0), 1);
  EXPECT_NE(bus.CompareMultiWord(a, b, 4, 1), 0);  // bytewise sees every bit
  EXPECT_EQ(bus.CompareMultiWord(a, b, 3, 0), -2);
  EXPECT_EQ(bus.CompareMultiWord(nullptr, b, 4, 0), -2);
  Pic12Bus bus12(nullptr);
  // 0x0FFF and 0xFFFF agree in the 12 bits this bus compares.
  unsigned char d[] = {0xFF, 0x0F}, e[] = {0xFF, 0xFF};
  EXPECT_EQ(bus12.CompareMultiWord(d, e, 2, 0), 0);
}

// Abort raised at 50 %: the next check sees it, and the item before that check is done on the chip but not
// counted.
TEST(PicBus, AbortReturnsTheItemsDone) {
  Pic16Wire w;
  w.d.app->onProgress = [](PicTestApp& app, int p) {
    if (p >= 50) app.SetAbortFlag();
  };
  std::vector<unsigned char> buf(2048);
  // 2048 bytes are 1024 words, so 50 % is shown at word 512. Word 513 is read, then the abort is
  // seen, and words 0 to 512 are counted.
  EXPECT_EQ(w.bus->Read(0, buf.data(), 2048), 2 * 513);
  w.bus->Reset();
  // A flag left set would stop the next write at its first check.
  w.d.app->ClearAbortFlag();
  std::vector<unsigned char> data(64, 0x00);
  EXPECT_EQ(w.bus->Write(1, data.data(), 64), 33);  // progress 50 at byte 32
  EXPECT_EQ(w.chip.dataWrites[33], 1);
  EXPECT_EQ(w.chip.dataWrites[34], 0);
}

struct Pic12Wire {
  explicit Pic12Wire(unsigned words = 512) : chip(words, 0x0C5A), d(DT006_IO, 0, &chip) {
    bus = static_cast<Pic12Bus*>(d.Bus(BUS_PIC12));
    EXPECT_EQ(d.app->OpenBus(bus), 0);
  }
  ~Pic12Wire() { d.app->SleepBus(); }
  sim::Pic12Model chip;
  PicDocRig d;
  Pic12Bus* bus;
};

TEST(Pic12Bus, CounterConfigurationWordAndRead) {
  Pic12Wire w;
  w.chip.config = 0x0FF5;
  w.chip.prog[0] = 0x0123;
  // After entry the counter stands on the configuration word, which the bus reports as -1. Reading
  // that word steps on to program word 0; tests that skip the read use IncAddress(1) instead.
  EXPECT_EQ(w.bus->GetAddress(), -1);
  unsigned short cfg = 0;
  EXPECT_EQ(w.bus->ReadConfig(cfg), 0);
  EXPECT_EQ(cfg, 0x0FF5);
  EXPECT_EQ(w.bus->GetAddress(), 0);
  unsigned char buf[4] = {};
  EXPECT_EQ(w.bus->Read(0, buf, 4), 4);
  const unsigned char want[] = {0x23, 0x01, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(buf, want, 4), 0);
  EXPECT_EQ(w.bus->Read(0, buf, 1), 0);  // below one word: nothing
  EXPECT_EQ(w.bus->GetAddress(), 2);
}

TEST(Pic12Bus, ProgramWordPulsesAndResults) {
  struct Case {
    const char* what;
    int takeAfter;
    std::uint16_t before, word;
    int result;
    std::uint16_t after;
    int pulses;
  };
  // A word that takes after n pulses gets 12n in total: 12 for one, 36 for three. One that never
  // takes is given up after 8, and a blank word succeeds without a pulse.
  const Case cases[] = {
      {"takes at once", 1, 0x0FFF, 0x0A5C, 0, 0x0A5C, 12},
      {"takes at the third pulse", 3, 0x0FFF, 0x0A5C, 0, 0x0A5C, 36},
      {"never takes", 0, 0x0FFF, 0x0A5C, -21, 0x0FFF, 8},
      {"not blank", 1, 0x0123, 0x0A5C, -22, 0x0123, 0},
      {"blank word", 1, 0x0FFF, 0xFFFF, 0, 0x0FFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pic12Wire w;
    w.chip.takeAfter = c.takeAfter;
    w.chip.prog[0] = c.before;
    w.bus->IncAddress(1);
    EXPECT_EQ(w.bus->WriteProgWord(c.word, 511), c.result);
    EXPECT_EQ(w.chip.prog[0], c.after);
    EXPECT_EQ(w.chip.pulses[0], c.pulses);
    EXPECT_EQ(w.bus->GetAddress(), c.result == -22 ? 0 : 1);  // a blank-check failure leaves the counter
    EXPECT_EQ(w.chip.otpViolations, 0);
  }
}

TEST(Pic12Bus, CalibrationWordOnlyIntoABlankLastLocation) {
  struct Case {
    std::uint16_t chipWord, imageWord, after;
  };
  const Case cases[] = {
      {0x0C5A, 0x0C11, 0x0C5A},  // the factory value stays
      {0x0FFF, 0x0C11, 0x0C11},  // a blank location takes a MOVLW
      {0x0FFF, 0x0123, 0x0FFF},  // but nothing else
      {0x0FFF, 0xFFFF, 0x0FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageWord);
    Pic12Wire w;
    w.chip.prog[511] = c.chipWord;
    std::vector<unsigned char> image(1024, 0xFF);
    // Word 511, the last of 512, occupies bytes 1022 and 1023, low byte first.
    image[1022] = static_cast<unsigned char>(c.imageWord & 0xFF);
    image[1023] = static_cast<unsigned char>(c.imageWord >> 8);
    w.bus->IncAddress(1);
    // The full length is returned even when the last word is left out.
    EXPECT_EQ(w.bus->Write(0, image.data(), 1024), 1024);
    EXPECT_EQ(w.chip.prog[511], c.after);
    EXPECT_EQ(w.chip.otpViolations, 0);
  }
}

// The blank check runs over the whole image before the first pulse, so a conflict leaves the part as it was.
TEST(Pic12Bus, NonBlankLocationStopsTheWriteBeforeAnyPulse) {
  Pic12Wire w;
  w.chip.prog[100] = 0x0123;
  std::vector<unsigned char> image(1024, 0x00);
  w.bus->IncAddress(1);
  EXPECT_EQ(w.bus->Write(0, image.data(), 1024), -22);
  // ASSERT stops at the first pulsed location instead of reporting each one.
  for (int p : w.chip.pulses) ASSERT_EQ(p, 0);
  EXPECT_EQ(w.chip.prog[0], 0x0FFF);
  EXPECT_EQ(w.bus->GetAddress(), 100);
}

TEST(Pic12Bus, AbortAndHighestWritten) {
  Pic12Wire w;
  w.d.app->onProgress = [](PicTestApp& app, int p) {
    if (p >= 50) app.SetAbortFlag();
  };
  std::vector<unsigned char> image(1022, 0x00);  // no calibration word in the image
  w.bus->IncAddress(1);
  EXPECT_EQ(w.bus->Write(0, image.data(), 1022), 2 * 257);  // progress 50 at word 256
  EXPECT_EQ(w.chip.pulses[257], 12);  // programmed, then the abort was seen
  EXPECT_EQ(w.chip.pulses[258], 0);
  // Word 257 was programmed but not counted; its byte address, 514, happens to equal the count
  // returned for words 0 to 256.
  EXPECT_EQ(w.bus->GetLastAddress(), 2 * 257);
}

}  // namespace
