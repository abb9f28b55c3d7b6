// What spans runs and settings: serial numbers carried from run to run in the settings file, the adapter's
// polarity against inverting cables, LOAD with an offset, and a program started by CALL that reaches for the
// port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Slurp;

const char* const k24C16 = "lpt 0 base 0x378 cable easyi2c\nlpt 1 base 0x278\nchip U1 24C16 on lpt0 fill 0xFF\n"
                           "dump U1 U1.bin\n";

std::string Setting(const Bench& b, const std::string& key) {
    const std::string ini = Slurp(b.Path("e2p.ini"));
    const size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t v = at + key.size() + 2;
    return ini.substr(v, ini.find('\n', v) - v);
}

class SerialNumbers : public e2e::Case {};

TEST_F(SerialNumbers, CountOnAcrossThreeRuns) {
    Bench b;
    const std::string image = Image(2048, 21);
    Put(b.Path("img.bin"), image);
    b.Rig(k24C16);
    b.Settings("EasyI2C-API");
    const char* const want[] = {"\x12\x34\x56\x78", "\x12\x34\x56\x79", "\x12\x34\x56\x7A"};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // The first run sets number and place; the others go on from what the settings file kept.
        b.Script(std::string("SELECTDEVICE 2416\nLOAD-ALL img.bin\n") +
                 (run == 0 ? "SERIALNUMBER 0x12345678 0x10 4 PROG BIGENDIAN YES\n" : "SERIALNUMBER\n") +
                 "WRITE-ALL\n");
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        b.ExpectClean();
        std::string chip = image;
        chip.replace(0x10, 4, want[run], 4);
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), chip));  // a fresh chip each run
    }
    EXPECT_EQ(Setting(b, "SerialNumberVal"), "0x1234567B");
}

// Little-endian, three bytes: the last number there is goes in; the next run has none left to count to, so
// it stops before writing, and the settings keep the last number.
TEST_F(SerialNumbers, LastNumberThenRefused) {
    Bench b;
    const std::string image = Image(2048, 22);
    Put(b.Path("img.bin"), image);
    b.Rig(k24C16);
    b.Settings("EasyI2C-API");
    b.Script("SELECTDEVICE 2416\nLOAD-ALL img.bin\nSERIALNUMBER 0xFFFFFFFE 0x10 3 PROG LITTLEENDIAN YES\n"
             "WRITE-ALL\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    std::string chip = image;
    chip.replace(0x10, 3, "\xFE\xFF\xFF", 3);
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), chip));
    EXPECT_EQ(Setting(b, "SerialNumberVal"), "0xFFFFFFFF");

    b.Script("SELECTDEVICE 2416\nLOAD-ALL img.bin\nSERIALNUMBER\nWRITE-ALL\nSAVE-ALL after.bin bin\n");
    b.Expect("Seriennummer kann nicht weitergezählt werden", "OK");
    b.Expect("Programmierung fehlgeschlagen (-2)", "OK");
    EXPECT_EQ(b.Run(), 1);
    ASSERT_EQ(b.dialogs.size(), 2u);
    EXPECT_EQ(b.dialogs[0].text, "Seriennummer kann nicht weitergezählt werden");
    EXPECT_EQ(b.dialogs[1].text, "Programmierung fehlgeschlagen (-2)");
    b.ExpectNoSurprise();
    EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis -2\n"), std::string::npos) << b.Stderr();
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), std::string(2048, '\xFF')));
    EXPECT_NE(access(b.Path("after.bin").c_str(), F_OK), 0);
    EXPECT_EQ(Setting(b, "SerialNumberVal"), "0xFFFFFFFF");
}

// A DT-006 whose drivers invert clock and data out: the polarity settings that cancel the inverters program the
// chip; the plain settings find no chip, stop the run and leave the chip blank.
class Polarity : public e2e::Case {};

