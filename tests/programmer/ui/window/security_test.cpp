// The window's lock and fuse commands, bits dialog, serial number and scripts, on a simulated 24C02 behind
// the EasyI2C adapter. Modal dialogs are answered in-process through the kit's hook.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "e2app.h"
#include "e2cmdw.h"
#include "eeptypes.h"
#include "fusemdlg.h"
#include "guirig.h"
#include "vkit/vdialog.h"
#include "vkit/vfilesel.h"
#include "vkit/vpsdc.h"
#include "vkit/vtest.h"

namespace {

// Answers every modal dialog: notices are recorded and closed, questions get `yes`, the bits dialog and the
// file dialog go to the test's own functions.
class Answers {
public:
    Answers() : previous(current) {
        current = this;
        Install();
    }
    // Nested answers (a helper's own) give the dialogs back to the outer ones when they go.
    ~Answers() {
        current = previous;
        if (previous) previous->Install();
        else vTest::SetModalHook({});
    }
    std::vector<std::string> notices, questions, others;
    bool yes = true;
    std::function<void(fuseModalDialog&)> bits;
    std::function<void(vModalDialog&)> file;
    std::map<std::string, std::function<void(vModalDialog&)>> by;  // other dialogs, by title

private:
    void Install() {
        vTest::SetModalHook([this](vModalDialog& d) {
            const std::string title = d.Title();
            if (title == "Notice") {
                notices.push_back(vTest::Text(d, vNoticeDialog::TextId));
                vTest::Press(d, M_OK);
            } else if (title == "Yes or No") {
                questions.push_back(vTest::Text(d, vYNReplyDialog::TextId));
                vTest::Press(d, yes ? static_cast<int>(M_OK) : static_cast<int>(vYNReplyDialog::NoId));
            } else if (title == "Security und Konfigurationsbits" && bits) {
                bits(dynamic_cast<fuseModalDialog&>(d));
            } else if (title == "File Select" && file) {
                file(d);
            } else if (by.count(title)) {
                by[title](d);
            } else {
                others.push_back(title);
                if (!vTest::Press(d, M_Cancel) && !vTest::Press(d, M_OK)) d.CloseDialog();
            }
        });
    }
    Answers* previous;
    static Answers* current;
};
Answers* Answers::current = nullptr;

class CommandWindow : public ::testing::Test {
protected:
    void SetUp() override {
        static e2CmdWindow* window = nullptr;
        if (!window) {
            Answers aboutBox;  // the first window of an interactive start shows it
            window = dynamic_cast<e2CmdWindow*>(App()->NewWindow(nullptr, "", 0, 0, nullptr));
        }
        w = window;
        ASSERT_NE(w, nullptr);
        doc = w->GetDocument();
        w->SetVerbose(2);
        Select("2402");
        static sim::Eeprom24* the24C02 = &GuiRig::rig->sim.AddChip("24C02");
        chip = the24C02;
        char tmpl[] = "/tmp/kalmistowinXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    void Select(const char* name) {
        const long t = GetEEPTypeFromString(name);
        ASSERT_GT(t, 0) << name;
        Answers quiet;
        w->SetVerbose(1);
        w->CmdSelectDevice(t);
        w->SetVerbose(2);
    }
    std::string Script(const std::string& text) {
        const std::string p = dir + "/s.e2s";
        std::ofstream(p) << text;
        return p;
    }

