// Speed of the whole program on the simulated machine: writing and verifying a 24C256 (at NORMAL bus speed,
// the model counting standard-mode timing faults) and an ATmega128 image through the real binary. Prints the
// wall time, the virtual time the chip saw, and the wall time per emulated port access (the simulation's and
// the program's own cost per line change). Not a test: run by hand under a display, e.g.
//   scripts/with-xvfb.sh build/testbin/kalmisto_e2e_bench
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Slurp;

void Print(const char* what, const Bench& b) {
    auto r = b.Report();
    const double virtualS = std::stod(r["virtual_ns"]) / 1e9;
    const double accesses = std::stod(r["accesses"]);
    std::printf("%-28s wall %6.2f s   virtual %7.2f s   accesses %10.0f   %6.0f ns wall per access\n", what,
                b.wallSeconds, virtualS, accesses, b.wallSeconds * 1e9 / accesses);
}

class Speed : public e2e::Case {};

TEST_F(Speed, WriteAndVerify24C256AtNormalSpeed) {
    for (const char* kind : {"EasyI2C-API", "EasyI2C-I/O"}) {
        Bench b;
        const std::string image = Image(32768, 31);
        Put(b.Path("img.bin"), image);
        b.Rig("lpt 0 base 0x378 cable easyi2c\nchip U1 24C256 on lpt0 strict\ndump U1 U1.bin\n");
        b.Settings(kind, "I2CBusSpeed=NORMAL\n");
        b.Script("SELECTDEVICE 24256\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\n");
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
        Print((std::string("24C256 ") + kind).c_str(), b);
        // Standard-mode timing in full, including the clock-low time before a repeated START, which the bus
        // keeps only at half (the engine's own timing test leaves that one check out).
        std::printf("%-28s timing violations under standard-mode checks: %s\n", "",
                    b.Report()["chip.U1.timing_violations"].c_str());
    }
}

TEST_F(Speed, WriteAndVerifyATmega128) {
    for (const char* kind : {"AvrISP-API", "AvrISP-I/O"}) {
        Bench b;
        const std::string image = Image(135168, 32);
        Put(b.Path("img.bin"), image);
        b.Rig("lpt 0 base 0x378 cable avrisp\nchip U1 ATmega128 on lpt0\ndump U1 flash flash.bin\n");
        b.Settings(kind);
        b.Script("SELECTDEVICE ATmega128\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\n");
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        b.ExpectClean();
        EXPECT_TRUE(Same(Slurp(b.Path("flash.bin")), image.substr(0, 131072)));
        Print((std::string("ATmega128 ") + kind).c_str(), b);
    }
}

}  // namespace
