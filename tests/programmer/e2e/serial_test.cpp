// The two serial adapter kinds, by the tty driver and by the UART registers, with one part of each bus on the
// Velto cable at COM1: the image written and verified, read back into a cleared buffer and saved; every memory
// of the model checked against its slice of the image.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Slurp;

struct SerialKind {
    const char* setting;  // "InterfaceType"
};
struct SerialPart {
    const char* name;
    const char* chip;     // the rig's chip line after "chip U1 "
    const char* select;   // the program's name for the part
    const char* before;   // lines between LOAD-ALL and WRITE&VERIFY-ALL
    const char* after;    // lines after the read back was saved
    std::vector<std::pair<const char*, size_t>> memories;  // in the buffer's order: model memory, bytes
    // Further memories the model must hold after the run (fuses, lock bits), with their expected bytes.
    std::vector<std::pair<const char*, std::string>> extras;
};

void PrintTo(const SerialKind& k, std::ostream* os) { *os << k.setting; }
void PrintTo(const SerialPart& p, std::ostream* os) { *os << p.name; }

const SerialKind kSerialKinds[] = {{"VeltoAPI"}, {"VeltoI/O"}};

// The fuse and lock bytes are the chip's view of SET-FUSE 0x027610 and SET-LOCK 0x03 (programmed reads 0).
// A locked AVR reads back erased, so the lock bits go in by a second write after the read back.
const SerialPart kSerialParts[] = {
    {"I2c24C16", "24C16 on com0 fill 0xFF", "2416", "", "", {{"memory", 2048}}, {}},
    {"ATmega128", "ATmega128 on com0", "ATmega128", "SET-FUSE 0x027610\n", "SET-LOCK 0x03\nWRITE&VERIFY-ALL\n",
     {{"flash", 131072}, {"eeprom", 4096}},
     {{"fuse", std::string("\xEF\x89\xFD", 3)}, {"lock", std::string("\xFC", 1)}}},
    {"PIC16F84A", "PIC16F84A on com0", "PIC16F84A", "", "", {{"program", 2048}, {"data", 64}}, {}},
    {"Microwire93C46x16", "93C46 on com0 org 16", "9346", "", "", {{"memory", 128}}, {}},
};

// PIC words are 14 bits: the image keeps the unused high bits clear, as the chip reads them back.
std::string FitTo(const SerialPart& p, std::string image) {
    if (std::string(p.select).rfind("PIC", 0) != 0) return image;
    for (size_t i = 1; i < p.memories[0].second; i += 2) image[i] = static_cast<char>(image[i] & 0x3F);
    return image;
}

class SerialThroughAdapter : public e2e::Case,
                             public ::testing::WithParamInterface<std::tuple<SerialKind, SerialPart>> {};

TEST_P(SerialThroughAdapter, WritesVerifiesReadsAndSaves) {
    const auto [kind, part] = GetParam();
    Bench b;
    size_t total = 0;
    for (const auto& m : part.memories) total += m.second;
    const std::string image = FitTo(part, Image(total, 5));
    Put(b.Path("img.bin"), image);
    std::string dumps;
    for (const auto& m : part.memories) dumps += std::string("dump U1 ") + m.first + " " + m.first + ".bin\n";
    for (const auto& e : part.extras) dumps += std::string("dump U1 ") + e.first + " " + e.first + ".bin\n";
    b.Rig("com 0 base 0x3F8 cable velto\ncom 1 base 0x2F8\nchip U1 " + std::string(part.chip) + "\n" + dumps);
    b.Settings(kind.setting);
    b.Script(std::string("SELECTDEVICE ") + part.select + "\nLOAD-ALL img.bin\n" + part.before +
             "WRITE&VERIFY-ALL\nCLEARBUFFER\nREAD-ALL\nSAVE-ALL out.bin bin\n" + part.after);
    ASSERT_EQ(b.Run(), 0) << b.Stderr();
    EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis 0\n"), std::string::npos) << b.Stderr();
    b.ExpectNoSurprise();
    b.ExpectClean();
    size_t at = 0;
    for (const auto& m : part.memories) {
        EXPECT_TRUE(Same(Slurp(b.Path(std::string(m.first) + ".bin")), image.substr(at, m.second))) << m.first;
        at += m.second;
    }
    for (const auto& e : part.extras) EXPECT_EQ(Slurp(b.Path(std::string(e.first) + ".bin")), e.second) << e.first;
    EXPECT_TRUE(Same(Slurp(b.Path("out.bin")), image));
    // The port's lock file is gone once the program has ended.
    EXPECT_EQ(e2e::Shell("test -z \"$(ls -A '" + b.Path("lock") + "')\""), 0);
}