    e2CmdWindow* w = nullptr;
    e2AppWinInfo* doc = nullptr;
    sim::Eeprom24* chip = nullptr;
    std::string dir;
};

// ---- scripts ----

TEST_F(CommandWindow, ScriptRealPassProgramsTheSimulatedChip) {
    std::string image;
    for (int i = 0; i < 256; ++i) image += static_cast<char>(i ^ 0x5A);
    std::ofstream(dir + "/img.bin", std::ios::binary) << image;
    App()->SetSerialNumVal(0x123456);
    App()->SetSerialNumAutoInc(true);
    App()->ScriptPath() = Script("SELECTDEVICE 2402\n"
                                 "LOAD-ALL " + dir + "/img.bin\n"
                                 "SERIALNUMBER 0x123456 0x10 3 PROG BIGENDIAN YES\n"
                                 "FILLBUFFER 0xAA 0x20 0x2F\n"
                                 "WRITE-ALL\n"
                                 "VERIFY-ALL\n");
    Answers a;
    ASSERT_EQ(w->CmdRunScript(true), 0);
    EXPECT_TRUE(a.notices.empty());
    ASSERT_EQ(w->CmdRunScript(false), 0);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Programmierung erfolgreich"});
    EXPECT_TRUE(a.questions.empty());  // a run asks nothing
    EXPECT_EQ(w->GetVerbose(), 2);
    const std::vector<std::uint8_t>& mem = chip->Memory();
    for (int i = 0; i < 256; ++i) {
        std::uint8_t want = static_cast<std::uint8_t>(i ^ 0x5A);
        if (i >= 0x10 && i <= 0x12) want = static_cast<std::uint8_t>(0x12 + 0x22 * (i - 0x10));
        if (i >= 0x20 && i <= 0x2F) want = 0xAA;
        ASSERT_EQ(mem[i], want) << "chip byte " << i;
    }
    EXPECT_EQ(static_cast<uint32_t>(App()->GetSerialNumVal()), 0x123457u);

    // READ-ALL brings back what the chip holds now.
    chip->Memory()[0x40] = 0x77;
    App()->ScriptPath() = Script("READ-ALL\nBYTESWAP\n");
    ASSERT_EQ(w->CmdRunScript(false), 0);
    EXPECT_EQ(doc->GetBufPtr()[0x41], 0x77);  // swapped into the odd byte
}

TEST_F(CommandWindow, ScriptFailureStopsWithTheCommandsCode) {
    // A serial number that no longer fits the chip stops the script before the write.
    App()->ScriptPath() = Script("CLEARBUFFER\nSERIALNUMBER 5 0xFF 2\nWRITE-ALL\n");
    const std::uint8_t before = chip->Memory()[0];
    Answers a;
    EXPECT_EQ(w->CmdRunScript(false), -2);
    ASSERT_EQ(a.notices.size(), 2u);
    EXPECT_EQ(a.notices[0], "Seriennummer: Adresse außerhalb des Device");
    EXPECT_EQ(a.notices[1], "Programmierung fehlgeschlagen (-2)");
    EXPECT_EQ(chip->Memory()[0], before);
}

// A load that stores no data byte ends the run before the write: the chip keeps what it held.
TEST_F(CommandWindow, ScriptStopsWhenALoadStoredNothing) {
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"empty.hex", ""},
        {"end.hex", ":00000001FF\n"},
        {"header.s19", "S00600004844521B\nS9030000FC\n"},
    };
    for (int i = 0; i < 256; ++i) chip->Memory()[i] = static_cast<std::uint8_t>(i * 3 + 1);
    const std::vector<std::uint8_t> before = chip->Memory();
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::ofstream(dir + "/" + f.name) << f.text;
        App()->ScriptPath() = Script("CLEARBUFFER\nLOAD-ALL " + dir + "/" + f.name + "\nWRITE-ALL\n");
        Answers a;
        ASSERT_EQ(w->CmdRunScript(true), 0);
        const int r = w->CmdRunScript(false);
        EXPECT_EQ(r, -42);
        EXPECT_EQ(a.notices, (std::vector<std::string>{"Unable to load the file",
                                                       "Programmierung fehlgeschlagen (" + std::to_string(r) + ")"}));
        EXPECT_EQ(chip->Memory(), before);
    }
}

