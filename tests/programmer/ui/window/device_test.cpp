// Device commands of the main window on the simulated lab PC: an EasyI2C adapter on LPT1, 24Cxx chips on
// the wire, dialogs answered by the test.
#include "kfixture.h"

#include "atmelsig.h"
#include "e2dlg.h"
#include "eeprom24.h"
#include "smalldlgs.h"
#include "vkit/vapp.h"

namespace {

// A 24C16 whose answers differ in one bit from what it holds.
class FlakyEeprom : public sim::Eeprom24 {
public:
    FlakyEeprom() : sim::Eeprom24(*sim::FindEeprom24("24C16")) {}

protected:
    std::uint8_t Transmit(sim::SimTime t) override {
        const std::uint8_t b = sim::Eeprom24::Transmit(t);
        return b ^ 0x01;
    }
};

std::vector<unsigned char> Pattern(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 13 + 5);
    return v;
}

}  // namespace

TEST_F(KalmistoTest, ReadsA24C16WithTheProgressBox) {
    sim::Eeprom24& chip = rig->AddChip("24C16");
    const auto data = Pattern(2048);
    std::copy(data.begin(), data.end(), chip.Memory().begin());
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    bool boxShown = false;
    int progress = -1;
    // Queued before the command, so it runs inside the read's event processing.
    theApp->Defer(this, [&] {
        theApp->Defer(this, [&] {
            boxShown = win->ProgressDialog()->IsDisplayed();
            Screenshot("progress_read");
        });
    });
    onShow = [&](vModalDialog&) { progress = win->ProgressDialog()->Progress(); };
    ASSERT_TRUE(vTest::Press(*win, 313));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(progress, 100);
    EXPECT_FALSE(win->ProgressDialog()->IsDisplayed());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lesen erfolgreich\nDevice-Größe: 2048 Byte"}));
    EXPECT_EQ(std::vector<unsigned char>(Doc().GetBufPtr(), Doc().GetBufPtr() + 2048), data);
    EXPECT_EQ(StatusText(345), "2416");
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - Kein Name");
    EXPECT_EQ(app.GetAppBusy(), 0);
    Screenshot("main_window_after_read");
}

TEST_F(KalmistoTest, WriteAndVerifyWhoseVerifyDiffersSaysSo) {
    FlakyEeprom& chip = rig->Add<FlakyEeprom>();
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    win->CmdClearBuf(7);
    Doc().FillBuffer(0, 0x3C, 2048);
    shown.clear();
    Then(Press(M_OK));  // yes, write
    EXPECT_EQ(win->CmdWrite(7, true), -44);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Sind Sie sicher, das Device beschreiben zu wollen?\nJeglicher Inhalt geht verloren",
                           "Schreiben fehlgeschlagen"}));
    EXPECT_EQ(chip.Memory()[0], 0x3C);
    EXPECT_EQ(chip.Memory()[2047], 0x3C);
}

TEST_F(KalmistoTest, CancelInTheProgressBoxStopsTheRead) {
    rig->AddChip("24C16");
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    theApp->Defer(this, [&] { vTest::Press(*win->ProgressDialog(), M_Cancel); });
    EXPECT_EQ(win->CmdRead(7), -26);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Abbruch durch Benutzer"}));
    EXPECT_FALSE(win->ProgressDialog()->IsDisplayed());
}

TEST_F(KalmistoTest, RetryDialogAnswersForEveryRetryCode) {
    Open();
    shown.clear();
    struct Case {
        int answerId;
        int expect;
    } answersFor[] = {{M_Cancel, 0}, {M_OK, 1}, {retryModalDialog::IgnoreId, 2}};
    for (int code : {-2, -13, -23, -24, -25})
        for (const Case& c : answersFor) {
            Then(Press(c.answerId));
            EXPECT_EQ(win->OnError(code, "fallback"), c.expect) << code;
            EXPECT_EQ(shown.back().title, "Alarm");
        }
    // The detection details show once and are gone for the next message.
    std::snprintf(AtmelType, sizeof AtmelType, ". Detected device is: ATmega8");
    Then(Press(M_Cancel));
    win->OnError(-23);
    EXPECT_EQ(shown.back().text, "Falsches Device, bitte den richtigen Typ wählen (-23). Detected device is: ATmega8");
    Then(Press(M_Cancel));
    win->OnError(-23);
    EXPECT_EQ(shown.back().text, "Falsches Device, bitte den richtigen Typ wählen (-23)");
    // Other codes are notices; "-7" shows the caller's text.
    EXPECT_EQ(win->OnError(-7, "Schreiben fehlgeschlagen"), 0);
    EXPECT_EQ(shown.back().title, "Notice");
    EXPECT_EQ(shown.back().text, "Schreiben fehlgeschlagen");
}

