// Runs that must stop: a script error found by the test pass before anything touches the chip, and device
// failures (no chip, a data line held low, a cell that keeps its value) that end the script with their texts
// before its closing SAVE.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "e2ebench.h"

namespace {

using e2e::Bench;
using e2e::Image;
using e2e::Put;
using e2e::Same;
using e2e::Slurp;

const char* const kLpt = "lpt 0 base 0x378 cable easyi2c\nlpt 1 base 0x278\n";

class ScriptError : public e2e::Case {};

TEST_F(ScriptError, LineNineLeavesTheChipUntouched) {
    Bench b;
    const std::string before = Image(2048, 4);
    Put(b.Path("start.bin"), before);
    Put(b.Path("new.bin"), Image(2048, 5));
    b.Rig(std::string(kLpt) + "chip U1 24C16 on lpt0 load start.bin\ndump U1 U1.bin\n");
    b.Settings("EasyI2C-API");
    b.Script("# writes a new image\nSELECTDEVICE 2416\nLOAD-ALL new.bin\n\nWRITE&VERIFY-ALL\n"
             "SAVE-ALL after.bin bin\n# then a line the program does not know\n\nFOO 1\n");
    b.Expect("Script-Fehler in Zeile  9: Falsches Kommando 'FOO'", "OK");
    EXPECT_EQ(b.Run(), 1);
    EXPECT_TRUE(b.Saw("Script-Fehler in Zeile  9: Falsches Kommando 'FOO'"));
    b.ExpectNoSurprise();
    EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis -50\n"), std::string::npos) << b.Stderr();
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), before));
    EXPECT_NE(access(b.Path("after.bin").c_str(), F_OK), 0);
    auto r = b.Report();
    EXPECT_EQ(r["chip.U1.write_cycles"], "0");
    EXPECT_EQ(r["violations"], "0");
    EXPECT_EQ(r["refused"], "0");
}

struct Failure {
    const char* name;
    const char* rig;       // after the ports
    const char* text;      // the dialog that stops the run
    const char* button;    // how the case answers it
    int result;            // the script's result
    long stuckAt;          // the one cell that differs from the image afterwards; -1: chip unchanged or absent
};

const Failure kFailures[] = {
    {"NoChip", "", "Fehlendes Device (-13)", "Abbruch", -13, -2},
    {"DataLineStuckLow", "chip U1 24C16 on lpt0 fill 0xFF\nfault lpt0 sda-stuck-low\ndump U1 U1.bin\n",
     "Bus-Leitung besetzt oder Hardware-Fehler (-11)", "OK", -11, -1},
    // The write goes through; the verification finds the cell.
    {"StuckCell", "chip U1 24C16 on lpt0 fill 0xFF\nfault U1 stuck 0x40 0x00\ndump U1 U1.bin\n",
     "Schreiben fehlgeschlagen", "OK", -44, 0x40},
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class FailureStops : public e2e::Case, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureStops, TheRunWithItsTextAndNoLaterSave) {
    const Failure& f = GetParam();
    Bench b;
    const std::string image = Image(2048, 6);
    Put(b.Path("img.bin"), image);
    b.Rig(std::string(kLpt) + f.rig);
    b.Settings("EasyI2C-I/O");
    b.Script("SELECTDEVICE 2416\nLOAD-ALL img.bin\nWRITE&VERIFY-ALL\nSAVE-ALL after.bin bin\n");
    b.Expect(f.text, f.button);
    const std::string closing = "Programmierung fehlgeschlagen (" + std::to_string(f.result) + ")";
    b.Expect(closing, "OK");
    EXPECT_EQ(b.Run(), 1);
    ASSERT_EQ(b.dialogs.size(), 2u);
    EXPECT_NE(b.dialogs[0].text.find(f.text), std::string::npos) << b.dialogs[0].text;
    EXPECT_EQ(b.dialogs[1].text, closing);
    b.ExpectNoSurprise();
    EXPECT_NE(b.Stderr().find("Kalmisto: Script-Ergebnis " + std::to_string(f.result) + "\n"), std::string::npos)
        << b.Stderr();
    EXPECT_NE(access(b.Path("after.bin").c_str(), F_OK), 0);
    b.ExpectNothingLeftOpen();
    EXPECT_EQ(b.Report()["refused"], "0");
    if (f.stuckAt == -1) {
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), std::string(2048, '\xFF')));
    }
    if (f.stuckAt >= 0) {
        std::string want = image;
        want[static_cast<size_t>(f.stuckAt)] = 0;
        EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), want));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailureStops, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The watchdog itself: a dialog no case expects is recorded as such and closed, so the program still ends.
class Watchdog : public e2e::Case {};

TEST_F(Watchdog, ClosesAndRecordsAnUnexpectedDialog) {
    Bench b;
    b.Rig(kLpt);
    b.Settings("EasyI2C-API");
    b.Script("NOSUCHCOMMAND\n");
    EXPECT_EQ(b.Run(), 1);
    ASSERT_EQ(b.dialogs.size(), 1u);
    EXPECT_FALSE(b.dialogs[0].expected);
    EXPECT_EQ(b.dialogs[0].title, "Notice");
    EXPECT_EQ(b.dialogs[0].text, "Script-Fehler in Zeile  1: Falsches Kommando 'NOSUCHCOMMAND'");
}

}  // namespace