TEST_F(CommandWindow, OpenScriptPutsTheWholeOldPathBackAfterAFailedTestPass) {
    const std::string old = "/" + std::string(600, 'p') + "/old.e2s";
    App()->ScriptPath() = old;
    const std::string bad = Script("RESET\nnonsense\n");
    Answers a;
    a.file = [&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, bad.c_str());
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(w->OpenScript(nullptr), -50);
    EXPECT_EQ(App()->ScriptPath(), old);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Script-Fehler in Zeile  2: Falsches Kommando 'nonsense'"});
    const std::string good = Script("RESET\n");
    a.file = [&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, good.c_str());
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(w->OpenScript(nullptr), 0);
    EXPECT_EQ(App()->ScriptPath(), good);
}

TEST_F(CommandWindow, PauseAnsweredBothWays) {
    App()->ScriptPath() = Script("PAUSE \"Chip 2\\neinsetzen\"\nCLEARBUFFER\n");
    Answers a;
    EXPECT_EQ(w->CmdRunScript(false), 0);
    EXPECT_EQ(a.questions, std::vector<std::string>{"Chip 2\n einsetzen"});
    EXPECT_EQ(a.notices, std::vector<std::string>{"Programmierung erfolgreich"});
    a.yes = false;
    a.notices.clear();
    EXPECT_EQ(w->CmdRunScript(false), -26);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Abbruch durch Benutzer"});
    EXPECT_EQ(w->GetVerbose(), 2);
}

// ---- buffer utilities ----

TEST_F(CommandWindow, DoubleSizeAndByteSwap) {
    Answers a;
    w->CmdClearBuf(7);
    doc->GetBufPtr()[0] = 0x11;
    doc->GetBufPtr()[1] = 0x22;
    EXPECT_EQ(w->CmdByteSwap(), 0);
    EXPECT_EQ(doc->GetBufPtr()[0], 0x22);
    EXPECT_EQ(doc->GetBufPtr()[1], 0x11);
    EXPECT_EQ(w->CmdDoubleSize(), 0);  // 2402 -> 2404, the bank repeated
    EXPECT_EQ(doc->GetEEPType(), GetEEPTypeFromString("2404"));
    EXPECT_EQ(doc->GetBufPtr()[0x100], 0x22);
    EXPECT_TRUE(a.notices.empty());
    Select("24512");  // the largest of its family
    w->CmdClearBuf(7);
    const long type = doc->GetEEPType();
    EXPECT_EQ(w->CmdDoubleSize(), 0);
    EXPECT_EQ(doc->GetEEPType(), type);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Aktion nicht unterstützt"});
}

// ---- printing ----

TEST_F(CommandWindow, PrintCommand) {
    Answers a;
    std::string target;
    a.by["Drucken"] = [&](vModalDialog& d) {
        if (target.empty()) {
            vTest::Press(d, M_Cancel);
            return;
        }
        d.SetString(vPSPrinter::FileNameId, target.c_str());
        vTest::Press(d, M_OK);
    };
    w->CmdClearBuf(7);
    target = dir + "/k.ps";
    EXPECT_EQ(w->CmdPrint(), 0);
    EXPECT_EQ(std::ifstream(target).good(), true);
    EXPECT_TRUE(a.notices.empty());
    target = dir + "/missing/k.ps";
    EXPECT_EQ(w->CmdPrint(), 0);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Druckausgabe kann nicht geöffnet werden"});
    target.clear();  // cancelled: nothing, no notice
    EXPECT_EQ(w->CmdPrint(), 0);
    EXPECT_EQ(a.notices.size(), 1u);
}

// ---- serial number ----

