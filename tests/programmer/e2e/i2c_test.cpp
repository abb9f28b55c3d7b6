// I2C EEPROMs through every parallel adapter kind, by the driver and by direct port I/O: the image written and
// verified, read back into a cleared buffer and saved in all five formats.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Shell;
using e2e::Slurp;

struct Kind {
    const char* setting;  // "InterfaceType"
    const char* cable;    // the rig's cable on LPT1
};
struct Part {
    const char* rig;     // the model
    const char* select;  // the program's name for it
    size_t size;
};

const Kind kKinds[] = {{"EasyI2C-API", "easyi2c"}, {"EasyI2C-I/O", "easyi2c"}, {"AvrISP-API", "avrisp"},
                       {"AvrISP-I/O", "avrisp"},   {"DT-006-API", "dt006"},    {"DT-006-I/O", "dt006"}};
const Part kParts[] = {{"24C01A", "2401-A", 128}, {"X24C01", "2401-B", 128}, {"24C02", "2402", 256},
                       {"24C16", "2416", 2048},   {"24C256", "24256", 32768}, {"AT17LV65", "AT1765", 8192},
                       {"AT17LV512", "AT17512", 65536}};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.setting; }
void PrintTo(const Part& p, std::ostream* os) { *os << p.rig; }

// The five formats of SAVE-ALL, the file each goes to.
const char* const kSaves = "SAVE-ALL out.e2p e2p\nSAVE-ALL out.hex intel-hex\nSAVE-ALL out.s19 mot-srec\n"
                           "SAVE-ALL out.bin bin\nSAVE-ALL out.csm csm\n";

// HEX and S-record files hold the same data as srec_cat's own conversion of the chip's dump.
void ExpectLikeSrecCat(const Bench& b, const std::string& dump) {
    ASSERT_EQ(Shell("cd '" + b.dir + "' && srec_cat " + dump + " -binary -o ref.hex -intel && srec_cat " + dump +
                    " -binary -o ref.s19 -motorola"),
              0);
    // srec_cmp names what differs; its notes about a missing start address are no difference.
    EXPECT_EQ(Shell("cd '" + b.dir + "' && srec_cmp out.hex -intel ref.hex -intel >cmp.txt 2>&1"), 0)
        << Slurp(b.Path("cmp.txt"));
    EXPECT_EQ(Shell("cd '" + b.dir + "' && srec_cmp out.s19 -motorola ref.s19 -motorola >cmp.txt 2>&1"), 0)
        << Slurp(b.Path("cmp.txt"));
}

class I2cThroughAdapter : public e2e::Case,
                          public ::testing::WithParamInterface<std::tuple<Kind, Part>> {};

TEST_P(I2cThroughAdapter, WritesVerifiesReadsAndSavesInEveryFormat) {
    const auto [kind, part] = GetParam();
    Bench b;
    const std::string image = Image(part.size, 3);
    Put(b.Path("img.bin"), image);
    ASSERT_EQ(Shell("cd '" + b.dir + "' && srec_cat img.bin -binary -o img.hex -intel"), 0);
    b.Rig(std::string("lpt 0 base 0x378 cable ") + kind.cable + "\nlpt 1 base 0x278\nchip U1 " + part.rig +
          " on lpt0 fill 0xFF\ndump U1 U1.bin\n");
    b.Settings(kind.setting);
    b.Script(std::string("SELECTDEVICE ") + part.select +
             "\nLOAD-ALL img.hex\nWRITE&VERIFY-ALL\nCLEARBUFFER\nREAD-ALL\n" + kSaves);
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis 0\n"), std::string::npos) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
    EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), image));
    ExpectLikeSrecCat(b, "U1.bin");
    EXPECT_FALSE(Slurp(b.Path("out.e2p")).empty());
    EXPECT_FALSE(Slurp(b.Path("out.csm")).empty());
}

INSTANTIATE_TEST_SUITE_P(KindsAndParts, I2cThroughAdapter, ::testing::Combine(::testing::ValuesIn(kKinds),
                                                                               ::testing::ValuesIn(kParts)),
                         [](const auto& info) {
                             std::string n = std::string(std::get<0>(info.param).setting) + "_" +
                                             std::get<1>(info.param).rig;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A chip that already holds data: read, saved in every format, and the E2P and CSM files written back onto a
// fresh chip by a second run.
class I2cReadPath : public e2e::Case {};

TEST_F(I2cReadPath, SavedFilesWriteAFreshChipAlike) {
    const std::string image = Image(2048, 9);
    std::string e2p, csm;
    {
        Bench b;
        Put(b.Path("start.bin"), image);
        b.Rig("lpt 0 base 0x378 cable easyi2c\nchip U1 24C16 on lpt0 load start.bin\ndump U1 U1.bin\n");
        b.Settings("EasyI2C-I/O");
        b.Script(std::string("SELECTDEVICE 2416\nREAD-ALL\n") + kSaves);
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        b.ExpectClean();
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
        EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), image));
        ExpectLikeSrecCat(b, "start.bin");
        e2p = Slurp(b.Path("out.e2p"));
        csm = Slurp(b.Path("out.csm"));
    }
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"in.e2p", e2p}, {"in.csm", csm}}) {
        SCOPED_TRACE(name);
        Bench b;
        Put(b.Path(name), bytes);
        b.Rig("lpt 0 base 0x378 cable easyi2c\nchip U1 24C16 on lpt0 fill 0xFF\ndump U1 U1.bin\n");
        b.Settings("EasyI2C-API");
        b.Script("SELECTDEVICE 2416\nLOAD-ALL " + name + "\nWRITE&VERIFY-ALL\n");
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        b.ExpectClean();
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
    }
}

}  // namespace
