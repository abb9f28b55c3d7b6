// The programming sequence step by step, on an ATmega8 behind the AvrISP adapter: each row runs one step
// alone and looks for its mark in the chip or in the buffer, so that a step which did nothing and still
// reported success fails here, not only the sequence as a whole. Every row ends with the port given back.
#include "kfixture.h"

#include <functional>

#include "avrserialchip.h"
#include "eeptypes.h"

namespace {

std::vector<std::uint8_t> Pattern(size_t n, int seed) {
    std::vector<std::uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8) * 13 + static_cast<size_t>(seed));
    return v;
}

struct StepRow {
    const char* name;
    long option;  // the program-option bit of the step
    std::function<void(sim::AvrSerialChip&, e2AppWinInfo&)> before;
    std::function<void(sim::AvrSerialChip&, e2AppWinInfo&)> check;
};

constexpr size_t kFlash = 8192, kEeprom = 512;

std::vector<std::uint8_t> Buffer(e2AppWinInfo& d, size_t at, size_t n) {
    return std::vector<std::uint8_t>(d.GetBufPtr() + at, d.GetBufPtr() + at + n);
}

void SetBuffer(e2AppWinInfo& d, size_t at, const std::vector<std::uint8_t>& v) {
    std::copy(v.begin(), v.end(), d.GetBufPtr() + at);
}

}  // namespace

TEST_F(KalmistoTest, ProgramSequenceEveryStepLeavesItsMark) {
    const std::string image = TempPath("sequence.bin");
    const std::vector<std::uint8_t> imageBytes = Pattern(kFlash + kEeprom, 7);
    WriteBytes(image, imageBytes);
    const StepRow rows[] = {
        {"reload the last file", 0x001, [&](auto&, auto&) { app.SetLastFile(image.c_str(), 7); },
         [&](auto&, auto& d) { EXPECT_EQ(Buffer(d, 0, kFlash + kEeprom), imageBytes); }},
        {"swap the bytes", 0x008, [](auto&, auto& d) { SetBuffer(d, 0, Pattern(kFlash, 8)); },
         [](auto&, auto& d) {
             const auto before = Pattern(kFlash, 8);
             const auto after = Buffer(d, 0, kFlash);
             EXPECT_EQ(after[0], before[1]);
             EXPECT_EQ(after[1], before[0]);
             EXPECT_EQ(after[kFlash - 1], before[kFlash - 2]);
         }},
        {"set the serial number", 0x010,
         [&](auto&, auto&) {
             app.SetSerialNumAddress(0x10, 1, false);
             app.SetSerialNumAutoInc(false);
             app.SetSerialNumVal(0x5A);
         },
         [](auto&, auto& d) { EXPECT_EQ(d.GetBufPtr()[0x10], 0x5A); }},
        {"read program memory", 0x002, [](auto& c, auto&) { c.flash = Pattern(kFlash, 1); },
         [](auto& c, auto& d) { EXPECT_EQ(Buffer(d, 0, kFlash), c.flash); }},
        {"read data memory", 0x004, [](auto& c, auto&) { c.eeprom = Pattern(kEeprom, 2); },
         [](auto& c, auto& d) { EXPECT_EQ(Buffer(d, kFlash, kEeprom), c.eeprom); }},
        {"read the calibration byte", 0x020, [](auto&, auto&) {},
         [](auto& c, auto& d) { EXPECT_EQ(d.GetBufPtr()[0], c.Part().calibration[0]); }},
        {"erase", 0x040, [](auto& c, auto&) { c.flash = Pattern(kFlash, 3); },
         [](auto& c, auto&) { EXPECT_EQ(c.flash, std::vector<std::uint8_t>(kFlash, 0xFF)); }},
        {"write and verify program memory", 0x080, [](auto&, auto& d) { SetBuffer(d, 0, Pattern(kFlash, 4)); },
         [](auto& c, auto&) { EXPECT_EQ(c.flash, Pattern(kFlash, 4)); }},
        {"write and verify data memory", 0x100, [](auto&, auto& d) { SetBuffer(d, kFlash, Pattern(kEeprom, 5)); },
         [](auto& c, auto&) { EXPECT_EQ(c.eeprom, Pattern(kEeprom, 5)); }},
        {"write the lock bits", 0x200, [](auto&, auto& d) { d.SetLockBits(0x03); },
         [](auto& c, auto&) { EXPECT_EQ(c.lock & 0x03, 0x00); }},
    };
    const long type = GetEEPTypeFromString("ATmega8");
    ASSERT_GT(type, 0);
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        sim::AvrSerialChip chip(*sim::FindAvrPart("ATmega8"));
        ASSERT_NE(chip.Part().calibration[0], 0xFF);  // the cleared buffer's value would hide a missed read
        rig.reset();  // first: a rig gives back the port back end it found when it goes
        rig = std::make_unique<SimRig>(sim::AdapterKind::AvrIsp, &chip);
        rig->clock.accessCostNs = 1000;
        Settings({"BogoMipsX1000=1000", "PortNumber=1", "InterfaceType=AvrISP-API", "SPIBusSpeed=NORMAL"});
        if (!win) Open();
        Doc().SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
        win->CmdClearBuf(7);
        row.before(chip, Doc());
        app.SetProgramOptions(row.option);
        shown.clear();
        EXPECT_EQ(win->CmdProgram(), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Programmierung erfolgreich"}));
        row.check(chip, Doc());
        EXPECT_EQ(chip.counters.Violations(), 0);
        EXPECT_EQ(rig->backend.ClaimsHeld(), 0);
        EXPECT_EQ(rig->backend.OpenFds(), 0);
        Doc().SetBufChanged(false);
        app.ClosePort();
        rig.reset();
    }
    rig = std::make_unique<SimRig>(sim::AdapterKind::EasyI2c);
}

// With no step chosen the sequence has done nothing, which is no success: each way to start it (the tool-bar
// button, the menu entry, the command itself) names the dialog that chooses the steps and reports a failure.
TEST_F(KalmistoTest, ProgramWithNoStepChosenIsNoSuccess) {
    Open();
    ASSERT_EQ(app.GetProgramOptions(), 0);  // fresh settings: every step off
    const std::vector<std::string> notice{"Keine Programmierschritte gewählt (Programm-Optionen)"};
    onShow = [&](vModalDialog& d) {
        if (vTest::Text(d, 364) == notice[0]) Screenshot("notice_no_program_step");
        onShow = nullptr;
    };
    shown.clear();
    EXPECT_LT(win->CmdProgram(), 0);
    EXPECT_EQ(Texts(), notice);
    shown.clear();
    ASSERT_TRUE(vTest::Press(*win, 336));
    EXPECT_EQ(Texts(), notice);
    shown.clear();
    ASSERT_TRUE(vTest::Menu(*win, 136));
    EXPECT_EQ(Texts(), notice);
    win->SetVerbose(0);
    shown.clear();
    EXPECT_LT(win->CmdProgram(), 0);
    EXPECT_TRUE(shown.empty());
    win->SetVerbose(2);
}