TEST_F(CommandWindow, SerialNumberPlacesAndCounts) {
    const struct {
        unsigned value;
        long address;
        int size;
        bool inData;
        bool little;
        bool autoInc;
        std::vector<std::uint8_t> want;
        unsigned next;
    } cases[] = {
        {0x00123456u, 0x10, 3, false, false, true, {0x12, 0x34, 0x56}, 0x00123457u},
        {0x00123456u, 0x10, 3, false, true, true, {0x56, 0x34, 0x12}, 0x00123457u},
        {0xCAFEBABEu, 0xFC, 4, false, false, false, {0xCA, 0xFE, 0xBA, 0xBE}, 0xCAFEBABEu},
        {0x80000000u, 0x00, 1, true, false, true, {0x00}, 0x80000001u},
    };
    for (const auto& c : cases) {
        Answers a;
        w->CmdClearBuf(7);
        App()->SetSerialNumVal(static_cast<int>(c.value));
        App()->SetSerialNumAddress(static_cast<unsigned long>(c.address), c.size, c.inData);
        App()->SetSerialNumFormat(c.little ? FMT_LITTLE_ENDIAN : FMT_BIG_ENDIAN);
        App()->SetSerialNumAutoInc(c.autoInc);
        const bool changed = doc->IsBufChanged();
        ASSERT_EQ(w->CmdSetSerialNumber(), 0);
        const long at = c.address + (c.inData ? doc->GetSplitted() : 0);
        for (int i = 0; i < c.size; ++i) EXPECT_EQ(doc->GetBufPtr()[at + i], c.want[i]) << c.value << " byte " << i;
        EXPECT_EQ(static_cast<unsigned>(App()->GetSerialNumVal()), c.next);
        EXPECT_EQ(doc->IsBufChanged(), changed);
        EXPECT_TRUE(a.notices.empty());
    }
}

TEST_F(CommandWindow, SerialNumberRefusals) {
    Answers a;
    w->CmdClearBuf(7);
    App()->SetSerialNumAutoInc(true);
    App()->SetSerialNumFormat(FMT_BIG_ENDIAN);
    // The last number there is: written nowhere, and said so, instead of every later chip getting the same.
    App()->SetSerialNumVal(static_cast<int>(0xFFFFFFFFu));
    App()->SetSerialNumAddress(0, 4, false);
    EXPECT_LT(w->CmdSetSerialNumber(), 0);
    EXPECT_EQ(doc->GetBufPtr()[0], 0xFF);
    EXPECT_EQ(static_cast<unsigned>(App()->GetSerialNumVal()), 0xFFFFFFFFu);
    // A size outside 1..4 and a place beyond the 256 bytes of the 24C02 (the buffer is larger).
    App()->SetSerialNumVal(7);
    App()->SetSerialNumAddress(0, 5, false);
    EXPECT_LT(w->CmdSetSerialNumber(), 0);
    App()->SetSerialNumAddress(0xFE, 4, false);
    ASSERT_GT(doc->GetBufSize(), 0x102);
    EXPECT_LT(w->CmdSetSerialNumber(), 0);
    EXPECT_EQ(doc->GetBufPtr()[0xFE], 0xFF);
    EXPECT_EQ(App()->GetSerialNumVal(), 7);
    EXPECT_EQ(a.notices, (std::vector<std::string>{"Seriennummer kann nicht weitergezählt werden",
                                                  "Seriennummer: Größe muss 1 bis 4 Bytes sein",
                                                  "Seriennummer: Adresse außerhalb des Device"}));
}