INSTANTIATE_TEST_SUITE_P(KindsAndParts, SerialThroughAdapter,
                         ::testing::Combine(::testing::ValuesIn(kSerialKinds), ::testing::ValuesIn(kSerialParts)),
                         [](const auto& info) {
                             std::string kind = std::get<0>(info.param).setting;
                             for (char& c : kind)
                                 if (c == '/') c = '_';
                             return kind + "_" + std::get<1>(info.param).name;
                         });

// The entries of the machine's lock folder, by both its names, whose names hold `token` (the run's own
// device name, so that other programs' locks coming and going meanwhile do not count), with their identity.
std::string MachineLockEntries(const std::string& token) {
    std::string seen;
    for (const char* dir : {"/run/lock", "/var/lock"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            struct stat st{};
            if (name.find(token) != std::string::npos && lstat(e.path().c_str(), &st) == 0)
                seen += std::string(dir) + "/" + name + " " + std::to_string(st.st_ino) + "\n";
        }
    }
    return seen;
}

// A serial run never reaches the machine's lock folder: with a lock folder in the settings the port is
// locked there; without one the built-in folder is refused (tests forbid real ports, simulated or not), so
// the port does not open and the chip stays as it was.
class MachineLockFolder : public e2e::Case {};

TEST_F(MachineLockFolder, SameBeforeAndAfterASerialRun) {
    for (bool inSettings : {true, false}) {
        SCOPED_TRACE(inSettings ? "lock folder in the settings" : "no lock folder in the settings");
        Bench b;
        b.serialName = "ttyE" + std::to_string(getpid()) + "x";
        b.settingsLockDir = inSettings;
        const std::string image = Image(2048, 6);
        Put(b.Path("img.bin"), image);
        b.Rig("com 0 base 0x3F8 cable velto\nchip U1 24C16 on com0 fill 0xFF\ndump U1 memory memory.bin\n");
        b.Settings("VeltoAPI");
        b.Script("SELECTDEVICE 2416\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\n");
        if (!inSettings) {
            b.Expect("Kommunikationsport nicht verf", "OK");
            b.Expect("Programmierung fehlgeschlagen (-16)", "OK");
        }
        const std::string before = MachineLockEntries(b.serialName);
        const int rc = b.Run();
        EXPECT_EQ(MachineLockEntries(b.serialName), before);
        EXPECT_TRUE(std::filesystem::is_empty(b.Path("lock")));
        b.ExpectNothingLeftOpen();
        b.ExpectNoSurprise();
        EXPECT_EQ(b.Report()["refused"], "0") << Slurp(b.Path("report.txt"));
        if (inSettings) {
            EXPECT_EQ(rc, 0) << b.Stderr();
            b.ExpectClean();
            EXPECT_TRUE(Same(Slurp(b.Path("memory.bin")), image));
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_TRUE(b.Saw("Kommunikationsport nicht verf"));
            EXPECT_TRUE(b.Saw("Programmierung fehlgeschlagen (-16)"));
            EXPECT_TRUE(Same(Slurp(b.Path("memory.bin")), std::string(2048, '\xFF')));
        }
    }
}

}  // namespace
