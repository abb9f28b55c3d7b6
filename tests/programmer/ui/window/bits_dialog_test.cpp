// The lock bits dialog on AT89S chips behind the AvrISP cable (its inverter makes RST active high). Bits that
// were not read are not offered for writing, register by register: the AT89S51 has no fuses, so once its
// lock bits are read it offers writing them; the AT89S8252 gives none back, so it needs no read at all. The
// boxes are found by their names, and what the dialog writes is looked for in the chip.
#include "kfixture.h"

#include <memory>

#include "at89sserialchip.h"
#include "eeptypes.h"
#include "fusemdlg.h"
#include "interfconv.h"

namespace {

// The lock box carrying `name`, or 0.
int LockBox(vDialog& d, const std::string& name) {
    for (int id = 5011; id <= 5042; ++id)
        if (!vTest::IsHidden(d, id) && vTest::Text(d, id) == name) return id;
    return 0;
}

// Presses `id`; one that cannot be pressed is a failure, and the dialog is closed so that the test goes on.
bool PressOrClose(vModalDialog& d, int id) {
    if (id && vTest::Press(d, id)) return true;
    ADD_FAILURE() << "cannot press " << id;
    d.CloseDialog();
    return false;
}

std::vector<std::string> Ticked(vDialog& d) {
    std::vector<std::string> names;
    for (int id = 5011; id <= 5042; ++id)
        if (!vTest::IsHidden(d, id) && d.GetValue(id)) names.push_back(vTest::Text(d, id));
    return names;
}

}  // namespace

class BitsDialogTest : public KalmistoTest {
protected:
    // A lab PC whose AvrISP cable leads to `chip` (which outlives the rig; null: to no AT89S at all), the window
    // on it with `type`.
    void Wire(sim::At89sSerialChip* chip, const char* type) {
        app.ClosePort();
        rig.reset();  // first: a rig gives back the port back end it found when it goes
        rig = std::make_unique<SimRig>(sim::AdapterKind::AvrIsp, chip);
        rig->cable.inverters = sim::INV_CONTROL;
        rig->clock.AdvanceUs(1000000);  // the board has been on for a while
        rig->clock.accessCostNs = 1000;
        Settings({"BogoMipsX1000=1000", "PortNumber=1", std::string("InterfaceType=") + TypeToInterfName(AVRISP_API),
                  "ResetPolarity=TRUE", "SPIBusSpeed=TURBO"});
        Open();
        ASSERT_EQ(win->CmdSelectDevice(GetEEPTypeFromString(type)), 0);
    }
    void TearDown() override {
        NewRig();
        KalmistoTest::TearDown();
    }
};

// AT89S51 in lock mode 2 (LB1 programmed): the dialog reads the lock bits, shows "LB1" ticked and offers
// writing; "LB2" ticked as well and written takes the chip to mode 3.
TEST_F(BitsDialogTest, At89s51LockBitsReadThenWritten) {
    static sim::At89sSerialChip chip(*sim::FindAt89sPart("AT89S51"));
    chip.lockBits = 0x1;  // LB1 (the model keeps LB1..LB3 in bits 0..2)
    Wire(&chip, "AT89S51");
    ASSERT_FALSE(Doc().IsLockValid());
    shown.clear();
    Then([](vModalDialog& d) {
        Screenshot("bits_dialog_AT89S51_mode2");
        EXPECT_EQ(vTest::Text(d, 5000), " ");
        EXPECT_EQ(Ticked(d), std::vector<std::string>{"LB1 "});
        EXPECT_TRUE(vTest::IsSensitive(d, M_OK));
        EXPECT_TRUE(vTest::IsSensitive(d, fuseModalDialog::WriteId));
        EXPECT_TRUE(vTest::IsHidden(d, 5002));  // no fuses
        if (PressOrClose(d, LockBox(d, "LB2 "))) PressOrClose(d, fuseModalDialog::WriteId);
    });
    EXPECT_EQ(win->SpecialBits(0), 0);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Security und Konfigurationsbits"});  // no error on the way
    EXPECT_EQ(chip.lockBits, 0x3);  // mode 3: LB1 and LB2
    EXPECT_TRUE(chip.ReadLocked());
    EXPECT_EQ(chip.counters.Total(), 0);
    EXPECT_EQ(Doc().GetLockBits(), 0x0Cu);
}

// Without a chip nothing is read, so nothing is offered for writing.
TEST_F(BitsDialogTest, At89s51LockBitsNotReadOnlyRead) {
    Wire(nullptr, "AT89S51");
    shown.clear();
    Then(Press(M_Cancel));  // the failed read's retry question
    Then([](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, 5000), "Bits nicht gelesen");
        EXPECT_FALSE(vTest::IsSensitive(d, M_OK));
        EXPECT_FALSE(vTest::IsSensitive(d, fuseModalDialog::WriteId));
        vTest::Press(d, M_Cancel);
    });
    EXPECT_EQ(win->SpecialBits(0), 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Alarm", "Security und Konfigurationsbits"}));
}

// The AT89S8252 only takes its lock bits: the dialog offers writing them at once, with nothing read.
TEST_F(BitsDialogTest, At89s8252LockBitsWrittenWithoutARead) {
    static sim::At89sSerialChip chip(*sim::FindAt89sPart("AT89S8252"));
    Wire(&chip, "AT89S8252");
    ASSERT_EQ(chip.lockBits, 7);  // all three unprogrammed
    shown.clear();
    Then([](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, 5000), " ");
        EXPECT_TRUE(Ticked(d).empty());
        EXPECT_TRUE(vTest::IsSensitive(d, fuseModalDialog::WriteId));
        if (PressOrClose(d, LockBox(d, "LB1 "))) PressOrClose(d, fuseModalDialog::WriteId);
    });
    EXPECT_EQ(win->SpecialBits(0), 0);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Security und Konfigurationsbits"});
    EXPECT_TRUE(chip.WriteLocked());
    EXPECT_EQ(chip.lockBits, 3);  // LB1 programmed (0), LB2 and LB3 not
    EXPECT_EQ(chip.counters.Total(), 0);
}