// A serial number is given only under the settings file's lock and with its successor stored: without the
// lock (its file a dangling link), or with a settings file that cannot be written (here unreadable, a
// folder in its place, which holds for root too), the command, the settings dialog's OK and a script fail
// with a notice, and the image and the counter stay as they were.
TEST_F(CommandWindow, SerialNumberNeedsTheLockAndAStoredCounter) {
    w->CmdClearBuf(7);
    App()->SetSerialNumVal(0x41);
    App()->SetSerialNumAddress(0, 2, false);
    App()->SetSerialNumAutoInc(true);
    App()->SetSerialNumFormat(FMT_BIG_ENDIAN);
    const std::string ini = App()->GetProfilePath();
    Answers a;

    std::remove((ini + ".lock").c_str());
    ASSERT_EQ(symlink("/nonexistent/lock", (ini + ".lock").c_str()), 0);
    EXPECT_LT(w->CmdSetSerialNumber(), 0);
    std::remove((ini + ".lock").c_str());
    ASSERT_EQ(a.notices.size(), 1u);
    EXPECT_EQ(a.notices[0], "Seriennummer nicht vergeben: die Einstellungen lassen sich nicht sperren");

    ASSERT_EQ(std::rename(ini.c_str(), (ini + ".aside").c_str()), 0);
    ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
    EXPECT_LT(w->CmdSetSerialNumber(), 0);
    a.by["Seriennummer-Konfiguration"] = [](vModalDialog& d) { vTest::Press(d, M_OK); };
    EXPECT_LT(w->SerialNumberOptions(), 0);
    App()->ScriptPath() = Script("SERIALNUMBER 0x50\n");
    EXPECT_LT(w->CmdRunScript(false), 0);
    rmdir(ini.c_str());
    ASSERT_EQ(std::rename((ini + ".aside").c_str(), ini.c_str()), 0);
    EXPECT_EQ(App()->GetSerialNumVal(), 0x41);  // the file in its place again is read, the counter unchanged

    EXPECT_EQ(doc->GetBufPtr()[0], 0xFF);
    EXPECT_EQ(doc->GetBufPtr()[1], 0xFF);
    ASSERT_EQ(a.notices.size(), 5u);
    // The first failure also says what the settings file did, once.
    const std::string first = "Seriennummer nicht vergeben: die nächste lässt sich nicht speichern\n"
                              "Einstellungen \"" + ini + "\" nicht lesbar (ist ein Ordner)";
    EXPECT_EQ(a.notices[1].rfind(first, 0), 0u) << a.notices[1];
    EXPECT_EQ(a.notices[2], "Seriennummer-Einstellungen nicht gespeichert");
    EXPECT_EQ(a.notices[3], "Seriennummer-Einstellungen nicht gespeichert");
    EXPECT_EQ(a.notices[4], "Programmierung fehlgeschlagen (-2)");
}

// A 24C02 has no calibration byte: the read's error is shown as its text and the field keeps what it held.
TEST_F(CommandWindow, CalibrationReadErrorLeavesTheValueAlone) {
    Answers a;
    std::string afterRead;
    a.by["Kalibrierungsbyte für Oszillator"] = [&](vModalDialog& d) {
        d.SetString(1014, "77");
        vTest::Press(d, 5001);
        char buf[16];
        d.GetTextIn(1014, buf, sizeof buf);
        afterRead = buf;
        vTest::Press(d, M_Cancel);
    };
    w->OscCalibOption();
    EXPECT_EQ(afterRead, "77");
    ASSERT_EQ(a.notices.size(), 1u);
    EXPECT_EQ(a.notices[0].find("0x"), std::string::npos) << a.notices[0];
}

TEST_F(CommandWindow, SerialNumberDialogRefusesZero) {
    App()->SetSerialNumVal(41);
    App()->SetSerialNumAddress(0x20, 2, false);
    App()->SetSerialNumFormat(FMT_BIG_ENDIAN);
    Answers a;
    int tries = 0;
    a.by["Seriennummer-Konfiguration"] = [&](vModalDialog& d) {
        char buf[16];
        d.GetTextIn(1008, buf, sizeof buf);
        EXPECT_STREQ(buf, "0x0020");
        d.GetTextIn(1014, buf, sizeof buf);
        EXPECT_STREQ(buf, "41");
        EXPECT_EQ(d.GetValue(1017), 1);
        for (const char* text : {"0", "12abc", "42"}) {
            ++tries;
            d.SetString(1014, text);
            vTest::Choose(d, 1016, 1);
            vTest::Press(d, M_OK);
        }
    };
    EXPECT_EQ(w->SerialNumberOptions(), 0);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(a.notices.size(), 2u);  // 0 and 12abc refused, the dialog stayed open
    EXPECT_EQ(App()->GetSerialNumVal(), 42);
    EXPECT_EQ(App()->GetSerialNumFormat(), FMT_LITTLE_ENDIAN);
    long address = 0;
    int size = 0;
    bool inData = true;
    App()->GetSerialNumAddress(address, size, inData);
    EXPECT_EQ(address, 0x20);
    EXPECT_EQ(size, 2);
    EXPECT_FALSE(inData);
}

