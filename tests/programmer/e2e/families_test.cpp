// The other chip families through the program: each part on an adapter that drives its bus, the image written
// and verified, read back into a cleared buffer and saved; every memory of the model checked against its
// slice of the image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Slurp;

struct Family {
    const char* name;
    const char* chip;      // the rig's chip line after "chip U1 "
    const char* cable;     // and the cable, with its inverters
    const char* kind;      // "InterfaceType"
    const char* select;    // the program's name for the part
    const char* settings;  // further key=value lines
    std::vector<std::pair<const char*, size_t>> memories;  // in the buffer's order: model memory, bytes
    size_t cell = 1;  // bytes per cell in the model's dump, low byte first (the IM bus model keeps 16 bits)
};

// The bytes of a dump as the program's buffer holds them.
std::string LowBytes(const std::string& dump, size_t cell) {
    std::string out;
    for (size_t i = 0; i < dump.size(); i += cell) out += dump[i];
    return out;
}

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

// PIC words are 14 or 12 bits: the image keeps the unused high bits clear, as a chip reads them back.
std::string FitTo(const Family& f, std::string image) {
    const std::string sel = f.select;
    if (sel.rfind("PIC", 0) != 0) return image;
    const unsigned char top = sel.rfind("PIC12", 0) == 0 ? 0x0F : 0x3F;
    const size_t program = f.memories[0].second;
    for (size_t i = 1; i < program; i += 2) image[i] = static_cast<char>(image[i] & top);
    return image;
}

const Family kFamilies[] = {
    {"ATmega128", "ATmega128 on lpt0", "avrisp", "AvrISP-I/O", "ATmega128", "", {{"flash", 131072}, {"eeprom", 4096}}},
    {"AT89S8252", "AT89S8252 on lpt0", "avrisp invert control", "AvrISP-API", "AT89S8252", "ResetPolarity=TRUE\n",
     {{"flash", 8192}, {"eeprom", 2048}}},
    {"Microwire93C46x16", "93C46 on lpt0 org 16", "dt006", "DT-006-I/O", "9346", "", {{"memory", 128}}},
    {"Microwire93C46x8", "93C46 on lpt0 org 8", "dt006", "DT-006-I/O", "9346x8", "", {{"memory", 128}}},
    {"Spi25080", "25080 on lpt0", "dt006", "DT-006-API", "25080", "", {{"memory", 1024}}},
    {"PIC16F84A", "PIC16F84A on lpt0", "avrisp", "AvrISP-API", "PIC16F84A", "", {{"program", 2048}, {"data", 64}}},
    {"PIC16F877", "PIC16F877 on lpt0", "dt006", "DT-006-I/O", "PIC16F877", "", {{"program", 16384}, {"data", 256}}},
    {"SDE2506", "SDE2506 on lpt0", "avrisp", "AvrISP-I/O", "SDE2506", "", {{"memory", 128}}},
    {"MDA2062", "MDA2062 on lpt0", "dt006", "DT-006-API", "MDA2062", "", {{"memory", 128}}, 2},
};

class FamilyThroughProgram : public e2e::Case, public ::testing::WithParamInterface<Family> {};

TEST_P(FamilyThroughProgram, WritesVerifiesReadsAndSaves) {
    const Family& f = GetParam();
    Bench b;
    size_t total = 0;
    for (const auto& m : f.memories) total += m.second;
    const std::string image = FitTo(f, Image(total, 7));
    Put(b.Path("img.bin"), image);
    std::string dumps;
    for (const auto& m : f.memories) dumps += std::string("dump U1 ") + m.first + " " + m.first + ".bin\n";
    b.Rig(std::string("lpt 0 base 0x378 cable ") + f.cable + "\nlpt 1 base 0x278\nchip U1 " + f.chip +
          "\n" + dumps);
    b.Settings(f.kind, f.settings);
    b.Script(std::string("SELECTDEVICE ") + f.select +
             "\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\nCLEARBUFFER\nREAD-ALL\nSAVE-ALL out.bin bin\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    size_t at = 0;
    for (const auto& m : f.memories) {
        EXPECT_TRUE(Same(LowBytes(Slurp(b.Path(std::string(m.first) + ".bin")), f.cell), image.substr(at, m.second)))
            << m.first;
        at += m.second;
    }
    EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), image));
}