TEST_F(KalmistoTest, MissingChipRetriedIgnoredAndFoundOnTheThirdAttempt) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 189));  // 24256: a missing chip is "Fehlendes Device"
    shown.clear();
    std::vector<int> ignoreAtDialog;
    onShow = [&](vModalDialog&) { ignoreAtDialog.push_back(app.GetIgnoreFlag()); };
    Then(Press(retryModalDialog::IgnoreId));
    Then([&](vModalDialog& d) {
        rig->AddChip("24C256");
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(win->CmdRead(7), 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Alarm", "Alarm", "Notice"}));
    EXPECT_EQ(Texts()[0], "Fehlendes Device (-13)");
    // Clear during the first attempt, set during the one the ignore answer started, clear afterwards.
    EXPECT_EQ(ignoreAtDialog, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(app.GetIgnoreFlag(), 0);
}

TEST_F(KalmistoTest, MessageLevelDecidesQuestionsNoticesAndErrors) {
    rig->AddChip("24C16");
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    win->CmdClearBuf(7);
    shown.clear();
    win->SetVerbose(1);
    EXPECT_EQ(win->CmdWrite(7, false), 0);  // no question, no success notice
    EXPECT_TRUE(shown.empty());
    win->SetVerbose(0);
    NewRig();  // no chip any more
    EXPECT_NE(win->CmdErase(7), 0);
    EXPECT_TRUE(shown.empty());
    win->SetVerbose(2);
    Doc().SetBufChanged(false);
}

TEST_F(KalmistoTest, BusyFlagRefusesGuardedCommandsOnly) {
    sim::Eeprom24& chip = rig->AddChip("24C16");
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    app.SetAppBusy();
    const long before = Doc().GetEEPType();
    win->WindowCommand(313, 0, C_Menu);
    win->WindowCommand(178, 0, C_Menu);
    win->WindowCommand(122, 0, C_Menu);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Doc().GetEEPType(), before);
    EXPECT_EQ(chip.WriteCycles(), 0);
    // The tool bars follow busy and ready.
    EXPECT_FALSE(ToolSensitive(313));
    EXPECT_FALSE(ToolSensitive(341));
    EXPECT_TRUE(ToolSensitive(314));
    win->WindowCommand(120, 0, C_Menu);
    EXPECT_EQ(win->GetEditMode(), 1);
    win->WindowCommand(120, 0, C_Menu);
    EXPECT_EQ(win->GetEditMode(), 0);
    app.SetAppReady();
    EXPECT_TRUE(ToolSensitive(313));
    // Unknown ids reach the kit and change nothing.
    win->WindowCommand(184, 0, C_Menu);
    win->WindowCommand(163, 0, C_Menu);
    EXPECT_TRUE(shown.empty());
}

TEST_F(KalmistoTest, ProgramSequenceRunsItsStepsAndCountsANonAnsweringChipAsFailure) {
    sim::Eeprom24& chip = rig->AddChip("24C16");
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    win->CmdClearBuf(7);
    Doc().FillBuffer(0, 0x77, 2048);
    app.SetProgramOptions(0x080);  // write program memory (with verification)
    shown.clear();
    EXPECT_EQ(win->CmdProgram(), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Programmierung erfolgreich"}));
    EXPECT_EQ(chip.Memory()[100], 0x77);
    EXPECT_EQ(win->GetVerbose(), 2);

    // Without a chip the first step fails and the sequence says so.
    NewRig();  // no chip any more
    app.SetProgramOptions(0x002);
    shown.clear();
    const int r = win->CmdProgram();
    EXPECT_LT(r, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Programmierung fehlgeschlagen (" + std::to_string(r) + ")");
    EXPECT_EQ(win->GetVerbose(), 2);
}

TEST_F(KalmistoTest, SetupDialogTestsTheAdapterAndStoresTheChoice) {
    Open();
    shown.clear();
    // With the adapter on LPT1.
    Then([&](vModalDialog& d) {
        EXPECT_EQ(d.GetValue(1005), 1);
        EXPECT_EQ(d.GetValue(1016), 1);   // LPT1
        EXPECT_EQ(d.GetValue(1011), 1);   // COM3 offered for the other kind
        EXPECT_EQ(d.GetValue(1014), 4);   // EasyI2C API
        EXPECT_TRUE(vTest::IsSensitive(static_cast<vDialog&>(d), 1016));
        EXPECT_TRUE(vTest::IsSensitive(static_cast<vDialog&>(d), 1017));
        EXPECT_FALSE(vTest::IsSensitive(static_cast<vDialog&>(d), 1018));  // no LPT3 here
        EXPECT_FALSE(vTest::IsSensitive(static_cast<vDialog&>(d), 1009));
        vTest::Press(d, 1026);
        vTest::Choose(d, 1017, 1);
        vTest::Choose(d, 1023, 1);
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Press(*win, 338));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"I/O-Port-Setup", "Notice"}));
    EXPECT_EQ(shown[1].text, "Test Ok");
    EXPECT_EQ(app.GetPort(), 2);
    EXPECT_EQ(app.GetParPortNo(), 2);
    EXPECT_EQ(app.GetPolarityControl(), 0x01);

    // Without the adapter: the test fails.
    rig->lpt1.Connect(nullptr);
    shown.clear();
    Then([&](vModalDialog& d) {
        vTest::Choose(d, 1016, 1);
        vTest::Press(d, 1026);
        vTest::Press(d, M_Cancel);
    });
    ASSERT_TRUE(vTest::Press(*win, 338));
    EXPECT_EQ(shown.back().text, "Test Fehler");
    EXPECT_EQ(app.GetParPortNo(), 2);  // cancelled: nothing stored
}

TEST_F(KalmistoTest, WithoutAnyPortTheReadShowsThePortErrorAndOpensNothing) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    app.ClosePort();
    rig.reset();  // no simulated ports: the real back ends refuse every call (LAB_NO_REAL_PORTS)
    shown.clear();
    const int r = win->CmdRead(7);
    EXPECT_TRUE(r == -16 || r == -17 || r == -18) << r;
    ASSERT_EQ(shown.size(), 1u);
    const std::string expect = r == -16   ? "Kommunikationsport nicht verfügbar (-16)"
                               : r == -17 ? "I/O-Zugriff verweigert. Administrator-Rechte erforderlich (-17)"
                                          : "Programmer nicht gefunden (-18)";
    EXPECT_EQ(shown[0].text, expect);
    rig = std::make_unique<SimRig>(sim::AdapterKind::EasyI2c);
}