// ---- lock and fuse bits ----

TEST_F(CommandWindow, SecurityOnAnEepromWithoutBitsCountsAsDone) {
    doc->SetLockBits(0);
    doc->SetFuseBits(0);
    Answers a;
    EXPECT_EQ(w->CmdWriteSecurity(), 0);
    EXPECT_EQ(w->CmdReadSecurity(false), 0);
    EXPECT_TRUE(a.notices.empty());
}

// Bits asked to be written where the transfer is not offered (no AVR bus in this build: -9): the write is
// no success, and says so.
TEST_F(CommandWindow, SecurityBitsAskedWhereNotOfferedFail) {
    Select("ATmega8");
    Answers a;
    doc->SetFuseBits(0);
    doc->SetLockBits(0x01);
    EXPECT_EQ(w->CmdWriteLock(), -9);
    ASSERT_EQ(a.notices.size(), 1u);
    EXPECT_EQ(a.notices[0], "Aktion nicht unterstützt (-9)");
    // The pair stops at the fuses asked for; the lock is not tried after them.
    doc->SetFuseBits(0x02);
    EXPECT_EQ(w->CmdWriteSecurity(), -9);
    EXPECT_EQ(a.notices.size(), 2u);
    // At level 0 nothing is shown, and the failure is still returned.
    w->SetVerbose(0);
    EXPECT_EQ(w->CmdWriteSpecial(), -9);
    w->SetVerbose(2);
    EXPECT_EQ(a.notices.size(), 2u);
    doc->SetLockBits(0);
    doc->SetFuseBits(0);
}

// No AVR bus in this build: every transfer gives -9, which counts as done, so the pair runs to its end; the
// AT90S4433 waits 100 ms between its lock and its fuses, the ATmega8 has no such pause.
TEST_F(CommandWindow, SecurityWriteOrderAndPause) {
    doc->SetLockBits(0);
    doc->SetFuseBits(0);
    Answers a;
    sim::SimClock& clock = GuiRig::rig->sim.clock;
    Select("AT90S4433");
    long long t0 = clock.NowUsec();
    EXPECT_EQ(w->CmdWriteSecurity(), 0);
    EXPECT_GE(clock.NowUsec() - t0, 100000);
    Select("ATmega8");
    t0 = clock.NowUsec();
    EXPECT_EQ(w->CmdWriteSecurity(), 0);
    EXPECT_LT(clock.NowUsec() - t0, 100000);
    EXPECT_TRUE(a.notices.empty());
}

TEST_F(CommandWindow, BitsNotReadOpenReadOnly) {
    // The AVR bus is not in this build's bus table: reading the bits gives nothing, so nothing may be written.
    Select("AT90S1200");
    ASSERT_FALSE(doc->IsFuseValid());
    Answers a;
    int shown = 0;
    a.bits = [&](fuseModalDialog& d) {
        ++shown;
        EXPECT_EQ(vTest::Text(d, 5000), "Bits nicht gelesen");
        EXPECT_FALSE(vTest::IsSensitive(d, M_OK));
        EXPECT_FALSE(vTest::IsSensitive(d, fuseModalDialog::WriteId));
        EXPECT_TRUE(vTest::IsSensitive(d, fuseModalDialog::ReadId));
        vTest::Press(d, M_Cancel);
    };
    EXPECT_EQ(w->SpecialBits(0), 0);
    EXPECT_EQ(shown, 1);
}

