// AT89S microcontrollers through the document, the AT89S bus and the adapters, down to a pin-level model
// of each part; results are checked in the model's memory, locks and fuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "at89sbus.h"
#include "at89sserialchip.h"
#include "atmelsig.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "simrig.h"

namespace {

class TestApp : public e2AppBase {
 public:
  std::function<void(TestApp&, int)> onProgress;
  void SetProgress(int percent) override {
    e2AppBase::SetProgress(percent);
    if (onProgress) onProgress(*this, percent);
  }
};

// How the active-high RST is reached from the adapter's active-low reset wire.
enum class Rst { CableInverter, PolarityByte, Straight };

struct Part {
  const char* model;  // model row
  int sub;            // catalogue sub type in family 10
  long flash, eeprom;
};
const Part kParts[] = {{"AT89S8252", 2, 8192, 2048},
                       {"AT89S8253", 3, 12288, 2048},
                       {"AT89S51", 6, 4096, 0},
                       {"AT89S52", 5, 8192, 0},
                       {"AT89S53", 4, 12288, 0}};

// Adapters that carry the AT89S bus, each with the way its RST line is made active high. The Velto
// cable has no inverters of its own, so on COM1 the polarity byte turns the break line round.
struct Adapter {
  HInterfaceType kind;
  Rst rst;
};
const Adapter kAdapters[] = {{AVRISP_API, Rst::CableInverter},
                             {AVRISP_IO, Rst::PolarityByte},
                             {DT006_API, Rst::PolarityByte},
                             {DT006_IO, Rst::CableInverter},
                             {VELTO_API, Rst::PolarityByte},
                             {VELTO_IO, Rst::PolarityByte}};

struct At89sRig {
  At89sRig(const char* part, HInterfaceType kind = AVRISP_API, Rst rst = Rst::CableInverter,
           const std::vector<std::string>& extra = {})
      : ini(Lines(kind, rst, extra)),
        chip(*sim::FindAt89sPart(part)),
        rig(KindOf(kind), IsSerialKind(kind) ? nullptr : &chip) {
    if (IsSerialKind(kind)) rig.ConnectCom1(&chip);
    // The board has been on for a while before the port is opened. (Opening a tty raises RTS and DTR, and
    // with RST idling high on the Velto cable that clock edge reaches the chip.)
    rig.clock.AdvanceUs(1000000);
    if (rst == Rst::CableInverter) rig.cable.inverters = sim::INV_CONTROL;
    rig.clock.accessCostNs = 1000;  // polling loops take time, as on a real port
    app = std::make_unique<TestApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
  }
  static std::vector<std::string> Lines(HInterfaceType kind, Rst rst, const std::vector<std::string>& extra) {
    std::vector<std::string> l = {std::string("InterfaceType=") + TypeToInterfName(kind), "PortNumber=1",
                                  std::string("ResetPolarity=") + (rst == Rst::PolarityByte ? "INV" : "TRUE"),
                                  "SPIBusSpeed=TURBO", "AT89DelayAfterReset=50", "PowerUpDelay=200"};
    // A key given by the test replaces the default line.
    for (const std::string& e : extra) {
      const std::string key = e.substr(0, e.find('=') + 1);
      l.erase(std::remove_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(key, 0) == 0; }),
              l.end());
      l.push_back(e);
    }
    return l;
  }
  void Select(int sub) { doc->SetEEProm(10, sub); }
  At89sBus& Bus() { return *static_cast<At89sBus*>(app->GetBusVectorPtr()[BUS_AT89S]); }
  // The user's pause between two commands: long enough for any self-timed cycle to end.
  void Pause() { rig.clock.AdvanceUs(1000000); }

  TempSettings ini;
  sim::At89sSerialChip chip;
  SimRig rig;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

unsigned char Pattern(long a, int seed) { return static_cast<unsigned char>((a * 7 + (a >> 8) * 13 + seed) & 0xFF); }

void Preload(std::vector<std::uint8_t>& mem, int seed) {
  for (size_t i = 0; i < mem.size(); i++) mem[i] = Pattern(static_cast<long>(i), seed);
}

bool Holds(const std::vector<std::uint8_t>& mem, const unsigned char* want, long n) {
  for (long i = 0; i < n; i++)
    if (mem[static_cast<size_t>(i)] != want[i]) {
      ADD_FAILURE() << "chip byte " << i << " is " << int(mem[static_cast<size_t>(i)]) << ", want " << int(want[i]);
      return false;
    }
  return true;
}

