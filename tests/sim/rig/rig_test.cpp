// The rig file: what each line builds, checked in the built machine, and the lines it refuses.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "rig.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

struct Scratch {
  Scratch() {
    char t[] = "/tmp/rigtest-XXXXXX";
    dir = mkdtemp(t);
  }
  ~Scratch() { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST(RigFile, BuildsPortsCablesChipsFaultsAndDumps) {
  Scratch s;
  std::ofstream(s.dir + "/init.bin", std::ios::binary) << std::string("\x12\x34\x56", 3);
  sim::Rig rig;
  rig.Configure("# a comment line\n"
                "stem parport /tmp/nowhere/parport\n"
                "lpt 0 base 0x378 cable avrisp invert clock,datain loop a  # trailing comment\n"
                "lpt 1 base 278\n"
                "com 0 base 0x3F8 cable velto nopresence\n"
                "chip U1 24C02 on lpt0 fill 0x00 load init.bin strict\n"
                "chip U2 24C16 on com0\n"
                "fault U1 stuck 0x10 0xA5\n"
                "fault lpt0 sda-stuck-low\n"
                "time virtual access-ns 500\n"
                "violations fatal\n"
                "dump U1 u1.bin\n"
                "report report.txt\n",
                s.dir);
  EXPECT_EQ(rig.backend.parallelStem, "/tmp/nowhere/parport");
  EXPECT_EQ(rig.clock.accessCostNs, 500u);
  EXPECT_TRUE(rig.backend.fatalViolations);
  EXPECT_TRUE(rig.Wire("lpt0").sdaStuckLow);
  EXPECT_FALSE(rig.Wire("com0").sdaStuckLow);
  EXPECT_EQ(rig.reportFile, s.dir + "/report.txt");
  ASSERT_EQ(rig.Chips().size(), 2u);
  auto& mem = rig.FindChip("U1")->model->Memory();
  EXPECT_EQ(mem[0], 0x12);
  EXPECT_EQ(mem[2], 0x56);
  EXPECT_EQ(mem[3], 0x00);  // fill, then the image over it
  EXPECT_EQ(mem[0x10], 0xA5);
  EXPECT_EQ(rig.FindChip("U1")->model->minHighNs, 4000u);
  EXPECT_EQ(rig.FindChip("U2")->model->Memory().size(), 2048u);
  // Both parallel ports answer at their bases, only the ppdev stem given.
  EXPECT_EQ(rig.backend.ioperm(0x278, 3, 1), 0);
  EXPECT_EQ(rig.backend.GrantsHeld(), 3);
  const int fd = rig.backend.open("/tmp/nowhere/parport1", 0, 0);
  EXPECT_GE(fd, 0);
  rig.backend.close(fd);
  EXPECT_LT(rig.backend.open("/dev/parport0", 0, 0), 0);

  ASSERT_TRUE(rig.WriteDumps());
  std::ifstream d(s.dir + "/u1.bin", std::ios::binary);
  std::string dumped((std::istreambuf_iterator<char>(d)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dumped, std::string(mem.begin(), mem.end()));
  std::ostringstream report;
  rig.Report(report);
  EXPECT_NE(report.str().find("chip.U1.write_cycles=0\n"), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("grants_held=3\n"), std::string::npos) << report.str();
}

// Every family on the cable's lines: the image files land in the named memories and the dumps give them back.
TEST(RigFile, ChipsOnTheCableLinesLoadAndDump) {
  struct Case {
    const char* part;
    const char* options;
    const char* main;
    const char* second;  // "" when the part has one memory
  };
  const Case cases[] = {
      {"ATmega128", "", "flash", "eeprom"}, {"AT89S8252", "", "flash", "eeprom"}, {"93C46", " org 8", "memory", ""},
      {"25080", "", "memory", ""},          {"X2444", "", "eeprom", "ram"},        {"PIC16F84A", "", "program", "data"},
      {"PIC12C508", " oscal 0xC10", "program", ""}, {"SDE2506", "", "memory", ""}, {"NVM3060", "", "memory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Scratch s;
    std::ofstream(s.dir + "/a.bin", std::ios::binary) << std::string("\x12\x34", 2);
    std::ofstream(s.dir + "/b.bin", std::ios::binary) << std::string("\x56\x78", 2);
    std::string text = std::string("lpt 0 base 0x378 cable dt006\nchip U1 ") + c.part + " on lpt0" + c.options +
                       " load a.bin" +
                       (*c.second ? std::string(" load-") + c.second + " b.bin" : "") + "\ndump U1 main.bin\n";
    if (*c.second) text += std::string("dump U1 ") + c.second + " second.bin\n";
    sim::Rig rig;
    ASSERT_NO_THROW(rig.Configure(text, s.dir));
    sim::Rig::Chip* chip = rig.FindChip("U1");
    ASSERT_TRUE(chip && chip->line);
    EXPECT_EQ(chip->MainMemory(), c.main);
    ASSERT_TRUE(rig.WriteDumps());
    auto slurp = [&](const std::string& f) {
      std::ifstream in(s.dir + "/" + f, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string main = slurp("main.bin");
    EXPECT_GE(main.size(), 16u);
    EXPECT_EQ(main.substr(0, 2), std::string("\x12\x34", 2));
    if (*c.second) {
      EXPECT_EQ(slurp("second.bin").substr(0, 2), std::string("\x56\x78", 2));
    }
    EXPECT_EQ(chip->line->violations(), 0);
  }
}

// The 24C65's registers preset from the rig file, a register that keeps its value, and both in the report.
TEST(RigFile, C65RegistersPresetAndReported) {
  sim::Rig rig;
  rig.Configure("lpt 0 base 0x378 cable easyi2c\n"
                "chip U1 24C65 on lpt0 security 0x5A endurance 3\n"
                "chip U2 24C65 on lpt0 pins 1\n"
                "fault U2 endurance-stuck 7\n");
  sim::Eeprom24& u1 = *rig.FindChip("U1")->model;
  EXPECT_EQ(u1.SecurityStart(), 5);
  EXPECT_EQ(u1.SecurityBlocks(), 10);
  EXPECT_EQ(u1.HighEnduranceBlock(), 3);
  EXPECT_TRUE(u1.Protected(5 * 512));
  sim::Eeprom24& u2 = *rig.FindChip("U2")->model;
  EXPECT_EQ(u2.SecurityBlocks(), 0);
  u2.SetHighEnduranceBlock(2);
  EXPECT_EQ(u2.HighEnduranceBlock(), 7);
  std::ostringstream report;
  rig.Report(report);
  for (const char* line : {"chip.U1.security_start=5\n", "chip.U1.security_blocks=10\n",
                           "chip.U1.endurance_block=3\n", "chip.U2.endurance_block=7\n"})
    EXPECT_NE(report.str().find(line), std::string::npos) << line << report.str();

  for (const char* bad : {"lpt 0 base 0x378\nchip U1 24C64 on lpt0 security 0x12\n",  // no registers
                          "lpt 0 base 0x378\nchip U1 24C02 on lpt0 endurance 1\n",
                          "lpt 0 base 0x378\nchip U1 24C02 on lpt0\nfault U1 endurance-stuck 1\n",
                          "lpt 0 base 0x378 cable avrisp\nchip U1 25080 on lpt0 security 1\n",
                          "lpt 0 base 0x378\nchip U1 24C65 on lpt0 security\n"}) {
    sim::Rig r;
    EXPECT_THROW(r.Configure(bad), sim::RigError) << bad;
  }
}

// As the processor does: an access without a grant ends the program, when the rig says so.
TEST(RigFileDeathTest, FatalViolations) {
  sim::Rig rig;
  rig.Configure("lpt 0 base 0x378\nviolations fatal\n");
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the fault is its report: it catches the signal, reports it and ends the program.
  // That report is this test's expectation, so it goes to the death test's standard error, not among findings.
  EXPECT_DEATH(
      {
        __sanitizer_set_report_path("stderr");
        rig.backend.inb(0x378);
      },
      "SEGV");
#else
  EXPECT_EXIT(rig.backend.inb(0x378), ::testing::KilledBySignal(SIGSEGV), "");
#endif
  rig.backend.ioperm(0x378, 3, 1);
  rig.backend.inb(0x378);
  EXPECT_EQ(rig.backend.violations, 0);
}

// A rig file that must be refused, the line its error names, and a word of that error.
struct Refused {
  std::string text;
  int line;
  const char* says;
};

void ExpectRefused(const Refused& c) {
  sim::Rig rig;
  try {
    rig.Configure(c.text);
    ADD_FAILURE() << "taken: " << c.text;
  } catch (const sim::RigError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("rig line " + std::to_string(c.line) + ":"), std::string::npos) << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
}

// Numbers beyond what the models keep, and a file that is a folder, are refused with the line they stand on
// instead of wrapping into another value or escaping as another kind of error.
TEST(RigFile, RefusesNumbersOutOfRangeAndFoldersWithTheirLine) {
  Scratch s;
  const Refused cases[] = {
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 pins 0x40000000\n", 2, "pins"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 pins 8\n", 2, "pins"},
      {"lpt 0 base 0x378\nchip U1 24C16 on lpt0 pins 1\n", 2, "pins"},  // all three bits are block bits
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 fill 0x100\n", 2, "fill"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 stretch-ns -1\n", 2, "stretch-ns"},
      {"lpt 0 base 0x378\nchip U1 24C65 on lpt0 security 0x1FF\n", 2, "security"},
      {"lpt 0 base 0x378\nchip U1 24C65 on lpt0 endurance 16\n", 2, "endurance"},
      {"lpt 0 base 0x378 cable dt006\nchip U1 93C46 on lpt0 org 12\n", 2, "org"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0\nfault U1 stuck 256 1\n", 3, "address"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0\nfault U1 stuck 1 0x1FF\n", 3, "value"},
      {"lpt 4294967296 base 0x378\n", 1, "lpt"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt4294967296\n", 2, "port"},
      {"time virtual access-ns -5\n", 1, "access-ns"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 load " + s.dir + "\n", 2, "folder"},
      {"lpt 0 base 0x378 cable avrisp\nchip U1 ATmega128 on lpt0 load-eeprom " + s.dir + "\n", 2, "folder"},
      {"lpt 0 base 0x378\nchip U1 24C02 on lpt0 load /dev/zero\n", 2, "no regular file"},  // would never end
  };
  for (const Refused& c : cases) ExpectRefused(c);
  sim::Rig rig;
  EXPECT_THROW(rig.ConfigureFile(s.dir), sim::RigError);
  // The edges of the ranges are taken.
  rig.Configure("lpt 0 base 0x378\nchip U1 24C02 on lpt0 pins 7 fill 0xFF\nchip U2 24C04 on lpt0 pins 3\n"
                "fault U1 stuck 255 0xFF\n");
  EXPECT_EQ(rig.FindChip("U1")->model->FirstAddress(), 0xAE);
  EXPECT_EQ(rig.FindChip("U2")->model->FirstAddress(), 0xAC);
}

// A port has one spelling, a fault names a chip or a port of the rig, and a chip line takes only the keys its
// kind of part has: anything else would pass and then do nothing (a chip on a wire no cable drives, a fault on
// a wire nobody uses, a key ignored), so it is refused with its line.
TEST(RigFile, RefusesSpellingsAndKeysThatWouldDoNothing) {
  const std::string lpt = "lpt 0 base 0x378 cable avrisp\n";
  const Refused cases[] = {
      {lpt + "chip U1 24C02 on lpt00\n", 2, "port"},
      {lpt + "chip U1 24C02 on lpt0x0\n", 2, "port"},
      {lpt + "chip U1 24C02 on lpt+0\n", 2, "port"},
      {lpt + "chip U1 24C02 on lpt-0\n", 2, "port"},
      {lpt + "chip U1 ATmega128 on lpt00\n", 2, "port"},
      {"com 0 base 0x3F8 cable velto\nchip U1 24C16 on com00\n", 2, "port"},
      {"lpt 00 base 0x378\n", 1, "lpt"},
      {"lpt 0x1 base 0x378\n", 1, "lpt"},
      {"lpt 010 base 0x378\n", 1, "lpt"},
      {"com +1 base 0x3F8\n", 1, "com"},
      {lpt + "chip U1 24C02 on lpt0\nfault lpt1 sda-stuck-low\n", 3, "lpt1"},
      {lpt + "chip U1 24C02 on lpt0\nfault lpt00 scl-stuck-low\n", 3, "lpt00"},
      {lpt + "chip U1 24C02 on lpt0\nfault U9 sda-stuck-low\n", 3, "U9"},
      {lpt + "fault anything refuse-claim\n", 2, "anything"},
      {lpt + "chip U1 X24C01 on lpt0 pins 0\n", 2, "takes no pins"},
      {lpt + "chip U1 AT17LV65 on lpt0 pins 1\n", 2, "takes no pins"},
      {lpt + "chip U1 93C46 on lpt0 pins 0\n", 2, "takes no pins"},
      {lpt + "chip U1 SDE2506 on lpt0 pins 0\n", 2, "takes no pins"},
      {lpt + "chip U1 25080 on lpt0 org 8\n", 2, "takes no org"},
      {lpt + "chip U1 24C02 on lpt0 org 8\n", 2, "takes no org"},
      {lpt + "chip U1 ATmega128 on lpt0 oscal 0x10\n", 2, "takes no oscal"},
      {lpt + "chip U1 93C46 on lpt0 stretch-ns 100\n", 2, "takes no stretch-ns"},
      {lpt + "chip U1 PIC16F84A on lpt0 strict\n", 2, "takes no strict"},
  };
  for (const Refused& c : cases) ExpectRefused(c);
  // What the parts do take, on ports spelled as documented.
  sim::Rig rig;
  rig.Configure("lpt 10 base 0x3BC\nlpt 2 base 0x278 cable dt006\nlpt 3 base 0x268 cable avrisp\n"
                "com 1 base 0x2F8 cable velto\n"
                "chip U1 24C04 on lpt10 pins 3 stretch-ns 100 strict\nchip U2 X24C01 on lpt10 stretch-ns 50\n"
                "chip U3 93C46 on lpt2 org 8\nchip U4 PIC12C508 on lpt3 oscal 0xC70\nchip U5 24C16 on com1\n"
                "fault lpt10 sda-stuck-low\nfault com1 scl-stuck-low\nfault lpt2 refuse-claim\n");
  EXPECT_EQ(rig.FindChip("U1")->model->FirstAddress(), 0xAC);
  EXPECT_TRUE(rig.Wire("lpt10").sdaStuckLow);
  EXPECT_TRUE(rig.Wire("com1").sclStuckLow);
  EXPECT_TRUE(rig.backend.refuseClaim);
}

TEST(RigFile, RefusesWhatItCannotBuild) {
  const char* bad[] = {
      "lpt 0 base 0x378 cable serial\n",                         // no such cable
      "lpt 0 address 0x378\n",                                   // base missing
      "lpt 0 base 0x378\nchip U1 24C99 on lpt0\n",               // no such part
      "chip U1 24C02 on lpt3\n",                                 // no such port
      "lpt 0 base 0x378\nchip U1 24C02 on lpt0\nchip U1 24C02 on lpt0\n",  // one name twice
      "lpt 0 base 0x378\nchip U1 24C02 on lpt0 load /nonexistent/x.bin\n",
      "fault U9 stuck 1 2\n",
      "time sometimes\n",
      "dump U1 u1.bin\n",  // no such chip
      "lpt 0 base 0x378 invert clock\n",  // an inverter with no cable
      "lpt 0 base 0x378\nchip U1 25080 on lpt0\n",  // a chip on the lines needs a cable
      "lpt 0 base 0x378 cable avrisp\nchip U1 25080 on lpt0\nchip U2 93C46 on lpt0\n",  // one cable, one chip
      "lpt 0 base 0x378 cable avrisp\nchip U1 25080 on lpt0\nfault U1 stuck 1 2\n",
      "lpt 0 base 0x378 cable avrisp\nchip U1 25080 on lpt0\ndump U1 eeprom x.bin\n",  // no such memory
      "frobnicate\n",
  };
  for (const char* text : bad) {
    sim::Rig rig;
    EXPECT_THROW(rig.Configure(text), sim::RigError) << text;
  }
  sim::Rig rig;
  try {
    rig.Configure("\n# fine\nlpt 0 base 0x378\nlpt 1 base zz\n");
    FAIL();
  } catch (const sim::RigError& e) {
    EXPECT_NE(std::string(e.what()).find("rig line 4"), std::string::npos) << e.what();
  }
}

}  // namespace