INSTANTIATE_TEST_SUITE_P(Parts, FamilyThroughProgram, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A one-time programmable part: the first write goes in and verifies; the chip, programmed, refuses a second
// image (its cells can only lose bits) and the run says so.
class OneTimeProgrammable : public e2e::Case {};

TEST_F(OneTimeProgrammable, Pic12C508WritesOnceThenRefuses) {
    const Family f{"PIC12C508", "", "", "", "PIC12C508", "", {{"program", 1024}}};
    const std::string first = FitTo(f, Image(1024, 11));
    std::string programmed;
    {
        Bench b;
        Put(b.Path("img.bin"), first);
        b.Rig("lpt 0 base 0x378 cable avrisp\nchip U1 PIC12C508 on lpt0\ndump U1 program U1.bin\n");
        b.Settings("AvrISP-API");
        b.Script("SELECTDEVICE PIC12C508\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\n");
        EXPECT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        b.ExpectClean();
        programmed = Slurp(b.Path("U1.bin"));
        EXPECT_TRUE(Same(programmed.substr(0, 1022), first.substr(0, 1022)));
        // The last word keeps the factory calibration (MOVLW 0x80), whatever the image holds there.
        EXPECT_EQ(programmed.substr(1022), std::string("\x80\x0C", 2));
    }
    {
        Bench b;
        Put(b.Path("start.bin"), programmed);
        Put(b.Path("img.bin"), FitTo(f, Image(1024, 12)));
        b.Rig("lpt 0 base 0x378 cable avrisp\nchip U1 PIC12C508 on lpt0 load start.bin\ndump U1 program U1.bin\n");
        b.Settings("AvrISP-API");
        b.Script("SELECTDEVICE PIC12C508\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\nSAVE-ALL after.bin bin\n");
        b.Expect("Fehler beim Leertest (-22)", "OK");
        b.Expect("Programmierung fehlgeschlagen (-22)", "OK");
        EXPECT_EQ(b.Run(), 1);
        EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis -22\n"), std::string::npos) << b.Stderr();
        ASSERT_EQ(b.dialogs.size(), 2u);
        EXPECT_EQ(b.dialogs[0].text, "Fehler beim Leertest (-22)");
        b.ExpectNoSurprise();
        b.ExpectClean();  // the chip saw no programming attempt: no one-time cell was touched
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), programmed));
        EXPECT_NE(access(b.Path("after.bin").c_str(), F_OK), 0);
    }
}

}  // namespace

namespace {

// Fuses and lock bits go with the image: the program's bits count programmed as 1, the chip holds them as 0;
// the lock comes last, after the memories were verified.
class AvrSecurity : public e2e::Case {};

TEST_F(AvrSecurity, FusesAndLockBitsReachTheChip) {
    Bench b;
    const std::string image = Image(135168, 13);
    Put(b.Path("img.bin"), image);
    b.Rig("lpt 0 base 0x378 cable avrisp\nchip U1 ATmega128 on lpt0\ndump U1 flash flash.bin\n"
          "dump U1 fuse fuse.bin\ndump U1 lock lock.bin\n");
    b.Settings("AvrISP-API");
    b.Script("SELECTDEVICE ATmega128\nLOAD-ALL img.bin\nSET-FUSE 0x027610\nSET-LOCK 0x03\nWRITE&VERIFY-ALL\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    EXPECT_TRUE(Same(Slurp(b.Path("flash.bin")), image.substr(0, 131072)));
    EXPECT_EQ(Slurp(b.Path("fuse.bin")), std::string("\xEF\x89\xFD", 3));
    EXPECT_EQ(Slurp(b.Path("lock.bin")), std::string("\xFC", 1));
}

}  // namespace

namespace {

// CRC-16/XMODEM, the check of the E2P header.
unsigned Crc16(const std::string& bytes) {
    unsigned crc = 0;
    for (unsigned char c : bytes) {
        crc ^= static_cast<unsigned>(c) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

// A device file names the type by number, not by name: the E2P file of the first run is given the 8-bit type
// of the 93C46 (family 13) and a fresh header check, and the second run writes through it.
class Microwire : public e2e::Case {};

TEST_F(Microwire, Organisation8BitThroughADeviceFile) {
    const std::string image = Image(128, 14);
    std::string e2p;
    {
        Bench b;
        Put(b.Path("img.bin"), image);
        b.Rig("lpt 0 base 0x378 cable dt006\n");
        b.Settings("DT-006-I/O");
        b.Script("SELECTDEVICE 9346\nLOAD-ALL img.bin\nSAVE-ALL x16.e2p e2p\n");
        ASSERT_EQ(b.Run(), 0) << b.Stderr();
        b.ExpectNoSurprise();
        e2p = Slurp(b.Path("x16.e2p"));
    }
    ASSERT_GT(e2p.size(), 152u);
    ASSERT_EQ(e2p.substr(10, 4), std::string("\x04\x00\x04\x00", 4));  // family 4, sub-type 4
    e2p[12] = 13;
    const unsigned crc = Crc16(e2p.substr(0, 150));
    e2p[150] = static_cast<char>(crc & 0xFF);
    e2p[151] = static_cast<char>(crc >> 8);
    Bench b;
    Put(b.Path("x8.e2p"), e2p);
    b.Rig("lpt 0 base 0x378 cable dt006\nchip U1 93C46 on lpt0 org 8\ndump U1 U1.bin\n");
    b.Settings("DT-006-I/O");
    b.Script("LOAD-ALL x8.e2p\nWRITE&VERIFY-ALL\nCLEARBUFFER\nREAD-ALL\nSAVE-ALL out.bin bin\n");
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), image));
    EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), image));
}

}  // namespace