TEST_F(Polarity, InvertingCableWithMatchingAndPlainSettings) {
    const std::string image = Image(1024, 23);
    for (bool matching : {true, false}) {
        SCOPED_TRACE(matching ? "matching" : "mismatched");
        Bench b;
        Put(b.Path("img.bin"), image);
        b.Rig("lpt 0 base 0x378 cable dt006 invert clock,dataout\nlpt 1 base 0x278\nchip U1 25080 on lpt0\n"
              "dump U1 U1.bin\n");
        b.Settings("DT-006-API", matching ? "ClockPolarity=INV\nDOutPolarity=INV\n"
                                          : "ClockPolarity=TRUE\nDOutPolarity=TRUE\n");
        b.Script("SELECTDEVICE 25080\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\nSAVE-ALL after.bin bin\n");
        if (matching) {
            ASSERT_EQ(b.Run(), 0) << b.Stderr();
            b.ExpectNoSurprise();
            b.ExpectClean();
            EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
            EXPECT_TRUE(Same(Slurp(b.Path("after.bin")), image));
        } else {
            b.Expect("Device antwortet nicht", "OK");
            b.Expect("Programmierung fehlgeschlagen (-13)", "OK");
            EXPECT_EQ(b.Run(), 1);
            EXPECT_TRUE(b.Saw("Device antwortet nicht"));
            b.ExpectNoSurprise();
            EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), std::string(1024, '\xFF')));
            EXPECT_NE(access(b.Path("after.bin").c_str(), F_OK), 0);
            b.ExpectNothingLeftOpen();
            EXPECT_EQ(b.Report()["refused"], "0");
        }
    }
}

class Offsets : public e2e::Case {};

TEST_F(Offsets, SecondLoadLandsAtItsOffset) {
    Bench b;
    Put(b.Path("a.bin"), Image(256, 24));
    Put(b.Path("b.bin"), Image(256, 25));
    b.Rig(k24C16);
    b.Settings("EasyI2C-I/O");
    b.Script("SELECTDEVICE 2416\nLOAD-ALL a.bin\nLOAD-ALL b.bin 0x100\nWRITE-ALL\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), Image(256, 24) + Image(256, 25) + std::string(1536, '\xFF')));
}

// The started program inherits the simulation library but not the machine: its open of the port node is
// refused, it still runs (its marker appears), and the owner's report lists the refusal.
class Call : public e2e::Case {};

TEST_F(Call, StartedProgramCannotReachThePort) {
    Bench b;
    b.Rig(k24C16);
    b.Settings("EasyI2C-API");
    Put(b.Path("probe.sh"), "#!/bin/sh\nif ( : 3<>'" + b.dir + "/parport0' ) 2>/dev/null; then echo opened; "
                            "else echo refused; fi > '" + b.dir + "/probe.txt'\n");
    ASSERT_EQ(chmod(b.Path("probe.sh").c_str(), 0755), 0);
    b.Script("SELECTDEVICE 2416\nREAD-ALL\nCALL " + b.Path("probe.sh") + "\nREAD-ALL\nSAVE-ALL out.bin bin\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    EXPECT_EQ(Slurp(b.Path("probe.txt")), "refused\n");
    EXPECT_NE(access(b.Path("parport0").c_str(), F_OK), 0);  // nothing made in its place either
    EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), std::string(2048, '\xFF')));
    auto r = b.Report();
    EXPECT_EQ(r["child_refused"], "1");
    EXPECT_NE(r["child_refused.1"].find(b.dir + "/parport0"), std::string::npos);
    EXPECT_EQ(r["refused"], "0");
    EXPECT_EQ(r["violations"], "0");
    EXPECT_EQ(r["fds_open"], "0");
}

}  // namespace

namespace {

// DELAY waits on the engine's clock, which the simulation runs: a long pause costs virtual time only.
class Delay : public e2e::Case {};

TEST_F(Delay, WaitsInVirtualTime) {
    Bench b;
    b.Rig(k24C16);
    b.Settings("EasyI2C-API");
    b.Script("SELECTDEVICE 2416\nREAD-ALL\nDELAY 3000\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    EXPECT_GE(std::stoll(b.Report()["virtual_ns"]), 3000000000LL);
}

}  // namespace