bool AllFF(const std::vector<std::uint8_t>& mem) {
  return std::all_of(mem.begin(), mem.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// ---- every part through every adapter: read, erase, write, verify ----

class At89sMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(At89sMatrix, ReadEraseWriteVerify) {
  const Part& p = kParts[std::get<0>(GetParam())];
  const Adapter& a = kAdapters[std::get<1>(GetParam())];
  At89sRig r(p.model, a.kind, a.rst);
  r.Select(p.sub);
  ASSERT_EQ(r.doc->GetSize(), p.flash + p.eeprom);
  Preload(r.chip.flash, 1);
  Preload(r.chip.eeprom, 2);

  EXPECT_EQ(r.doc->Read(PROG_TYPE | DATA_TYPE), p.eeprom ? p.eeprom : p.flash);
  EXPECT_TRUE(Holds(r.chip.flash, r.doc->GetBufPtr(), p.flash));
  if (p.eeprom) {
    EXPECT_TRUE(Holds(r.chip.eeprom, r.doc->GetBufPtr() + p.flash, p.eeprom));
  }

  EXPECT_EQ(r.doc->Erase(ALL_TYPE), 1);
  EXPECT_EQ(r.chip.chipErases, 1);
  EXPECT_TRUE(AllFF(r.chip.flash));
  EXPECT_TRUE(AllFF(r.chip.eeprom));
  r.Pause();

  unsigned char* buf = r.doc->GetBufPtr();
  for (long i = 0; i < p.flash + p.eeprom; i++) buf[i] = Pattern(i, 3);
  for (long i = 0x100; i < 0x200; i++) buf[i] = 0xFF;  // a blank page stays unwritten and must still verify
  EXPECT_EQ(r.doc->Write(PROG_TYPE | DATA_TYPE), p.eeprom ? p.eeprom : p.flash);
  EXPECT_TRUE(Holds(r.chip.flash, buf, p.flash));
  if (p.eeprom) {
    EXPECT_TRUE(Holds(r.chip.eeprom, buf + p.flash, p.eeprom));
  }
  EXPECT_EQ(r.doc->Verify(PROG_TYPE | DATA_TYPE), 1);
  r.chip.flash[static_cast<size_t>(p.flash - 1)] ^= 0x01;
  EXPECT_EQ(r.doc->Verify(PROG_TYPE | DATA_TYPE), 0);

  EXPECT_EQ(r.chip.counters.Total(), 0) << "too fast " << r.chip.counters.sckTooFast << ", early "
                                         << r.chip.counters.earlyClock << ", busy "
                                         << r.chip.counters.busyInstructions << ", unknown "
                                         << r.chip.counters.unknown << ", MOSI while SCK high "
                                         << r.chip.counters.mosiWhileHigh;
  EXPECT_EQ(r.rig.backend.violations, 0);
}

INSTANTIATE_TEST_SUITE_P(PartsAndAdapters, At89sMatrix,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, int(std::size(kAdapters)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                           std::string n = kParts[std::get<0>(i.param)].model;
                           n += std::string("_") + TypeToInterfName(kAdapters[std::get<1>(i.param)].kind);
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Byte-wise transfers (page operations switched off) take the same data to the same places.
TEST(At89s, ByteModeWritesEveryPart) {
  for (const Part& p : kParts) {
    SCOPED_TRACE(p.model);
    At89sRig r(p.model, AVRISP_IO, Rst::PolarityByte, {"AT89SPageOpEnabled=NO"});
    r.Select(p.sub);
    unsigned char* buf = r.doc->GetBufPtr();
    for (long i = 0; i < p.flash + p.eeprom; i++) buf[i] = Pattern(i, 5);
    EXPECT_GT(r.doc->Write(PROG_TYPE | DATA_TYPE), 0);
    EXPECT_TRUE(Holds(r.chip.flash, buf, p.flash));
    if (p.eeprom) {
      EXPECT_TRUE(Holds(r.chip.eeprom, buf + p.flash, p.eeprom));
    }
    EXPECT_EQ(r.doc->Verify(PROG_TYPE | DATA_TYPE), 1);
    EXPECT_EQ(r.chip.counters.Total(), 0);
  }
}

// At NORMAL speed every SCK phase lasts at least the 15 us bit delay: a whole AT89S8253 read takes at least
// that much virtual time, and the part sees no timing fault.
TEST(At89s, NormalSpeedKeepsThePartsTiming) {
  At89sRig r("AT89S8253", DT006_IO, Rst::CableInverter, {"SPIBusSpeed=NORMAL"});
  r.Select(3);
  const sim::SimTime t0 = r.rig.clock.Now();
  EXPECT_EQ(r.doc->Read(PROG_TYPE | DATA_TYPE), 2048);
  // 14336 page bytes of 8 bits, two phases of 15 us each.
  EXPECT_GE(r.rig.clock.Now() - t0, 14336ull * 8 * 2 * 15 * 1000);
  EXPECT_EQ(r.chip.counters.Total(), 0);
}

// ---- the reset line: a cable without the inversion fails, and touches nothing ----

TEST(At89s, ResetLineOfTheWrongSenseFailsCleanly) {
  {
    At89sRig r("AT89S8253", AVRISP_API, Rst::Straight);
    r.Select(3);
    Preload(r.chip.flash, 1);
    const auto before = r.chip.flash;
    EXPECT_EQ(r.doc->Read(ALL_TYPE), -24);  // the signature reads as a floating line
    r.doc->GetBufPtr()[0] = 0x00;
    EXPECT_EQ(r.doc->Write(ALL_TYPE), -24);
    EXPECT_EQ(r.chip.flash, before);
  }
  {
    // The AT89S8252 has no signature to check: its first write never reads back.
    At89sRig r("AT89S8252", DT006_API, Rst::Straight);
    r.Select(2);
    Preload(r.chip.flash, 1);
    const auto before = r.chip.flash;
    r.doc->GetBufPtr()[0] = 0x00;
    EXPECT_EQ(r.doc->Write(PROG_TYPE), -21);
    EXPECT_EQ(r.chip.flash, before);
    EXPECT_FALSE(r.chip.programming);
  }
}

// ---- signatures ----

TEST(At89s, SignatureChecks) {
  AtmelType[0] = SigBytes[0] = '\0';
  {
    // An AT89S51 where an AT89S52 is selected: refused before anything is written.
    At89sRig r("AT89S51");
    r.Select(5);
    Preload(r.chip.flash, 1);
    const auto before = r.chip.flash;
    std::fill(r.doc->GetBufPtr(), r.doc->GetBufPtr() + 8192, 0x00);
    EXPECT_EQ(r.doc->Write(ALL_TYPE), -23);
    EXPECT_STREQ(AtmelType, ". Detected device is: AT89S51");
    EXPECT_EQ(r.chip.flash, before);
    // The ignore flag skips the check: the chip is read as the selected type.
    r.app->SetIgnoreFlag();
    EXPECT_EQ(r.doc->Read(PROG_TYPE), 8192);
    EXPECT_EQ(std::memcmp(r.doc->GetBufPtr(), r.chip.flash.data(), 4096), 0);
  }
  {
    // An AT89S8252 where an AT89S8253 is selected answers no signature: -24, and the texts of the earlier
    // query are gone.
    At89sRig r("AT89S8252");
    r.Select(3);
    EXPECT_EQ(r.doc->Read(ALL_TYPE), -24);
    EXPECT_STREQ(AtmelType, "");
    EXPECT_STREQ(SigBytes, ". Signature: FF FF, FF FF FF");
  }
  {
    At89sRig r("AT89S8253");
    r.Select(3);
    EXPECT_EQ(r.doc->Read(PROG_TYPE), 12288);
    EXPECT_STREQ(SigBytes, "");
    EXPECT_STREQ(AtmelType, ". Detected device is: AT89S8253");
  }
  {
    // "AT89S53" is taken without a signature check.
    At89sRig r("AT89S53");
    r.Select(4);
    EXPECT_EQ(r.doc->Read(PROG_TYPE), 12288);
  }
}

// The AT89S8253 answers on the rising edge: without the falling-edge setting its signature is garbled,
// and the probe refuses it rather than reading nonsense.
TEST(At89s, FallingEdgeSamplingFollowsTheSetting) {
  At89sRig r("AT89S8253", AVRISP_API, Rst::CableInverter, {"AT89S8253FallEdgeSampling=NO"});
  r.Select(3);
  EXPECT_FALSE(r.Bus().fallingEdgeSampling);
  EXPECT_EQ(r.doc->Read(PROG_TYPE), -24);
  r.Select(4);  // any other type clears it
  EXPECT_FALSE(r.Bus().fallingEdgeSampling);
}

TEST(At89s, SelectionSetsTheBusModes) {
  struct Case {
    int sub;
    bool oldMode, progPoll, dataPoll, falling;
    int eraseMs;
  };
  At89sRig r("AT89S8253");
  for (const Case& c : {Case{2, true, false, false, false, 50}, Case{3, false, true, true, true, 50},
                        Case{6, false, true, false, false, 500}, Case{5, false, true, false, false, 500},
                        Case{4, true, false, false, false, 50}}) {
    SCOPED_TRACE(c.sub);
    r.Select(c.sub);
    EXPECT_EQ(r.Bus().oldMode, c.oldMode);
    EXPECT_EQ(r.Bus().progPagePolling, c.progPoll);
    EXPECT_EQ(r.Bus().dataPagePolling, c.dataPoll);
    EXPECT_EQ(r.Bus().fallingEdgeSampling, c.falling);
    EXPECT_EQ(r.Bus().GetEraseDelay(), c.eraseMs);
  }
}

// ---- lock and fuse bits ----

TEST(At89s, LockAndFuseBitsWrittenAndReadBack) {
  {
    At89sRig r("AT89S8253");
    r.Select(3);
    r.doc->SetFuseBits(0x0D);  // ClkSel, UserRow, SerProg programmed; x2Mode not
    r.doc->SetLockBits(0x04);  // LB1
    EXPECT_GT(r.doc->Write(CONFIG_TYPE), 0);
    EXPECT_EQ(r.chip.fuses, 0x02);
    EXPECT_EQ(r.chip.lockBits, 0x03);
    EXPECT_TRUE(r.chip.WriteLocked());
    r.doc->SetFuseBits(0);
    r.doc->SetLockBits(0);
    EXPECT_GT(r.doc->Read(CONFIG_TYPE), 0);
    EXPECT_EQ(r.doc->GetFuseBits(), 0x0Du);
    EXPECT_EQ(r.doc->GetLockBits(), 0x04u);
    EXPECT_EQ(r.doc->Verify(CONFIG_TYPE), 1);
    r.doc->SetLockBits(0x06);
    EXPECT_EQ(r.doc->Verify(CONFIG_TYPE), 0);
    unsigned bits = 0;
    EXPECT_EQ(r.doc->SecurityRead(bits), 0);
    EXPECT_EQ(bits, 0x04u);
    EXPECT_EQ(r.doc->FusesRead(bits), 0);
    EXPECT_EQ(bits, 0x0Du);
  }
  {
    // Fuses that were never read or loaded are not written: 0 would switch serial programming off.
    At89sRig r("AT89S8253");
    r.Select(3);
    ASSERT_FALSE(r.doc->IsFuseValid());
    r.doc->SetLockBits(0x01);
    EXPECT_GT(r.doc->Write(CONFIG_TYPE), 0);
    EXPECT_EQ(r.chip.fuses, 0x02);     // untouched
    EXPECT_EQ(r.chip.lockBits, 0x06);  // LB3 programmed all the same
  }
  {
    At89sRig r("AT89S8252");
    r.Select(2);
    EXPECT_EQ(r.doc->SecurityWrite(0xE0, false), 0);
    EXPECT_EQ(r.chip.lockBits, 0);
    unsigned bits = 0x55;
    EXPECT_EQ(r.doc->SecurityRead(bits), -9);
    EXPECT_EQ(r.doc->FusesWrite(0x0F, false), -9);
    EXPECT_EQ(r.doc->Verify(CONFIG_TYPE), 1);  // nothing readable to differ
  }
  // Fuse bits asked of a part that has none cannot be written, and the write says so; none asked is
  // nothing missing.
  for (const Part& p : {kParts[0], kParts[3]}) {
    SCOPED_TRACE(p.model);
    At89sRig r(p.model);
    r.Select(p.sub);
    r.doc->SetFuseBits(0x01);
    EXPECT_EQ(r.doc->Write(CONFIG_TYPE), -9);
    r.doc->SetFuseBits(0);
    EXPECT_GT(r.doc->Write(CONFIG_TYPE), 0);
  }
  {
    At89sRig r("AT89S52");
    r.Select(5);
    r.chip.lockBits = 0x01;  // LB1 programmed by another programmer
    unsigned bits = 0;
    EXPECT_EQ(r.doc->SecurityRead(bits), 0);
    EXPECT_EQ(bits, 0x04u);
  }
}

// The AT89S51/S52 lock modes 2, 3 and 4 (LB1; LB1 and LB2; all three, as their lock read gives them) reach
// the chip in turn and read back; the document's write takes them the same way after the memories.
TEST(At89s, S5xLockModesWrittenAndReadBack) {
  struct Mode {
    unsigned bits;
    int chipBits;  // the model's LB1..LB3 in bits 0..2
    bool writeLocked, readLocked;
  };
  const Mode modes[] = {{0x04, 0x1, true, false}, {0x0C, 0x3, true, true}, {0x1C, 0x7, true, true}};
  for (const Part& p : {kParts[2], kParts[3]}) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(testing::Message() << p.model << " lock bits " << m.bits);
      {
        At89sRig r(p.model);
        r.Select(p.sub);
        EXPECT_EQ(r.doc->SecurityWrite(m.bits, false), 0);
        EXPECT_EQ(r.chip.lockBits, m.chipBits);
        EXPECT_EQ(r.chip.WriteLocked(), m.writeLocked);
        EXPECT_EQ(r.chip.ReadLocked(), m.readLocked);
        unsigned back = 0;
        EXPECT_EQ(r.doc->SecurityRead(back), 0);
        EXPECT_EQ(back, m.bits);
        EXPECT_EQ(r.doc->Verify(CONFIG_TYPE), 1);
        EXPECT_EQ(r.chip.counters.Total(), 0);
      }
      {
        At89sRig r(p.model);
        r.Select(p.sub);
        unsigned char* buf = r.doc->GetBufPtr();
        for (long i = 0; i < p.flash; i++) buf[i] = Pattern(i, 9);
        r.doc->SetLockBits(m.bits);
        EXPECT_EQ(r.doc->Write(PROG_TYPE | CONFIG_TYPE), p.flash);
        EXPECT_TRUE(Holds(r.chip.flash, buf, p.flash));
        EXPECT_EQ(r.chip.lockBits, m.chipBits);
        EXPECT_EQ(r.chip.counters.Total(), 0);
      }
    }
  }
}

// A lock write that the chip does not take is a write error, not success; bits that no sequence of lock
// modes gives are refused before anything reaches the chip; no bits asked is nothing to do.
TEST(At89s, S5xLockWriteThatDidNotTakeFails) {
  for (const Part& p : {kParts[2], kParts[3]}) {
    SCOPED_TRACE(p.model);
    {
      At89sRig r(p.model);
      r.Select(p.sub);
      r.chip.ignoreLockWrites = true;
      EXPECT_EQ(r.doc->SecurityWrite(0x1C, false), -21);
      r.doc->SetLockBits(0x04);
      EXPECT_EQ(r.doc->Write(CONFIG_TYPE), -21);
      EXPECT_EQ(r.chip.lockBits, 0);
      EXPECT_EQ(r.doc->SecurityWrite(0, false), 0);
    }
    {
      At89sRig r(p.model);
      r.Select(p.sub);
      EXPECT_EQ(r.doc->SecurityWrite(0x10, false), -2);  // LB3 alone
      EXPECT_EQ(r.doc->SecurityWrite(0x08, false), -2);  // LB2 alone
      EXPECT_EQ(r.chip.lockBits, 0);
      EXPECT_EQ(r.chip.counters.lockOrder, 0);  // not even a mode out of turn was sent
    }
    {
      // Lock bits already programmed are not taken back by a write of fewer.
      At89sRig r(p.model);
      r.Select(p.sub);
      r.chip.lockBits = 0x3;
      EXPECT_EQ(r.doc->SecurityWrite(0x04, false), -21);
      EXPECT_EQ(r.chip.lockBits, 0x3);
    }
  }
}

// ---- writes that cannot be done ----

TEST(At89s, DirtyFlashIsRefusedAndEepromIsRewritten) {
  {
    At89sRig r("AT89S51", AVRISP_API, Rst::CableInverter, {"AT89SPageOpEnabled=NO"});
    r.Select(6);
    r.chip.flash[0] = 0x0F;
    r.doc->GetBufPtr()[0] = 0x1F;  // a 0 bit would have to become 1
    EXPECT_EQ(r.doc->Write(PROG_TYPE), -22);
    EXPECT_EQ(r.chip.flash[0], 0x0F);
    EXPECT_TRUE(std::all_of(r.chip.flash.begin() + 1, r.chip.flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
    r.doc->GetBufPtr()[0] = 0x07;  // only clears bits
    EXPECT_EQ(r.doc->Write(PROG_TYPE), 4096);
    EXPECT_EQ(r.chip.flash[0], 0x07);
  }
  {
    // The data EEPROM erases each byte itself: any value is written without a chip erase.
    At89sRig r("AT89S8252");
    r.Select(2);
    Preload(r.chip.flash, 1);
    const auto flashBefore = r.chip.flash;
    r.chip.eeprom[0] = 0x0F;
    r.chip.eeprom[5] = 0x00;
    unsigned char* data = r.doc->GetBufPtr() + 8192;
    std::fill(data, data + 2048, 0xFF);
    data[0] = 0x1F;
    data[5] = 0xA5;
    EXPECT_EQ(r.doc->Write(DATA_TYPE), 2048);
    EXPECT_EQ(r.chip.eeprom[0], 0x1F);
    EXPECT_EQ(r.chip.eeprom[5], 0xA5);
    EXPECT_TRUE(AllFF(std::vector<std::uint8_t>(r.chip.eeprom.begin() + 6, r.chip.eeprom.end())));
    EXPECT_EQ(r.chip.flash, flashBefore);
  }
}

TEST(At89s, AbortDuringWriteGivesMinus26) {
  At89sRig r("AT89S8253");
  r.Select(3);
  std::vector<int> shown;
  r.app->onProgress = [&shown](TestApp& a, int p) {
    shown.push_back(p);
    if (p >= 50) a.SetAbortFlag();
  };
  unsigned char* buf = r.doc->GetBufPtr();
  for (long i = 0; i < 12288; i++) buf[i] = Pattern(i, 7);
  EXPECT_EQ(r.doc->Write(PROG_TYPE), -26);
  // Progress moved in steps of at least 5; the pages before the abort are in the chip, the rest is blank.
  for (size_t i = 1; i < shown.size(); i++)
    if (shown[i] != 0) {
      EXPECT_GE(shown[i], shown[i - 1] + 5);
    }
  EXPECT_TRUE(Holds(r.chip.flash, buf, 6144));
  EXPECT_TRUE(AllFF(std::vector<std::uint8_t>(r.chip.flash.begin() + 6400, r.chip.flash.end())));
}

// A split beyond the size leaves no program/data division to work with: read and write fail, untouched.
TEST(At89s, SplitBeyondTheSizeIsAnError) {
  At89sRig r("AT89S8252");
  r.Select(2);
  Preload(r.chip.flash, 1);
  const auto before = r.chip.flash;
  r.doc->SetSplitted(r.doc->GetSize() + 1);
  std::fill(r.doc->GetBufPtr(), r.doc->GetBufPtr() + 10240, 0xEE);
  EXPECT_EQ(r.doc->Read(ALL_TYPE), -1);
  EXPECT_EQ(r.doc->GetBufPtr()[0], 0xEE);
  EXPECT_EQ(r.doc->Write(ALL_TYPE), -1);
  EXPECT_EQ(r.doc->Verify(ALL_TYPE), -1);
  EXPECT_EQ(r.chip.flash, before);
}

// ---- the bus's instructions, decoded by the model ----

struct BusRig : At89sRig {
  BusRig(const char* part, int sub) : At89sRig(part) {
    Select(sub);
    EXPECT_EQ(app->OpenBus(&Bus()), 0);
  }
  ~BusRig() { app->SleepBus(); }
};

TEST(At89sBusInstructions, AddressForms) {
  {
    BusRig r("AT89S53", 4);  // three-byte form: 55 BC reads 0x2ABC
    r.chip.flash[0x2ABC] = 0x5A;
    EXPECT_EQ(r.Bus().ReadProgByte(0x2ABC), 0x5A);
    r.Bus().WriteProgByte(0x2ABD, 0x33);
    r.rig.clock.AdvanceUs(10000);
    EXPECT_EQ(r.chip.flash[0x2ABD], 0x33);
  }
  {
    BusRig r("AT89S8252", 2);  // 3D FF reads data byte 0x7FF
    r.chip.eeprom[0x7FF] = 0xC3;
    EXPECT_EQ(r.Bus().ReadDataByte(0x7FF), 0xC3);
  }
  {
    BusRig r("AT89S51", 6);  // 28 01 00
    EXPECT_EQ(r.Bus().ReadDeviceCode(0x100), 0x51);
    EXPECT_EQ(r.Bus().ReadDeviceCode(0x200), 0x06);
  }
  {
    BusRig r("AT89S8253", 3);
    r.chip.eeprom[0x7E0] = 0x11;
    EXPECT_EQ(r.Bus().ReadDataByte(0x7E0), 0x11);
    EXPECT_EQ(r.Bus().ReadDeviceCode(0x31), 0x73);
  }
}

TEST(At89sBusInstructions, PagesAndErase) {
  BusRig r("AT89S8253", 3);
  std::vector<unsigned char> page(64, 0xFF);
  const long before = r.chip.instructions;
  EXPECT_EQ(r.Bus().Write(0, page.data(), 64, 64), 64);  // an all-FF program page sends nothing
  EXPECT_EQ(r.chip.instructions, before);
  std::vector<unsigned char> data(32, 0xFF);
  EXPECT_EQ(r.Bus().Write(1, data.data(), 32, 32), 32);  // a blank data page is written all the same
  EXPECT_EQ(r.chip.pageWrites, 1);

  std::fill(r.chip.flash.begin(), r.chip.flash.end(), 0x00);
  EXPECT_EQ(r.Bus().Erase(0), 1);
  EXPECT_TRUE(AllFF(r.chip.flash));
  EXPECT_TRUE(r.chip.programming);  // the erase ends by entering programming mode again
}

// A length that is not a whole number of pages: the trailing part page is read into a scratch page and
// written from an FF-padded copy, so nothing beyond the length is touched; a page size that is not a
// power of two is refused.
TEST(At89sBusInstructions, PartPagesStayInsideTheBuffer) {
  BusRig r("AT89S8253", 3);
  Preload(r.chip.flash, 4);
  std::vector<unsigned char> buf(128, 0xEE);
  EXPECT_EQ(r.Bus().Read(0, buf.data(), 100, 64), 100);
  EXPECT_EQ(std::memcmp(buf.data(), r.chip.flash.data(), 100), 0);
  EXPECT_TRUE(std::all_of(buf.begin() + 100, buf.end(), [](unsigned char b) { return b == 0xEE; }));

  r.Bus().Erase(0);
  auto src = std::make_unique<unsigned char[]>(100);  // exactly the length, so an overrun would show under ASan
  for (int i = 0; i < 100; i++) src[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(r.Bus().Write(0, src.get(), 100, 64), 100);
  EXPECT_TRUE(Holds(r.chip.flash, src.get(), 100));
  EXPECT_TRUE(std::all_of(r.chip.flash.begin() + 100, r.chip.flash.begin() + 128, [](std::uint8_t b) { return b == 0xFF; }));

  EXPECT_EQ(r.Bus().Read(0, buf.data(), 96, 48), -2);
  EXPECT_EQ(r.Bus().Write(0, buf.data(), 96, 48), -2);
}

// The AT89S51/S52 page instructions carry only the high address byte.
TEST(At89sBusInstructions, S5xPagesStartAtTheirHighAddress) {
  BusRig r("AT89S52", 5);
  Preload(r.chip.flash, 6);
  std::vector<unsigned char> page(256);
  EXPECT_EQ(r.Bus().ReadProgPage(0x1234, page.data(), 256), 0);
  EXPECT_EQ(std::memcmp(page.data(), r.chip.flash.data() + 0x1200, 256), 0);
  r.Bus().Erase(0);
  r.rig.clock.AdvanceUs(1000000);
  r.Bus().Reset();
  for (int i = 0; i < 256; i++) page[static_cast<size_t>(i)] = static_cast<unsigned char>(255 - i);
  EXPECT_EQ(r.Bus().WriteProgPage(0x1F00, page.data(), 256, 5000), 0);
  EXPECT_EQ(std::memcmp(page.data(), r.chip.flash.data() + 0x1F00, 256), 0);
  EXPECT_EQ(r.chip.counters.Total(), 0);
}

}  // namespace