TEST_F(CommandWindow, BitsDialogRowsFollowTheCatalogue) {
    Answers a;
    unsigned lock = 0, fuse = 1;
    a.bits = [&](fuseModalDialog& d) {
        // AT90S1200: only lock row 3, boxes 5 and 6 ("Lock2 ", "Lock1 ").
        EXPECT_FALSE(vTest::IsHidden(d, 5001));
        EXPECT_TRUE(vTest::IsHidden(d, 5002));
        for (int r = 0; r < 8; ++r) EXPECT_EQ(vTest::IsHidden(d, 5003 + r), r != 3) << r;
        EXPECT_EQ(vTest::Text(d, 5040), "Lock2 ");
        EXPECT_EQ(vTest::Text(d, 5041), "Lock1 ");
        EXPECT_EQ(vTest::Text(d, 5035), " 7");
        for (int k = 0; k < 8; ++k) EXPECT_EQ(vTest::IsSensitive(d, 5035 + k), k == 5 || k == 6) << k;
        EXPECT_TRUE(vTest::IsSensitive(d, M_OK));
        EXPECT_FALSE(vTest::IsSensitive(d, 5086));
        EXPECT_EQ(vTest::Text(d, fuseModalDialog::WriteId), " Schreiben ");
        vTest::Press(d, 5040);  // check Lock2: lock bit 2
        vTest::Press(d, M_OK);
    };
    {
        fuseModalDialog dlg(w, "Security und Konfigurationsbits");
        EXPECT_EQ(dlg.fuseAction(" ", GetEEPTypeFromString("AT90S1200"), lock, fuse, 0), 1);
    }
    EXPECT_EQ(lock, 0x4u);
    EXPECT_EQ(fuse, 1u);  // fuse word 1: box 5074, hidden, kept

    // ATmega8 next: lock row 3 and fuse rows 6 and 7; fuse word 1 checks only box 5074.
    a.bits = [&](fuseModalDialog& d) {
        EXPECT_FALSE(vTest::IsHidden(d, 5002));
        EXPECT_FALSE(vTest::IsHidden(d, 5009));
        EXPECT_TRUE(vTest::IsHidden(d, 5007));
        for (int id = 5043; id <= 5074; ++id) EXPECT_EQ(d.GetValue(id) != 0, id == 5074) << id;
        EXPECT_EQ(vTest::Text(d, 5067), "BODLEVEL ");
        vTest::Press(d, fuseModalDialog::ReadId);
    };
    {
        fuseModalDialog dlg(w, "Security und Konfigurationsbits");
        EXPECT_EQ(dlg.fuseAction(" ", GetEEPTypeFromString("ATmega8"), lock, fuse, 1), 3);  // read works read-only
    }
    EXPECT_EQ(fuse, 1u);

    // A type without a record: every box insensitive with its default label.
    a.bits = [&](fuseModalDialog& d) {
        for (int id = 5011; id <= 5074; ++id) EXPECT_FALSE(vTest::IsSensitive(d, id)) << id;
        EXPECT_EQ(vTest::Text(d, 5067), " 7");
        vTest::Press(d, M_Cancel);
    };
    unsigned l2 = 0xAB, f2 = 0xCD;
    {
        fuseModalDialog dlg(w, "Security und Konfigurationsbits");
        EXPECT_EQ(dlg.fuseAction(" ", GetEEPTypeFromString("2402"), l2, f2, 0), 0);
    }
    EXPECT_EQ(l2, 0xABu);
    EXPECT_EQ(f2, 0xCDu);
}

TEST_F(CommandWindow, BlockDialogOfTheHighEnduranceEeprom) {
    Answers a;
    a.bits = [&](fuseModalDialog& d) {
        char buf[16];
        d.GetTextIn(5082, buf, sizeof buf);
        EXPECT_STREQ(buf, "3");
        d.GetTextIn(5083, buf, sizeof buf);
        EXPECT_STREQ(buf, "5");
        d.GetTextIn(5084, buf, sizeof buf);
        EXPECT_STREQ(buf, "2");
        d.SetString(5082, "0x11");
        vTest::Press(d, M_OK);
    };
    unsigned lock = 0x35, fuse = 0x02;
    fuseModalDialog dlg(w, "Security und Konfigurationsbits");
    EXPECT_EQ(dlg.fuseAction(" ", 0x20020, lock, fuse, 0), 1);
    EXPECT_EQ(lock, 0x15u);
    EXPECT_EQ(fuse, 0x02u);
}

}  // namespace
