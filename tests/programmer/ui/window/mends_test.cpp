// Where the window is safer than the behaviour it was built from, each case on a small image.
#include "kfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "avrserialchip.h"
#include "e2cnv.h"
#include "controls.h"
#include "e2dlg.h"
#include "eeptypes.h"
#include "interfconv.h"
#include "smalldlgs.h"
#include "systemtext.h"
#include "vkit/vapp.h"
#include "vkit/vfilesel.h"

namespace {
std::vector<unsigned char> Bytes(size_t n, unsigned char seed) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(seed + i);
    return v;
}
}  // namespace

// "Save first?" answered yes and the save cancelled: nothing is loaded or read over the buffer.
TEST_F(KalmistoTest, CancelledSaveBeforeOpenOrReadKeepsTheBuffer) {
    rig->AddChip("24C16");
    const std::string other = TempPath("other.bin");
    WriteBytes(other, Bytes(128, 0x40));
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));  // 2401-A, 128 bytes
    win->CmdClearBuf(7);
    Doc().GetBufPtr()[3] = 0x99;
    Doc().SetBufChanged(true);
    shown.clear();
    Then(Press(M_OK));      // yes, save first
    Then(Press(M_Cancel));  // the save dialog
    EXPECT_EQ(win->CmdOpen(7, other.c_str(), 0, -1), 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Yes or No", "File Select"}));
    EXPECT_EQ(Doc().GetBufPtr()[3], 0x99);
    EXPECT_TRUE(Doc().IsBufChanged());
    ASSERT_TRUE(vTest::Menu(*win, 181));
    Doc().GetBufPtr()[3] = 0x99;
    Doc().SetBufChanged(true);
    Then(Press(M_OK));
    Then(Press(M_Cancel));
    EXPECT_EQ(win->CmdRead(7), 0);
    EXPECT_EQ(Doc().GetBufPtr()[3], 0x99);
}

// A failed open puts the whole document back and records nothing as the last file.
TEST_F(KalmistoTest, FailedOpenRestoresTheDocumentAndTheRecentList) {
    const std::string good = TempPath("good.bin"), bad = TempPath("empty.e2p");
    WriteBytes(good, Bytes(128, 1));
    WriteBytes(bad, {});  // no data: the load gives 0 after clearing the buffer
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    ASSERT_EQ(win->CmdOpen(7, good.c_str(), 0, -1), 0);
    Doc().GetBufPtr()[5] = 0xEE;
    Doc().RecalcCRC();
    const unsigned short crc = Doc().GetCRC();
    const long type = Doc().GetEEPType();
    shown.clear();
    EXPECT_LE(win->CmdOpen(7, bad.c_str(), 0, 1), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to load the file"}));
    EXPECT_EQ(Doc().GetBufPtr()[5], 0xEE);
    EXPECT_EQ(Doc().GetBufPtr()[6], 7);
    EXPECT_EQ(Doc().GetCRC(), crc);
    EXPECT_EQ(Doc().GetEEPType(), type);
    EXPECT_STREQ(Doc().GetFileName(), good.c_str());
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + good);
    int t;
    EXPECT_EQ(app.GetLastFile(t), good);
    EXPECT_EQ(app.GetPrevFile(t), "");
    // A missing file is not recorded either.
    EXPECT_EQ(win->CmdOpen(7, TempPath("none.bin").c_str(), 0, -1), -3);
    EXPECT_EQ(app.GetLastFile(t), good);
}

// A binary image that begins like an Intel HEX line opens under its ".bin" name; under another name it is
// refused, and the notice names the format the file was taken for.
TEST_F(KalmistoTest, BinaryImageThatLooksLikeHexOpensUnderItsBinaryName) {
    const std::string text = ":10000000" + std::string(32, '0') + "00\n";  // a wrong checksum
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    const std::string bin = TempPath("bild.BIN"), hex = TempPath("bild.hex");
    WriteBytes(bin, bytes);
    WriteBytes(hex, bytes);
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    shown.clear();
    EXPECT_EQ(win->CmdOpen(7, bin.c_str(), 0, -1), 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Doc().GetBufPtr()[0], ':');
    EXPECT_EQ(Doc().GetBufPtr()[43], '\n');
    EXPECT_LT(win->CmdOpen(7, hex.c_str(), 0, -1), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Datei sieht aus wie Intel-HEX, ist aber fehlerhaft (-5)"}));
    EXPECT_STREQ(Doc().GetFileName(), bin.c_str());
}

// A path longer than any fixed buffer opens and saves under its whole name.
TEST_F(KalmistoTest, LongPathsAreKeptWhole) {
    std::string dir = TempDir();
    while (dir.size() < 300) {
        dir += "/verzeichnis_mit_langem_namen";
        mkdir(dir.c_str(), 0755);
    }
    const std::string file = dir + "/bild.bin";
    WriteBytes(file, Bytes(128, 9));
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    ASSERT_EQ(win->CmdOpen(7, file.c_str(), 0, -1), 0);
    EXPECT_STREQ(Doc().GetFileName(), file.c_str());
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + file.substr(file.size() - 215));
    int t;
    EXPECT_EQ(app.GetLastFile(t), file);
    Then(ChooseFile(dir + "/kopie", 0));
    EXPECT_EQ(win->CmdSaveAs(7, 0), 0);
    EXPECT_EQ(ReadBytes(dir + "/kopie.e2p").empty(), false);
    EXPECT_STREQ(Doc().GetFileName(), (dir + "/kopie.e2p").c_str());
}

// The browser starts without a shell; the page address is one argument, whatever it holds.
TEST_F(KalmistoTest, HelpStartsTheBrowserWithThePageAsOneArgument) {
    const std::string stub = TempPath("browser.sh"), log = TempPath("browser.log"), canary = TempPath("canary");
    std::ofstream(stub) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << log << ".tmp\nmv "
                        << log << ".tmp " << log << "\n";
    chmod(stub.c_str(), 0755);
    const std::string page = "file:///x/y\"; touch " + canary + "; echo $(touch " + canary + ")\"";
    Settings({"BogoMipsX1000=1000", "PortNumber=1", "HtmlBrowseApp=\"" + stub + "\" --new-window", "HelpPage=" + page});
    Open();
    EXPECT_EQ(win->CmdHelp(), 0);
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "[--new-window]\n[" + page + "]\n");
    EXPECT_NE(access(canary.c_str(), F_OK), 0);
}

// Texts with file names are bounded; a long name gets the short failure text.
TEST_F(KalmistoTest, SaveFailureTextsStayWithinTheirBounds) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    win->CmdClearBuf(7);
    const std::string missingDir = TempPath(std::string(230, 'd'));
    Then(ChooseFile(missingDir + "/x.e2p"));
    EXPECT_LT(win->CmdSaveAs(7, 0), 0);
    EXPECT_EQ(shown.back().text, "Datei sichern fehlgeschlagen");
    EXPECT_EQ(Doc().GetFileName(), nullptr);
    Then(ChooseFile("/nonexistent-dir/x.e2p"));
    const int r = win->CmdSaveAs(7, 0);
    EXPECT_EQ(shown.back().text, "Datei sichern fehlgeschlagen /nonexistent-dir/x.e2p (" + std::to_string(r) + ")\n");
}

// While an operation runs, the view pages but takes no edits.
TEST_F(KalmistoTest, NoEditsWhileBusyButPagingWorks) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 190));
    win->CmdClearBuf(7);
    win->WindowCommand(120, 0, C_Menu);
    shown.clear();
    app.SetAppBusy();
    vTest::Key(*win, 0x0D, 0);
    win->TextPane()->TextMouseDown(0, 10, 1);
    vTest::Key(*win, 0xFF56, 0);
    app.SetAppReady();
    EXPECT_TRUE(shown.empty());
    EXPECT_GT(win->GetFirstLine(), 0);
    EXPECT_FALSE(Doc().IsBufChanged());
}

// A retry dialog closed any other way than by its buttons means stop.
TEST_F(KalmistoTest, RetryDialogClosedOtherwiseMeansStop) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 189));
    shown.clear();
    Then(CloseByCode());
    EXPECT_EQ(win->OnError(-13), 0);
    Then(Press(M_Cancel));  // window manager close counts as cancel
    EXPECT_EQ(win->OnError(-25), 0);
    // And a read with no chip stops after one attempt.
    Then(CloseByCode());
    EXPECT_EQ(win->CmdRead(7), -13);
    EXPECT_EQ(app.GetIgnoreFlag(), 0);
    EXPECT_EQ(retryModalDialog::AnswerFor(0), 0);
    EXPECT_EQ(retryModalDialog::AnswerFor(361), 0);
}

// An unset port shows and stores the default; JDM-API is refused with a message.
TEST_F(KalmistoTest, SetupWithAnUnsetPortAndTheRefusedJdmKind) {
    Settings({"BogoMipsX1000=1000", "PortNumber=-1", "InterfaceType=EasyI2C-API"});
    Open();
    shown.clear();
    Then([&](vModalDialog& d) {
        EXPECT_EQ(d.GetValue(1017), 1);  // LPT2, the parallel default
        EXPECT_EQ(d.GetValue(1016), 0);
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Press(*win, 338));
    EXPECT_EQ(app.GetParPortNo(), 2);
    EXPECT_EQ(app.GetPort(), 2);
    Then([&](vModalDialog& d) {
        vTest::Choose(d, 1004, 1);
        vTest::Choose(d, 1007, 2);
        vTest::Press(d, M_Cancel);
    });
    ASSERT_TRUE(vTest::Press(*win, 338));
    EXPECT_EQ(shown.back().text, "JDM-API wird nicht unterstützt");
}

// Closing the window while a read runs takes effect when the read has returned.
TEST_F(KalmistoTest, CloseDuringAReadWaitsForIt) {
    sim::Eeprom24& chip = rig->AddChip("24C16");
    chip.Memory()[7] = 0x42;
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    const int before = theApp->WindowCount();
    bool aliveAfterClose = false;
    e2CmdWindow* w = win;
    theApp->Defer(this, [&] {
        vTest::Menu(*w, 32102);
        aliveAfterClose = theApp->WindowCount() == before;
    });
    onShow = [&](vModalDialog&) { EXPECT_EQ(w->GetDocument()->GetBufPtr()[7], 0x42); };
    ASSERT_TRUE(vTest::Press(*w, 313));
    EXPECT_TRUE(aliveAfterClose);
    theApp->Settle();
    EXPECT_EQ(theApp->WindowCount(), before - 1);
    win = nullptr;
}

// The "Programm" sequence with its reload step: a last file that stores no data byte stops the sequence
// before the erase and the write, and the ATmega8 keeps its program.
TEST_F(KalmistoTest, ProgramSequenceStopsWhenTheReloadStoredNothing) {
    static sim::AvrSerialChip avr(*sim::FindAvrPart("ATmega8"));  // outlives every rig that leads to it
    for (size_t i = 0; i < avr.flash.size(); ++i) avr.flash[i] = static_cast<std::uint8_t>(i * 5 + 3);
    const std::vector<std::uint8_t> before = avr.flash;
    app.ClosePort();
    rig.reset();
    rig = std::make_unique<SimRig>(sim::AdapterKind::AvrIsp, &avr);
    rig->clock.accessCostNs = 1000;
    Settings({"BogoMipsX1000=1000", "PortNumber=1", std::string("InterfaceType=") + TypeToInterfName(AVRISP_API),
              "SPIBusSpeed=NORMAL"});
    Open();
    ASSERT_EQ(win->CmdSelectDevice(GetEEPTypeFromString("ATmega8")), 0);
    const struct {
        const char* name;
        const char* text;
    } files[] = {{"empty.hex", ""}, {"end.hex", ":00000001FF\n"}, {"header.s19", "S00600004844521B\nS9030000FC\n"}};
    app.SetProgramOptions(0x001 | 0x040 | 0x080);  // reload, erase, write the program memory
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = TempPath(f.name);
        std::ofstream(path) << f.text;
        app.SetLastFile(path.c_str(), 7);
        shown.clear();
        const int r = win->CmdProgram();
        EXPECT_EQ(r, -42);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to load the file",
                                                     "Programmierung fehlgeschlagen (" + std::to_string(r) + ")"}));
        EXPECT_EQ(avr.flash, before);
    }
    // The same sequence with a file that holds data does program the chip: the rig itself is sound.
    const std::string good = TempPath("good.hex");
    std::ofstream(good) << ":0400000001020304F2\n:00000001FF\n";
    app.SetLastFile(good.c_str(), 7);
    shown.clear();
    EXPECT_EQ(win->CmdProgram(), 0) << (shown.empty() ? "" : shown.front().text);
    EXPECT_EQ(avr.flash[0], 1);
    EXPECT_EQ(avr.flash[3], 4);
    NewRig();
}

// Help names the browser command and the setting that chooses it when it cannot start; the default stays.
TEST_F(KalmistoTest, HelpThatCannotStartTheBrowserSaysSo) {
    Settings({"BogoMipsX1000=1000", "PortNumber=1"});
    EXPECT_EQ(app.GetHtmlBrowseApp(), "konqueror");
    Settings({"BogoMipsX1000=1000", "PortNumber=1", "HtmlBrowseApp=/no/such/browser --new-window"});
    Open();
    shown.clear();
    EXPECT_EQ(win->CmdHelp(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Der Browser \"/no/such/browser --new-window\" lässt sich nicht starten.\n"
                             "Bitte die Einstellung \"HtmlBrowseApp\" prüfen.");
    Settings({"BogoMipsX1000=1000", "PortNumber=1", "HtmlBrowseApp="});
    shown.clear();
    EXPECT_EQ(win->CmdHelp(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("\"HtmlBrowseApp\""), std::string::npos);
}

// A counter never set opens the dialog with a number its OK accepts.
TEST_F(KalmistoTest, SerialNumberDialogOpensWithAnAcceptableValue) {
    Settings({"BogoMipsX1000=1000", "PortNumber=1"});
    Open();
    ASSERT_EQ(app.GetSerialNumVal(), 0);
    shown.clear();
    Then([](vModalDialog& d) {
        char buf[16];
        d.GetTextIn(1014, buf, sizeof buf);
        EXPECT_STREQ(buf, "1");
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(win->SerialNumberOptions(), 0);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Seriennummer-Konfiguration"});  // no refusal
    EXPECT_EQ(app.GetSerialNumVal(), 1);
}

// Every save that names the document shows the name in the title: a name given to the save, the script's
// SAVE-ALL, and the menu's save under the current name.
TEST_F(KalmistoTest, TitleFollowsEverySaveThatNamesTheDocument) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    win->CmdClearBuf(7);
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - Kein Name");
    const std::string first = TempPath("first.e2p"), second = TempPath("second.bin");
    EXPECT_EQ(win->CmdSave(7, first.c_str(), 0), 0);
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + first);
    std::ofstream(TempPath("save.e2s")) << "SAVE-ALL " << second << " bin\n";
    app.ScriptPath() = TempPath("save.e2s");
    EXPECT_EQ(win->CmdRunScript(false), 0);
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + second);
    shown.clear();
    ASSERT_TRUE(vTest::Menu(*win, 32103));
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + second);
    EXPECT_TRUE(shown.empty());
}

// A file named for a new window loads as an opened one does: one that is missing, broken or holds no data byte
// (end or header records only) is refused with a notice naming it, and the window stays "Kein Name" over an
// untouched buffer, with the recent-file list as it was.
TEST_F(KalmistoTest, FileNamedAtStartLoadsLikeAnOpenedOne) {
    const std::string before = TempPath("vorher.bin");
    WriteBytes(before, std::vector<unsigned char>(16, 0x42));
    struct Case {
        const char* file;
        const char* content;  // null: no such file
        std::string notice;
    };
    const Case cases[] = {
        {"fehlt.hex", nullptr, "Datei nicht gefunden"},
        {"kaputt.hex", ":0400000001020304FF\n", "Datei sieht aus wie Intel-HEX, ist aber fehlerhaft (-5)"},
        {"nur-ende.hex", ":00000001FF\n", "Unable to load the file"},
        {"nur-kopf.s19", "S00600004844521B\nS9030000FC\n", "Unable to load the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = TempPath(c.file);
        if (c.content) std::ofstream(path) << c.content;
        Settings({"BogoMipsX1000=1000", "PortNumber=1", "InterfaceType=EasyI2C-API", "DeviceType=2416",
                  "LastFile=" + before + "?ALL"});
        shown.clear();
        Open(path.c_str());
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, c.notice + ": " + path);
        EXPECT_EQ(std::string(win->Title()), "Kalmisto - Kein Name");
        EXPECT_EQ(Doc().GetFileName(), nullptr);
        int t;
        EXPECT_EQ(app.GetLastFile(t), before);
        EXPECT_FALSE(Doc().IsBufChanged());
        const unsigned char* buf = Doc().GetBufPtr();
        EXPECT_EQ(std::count(buf, buf + Doc().GetBufSize(), 0xFF), Doc().GetBufSize());
        theApp->CloseWindow(win);
        theApp->Settle();
        win = nullptr;
    }
}

// "Speichere Device Datei unter..." onto a name that is taken (once its extension is added) asks first; "Nein"
// and a closed question go back to the file dialog and leave the old file byte for byte. A script's SAVE-ALL
// with a name, and a save under the document's own name, never ask.
TEST_F(KalmistoTest, SaveUnderATakenNameAsksFirst) {
    const std::vector<unsigned char> old = Bytes(300, 0x30);
    const std::string taken = TempPath("alt.hex"), fresh = TempPath("neu.hex");
    const std::string question = "Die Datei \"" + taken + "\" existiert bereits. \xDC" "berschreiben?";
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));  // 2401-A, 128 bytes
    win->CmdClearBuf(7);
    Doc().FillBuffer(0, 0x77, 128);
    struct Case {
        const char* name;
        std::vector<Answer> answers;  // after the first file dialog and the question
        std::string writtenTo;        // empty: nothing written
    };
    const Case cases[] = {
        {"Ja", {Press(M_OK)}, taken},
        {"Nein, then Abbruch", {Press(vYNReplyDialog::NoId), Press(M_Cancel)}, ""},
        {"closed, then Abbruch", {[](vModalDialog& d) { vTest::SendWmClose(d.ShellWidget()); }, Press(M_Cancel)}, ""},
        {"Nein, then another name", {Press(vYNReplyDialog::NoId), ChooseFile(TempPath("neu"), 1)}, fresh},
    };
    onShow = [](vModalDialog& d) {
        static bool shot = false;
        if (!shot && std::string(d.Title()) == "Yes or No") {
            shot = true;
            Screenshot("overwrite_question");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(taken, old);
        std::remove(fresh.c_str());
        Doc().SetFileName(nullptr);
        shown.clear();
        Then(ChooseFile(TempPath("alt"), 1));  // "*.hex": the extension makes it the taken name
        for (const Answer& a : c.answers) Then(a);
        EXPECT_EQ(win->CmdSaveAs(7, 0), 0);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[1].title, "Yes or No");
        EXPECT_EQ(shown[1].text, question);
        if (c.answers.size() > 1) {
            EXPECT_EQ(shown[2].title, "File Select") << "back to the file dialog";
        }
        EXPECT_EQ(ReadBytes(taken) == old, c.writtenTo != taken);
        EXPECT_EQ(access(fresh.c_str(), F_OK) == 0, c.writtenTo == fresh);
        const char* name = Doc().GetFileName();
        EXPECT_EQ(name ? name : "", c.writtenTo);
        if (!c.writtenTo.empty()) {
            const std::vector<unsigned char> hex = ReadBytes(c.writtenTo);
            EXPECT_EQ(std::string(hex.begin(), hex.begin() + std::min<size_t>(hex.size(), 11)), ":1000000077");
        }
    }
    onShow = nullptr;
    // No question on these roads.
    WriteBytes(taken, old);
    std::ofstream(TempPath("save.e2s")) << "SAVE-ALL " << taken << " intel-hex\n";
    app.ScriptPath() = TempPath("save.e2s");
    shown.clear();
    EXPECT_EQ(win->CmdRunScript(false), 0);
    EXPECT_NE(ReadBytes(taken), old);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Notice"}) << shown.front().text;  // the script's closing notice
    WriteBytes(taken, old);
    shown.clear();
    Doc().SetBufChanged(true);
    ASSERT_TRUE(vTest::Menu(*win, 32103));  // "Speichere Device Datei" under its own name
    EXPECT_NE(ReadBytes(taken), old);
    EXPECT_TRUE(shown.empty()) << shown.front().text;
}

// What is there but is no regular file is refused with a notice naming it, and never opened: a FIFO would
// hold the program in its open until a writer comes, /dev/zero never end. So on every road to a load: a name
// given to the open (a script's LOAD-ALL), the open dialog, the recent-file item, and the file named for a
// new window. The document stays as it was.
TEST_F(KalmistoTest, WhatIsNoRegularFileIsNamedAndNeverOpened) {
    const std::string good = TempPath("gut.bin"), fifo = TempPath("pipe.hex"), folder = TempPath("ordner.bin");
    WriteBytes(good, Bytes(128, 1));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 176));
    ASSERT_EQ(win->CmdOpen(7, good.c_str(), 0, -1), 0);
    const struct {
        std::string path, text;
        bool inDialog;  // a folder chosen in the dialog is opened as a folder there
    } cases[] = {
        {fifo, "Keine reguläre Datei (FIFO): " + fifo, true},
        {"/dev/zero", "Keine reguläre Datei (Gerät): /dev/zero", true},
        {folder, "Keine reguläre Datei (Ordner): " + folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        shown.clear();
        EXPECT_EQ(win->CmdOpen(7, c.path.c_str(), 0, -1), -3);
        if (c.inDialog) {
            Then(ChooseFile(c.path));
            EXPECT_EQ(win->CmdOpen(7, nullptr, 0, -1), -3);
            EXPECT_EQ(Titles(), (std::vector<std::string>{"Notice", "File Select", "Notice"}));
        }
        EXPECT_EQ(Texts().front(), c.text);
        EXPECT_EQ(Texts().back(), c.text);
        EXPECT_STREQ(Doc().GetFileName(), good.c_str());
        EXPECT_EQ(Doc().GetBufPtr()[5], 6);
    }
    // A recent file that became a FIFO.
    app.SetLastFile(fifo.c_str(), 7);
    shown.clear();
    EXPECT_EQ(win->CmdLastFile1(), -3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{cases[0].text}));
    // Named for a new window: the notice, and the window opens empty.
    for (const auto& c : cases) {
        shown.clear();
        Open(c.path.c_str());
        ASSERT_FALSE(shown.empty()) << c.path;
        EXPECT_EQ(shown.back().text, c.text);
        EXPECT_EQ(std::string(win->Title()), "Kalmisto - Kein Name");
    }
}

// The bits dialog and the lock and fuse transfers run with the application busy: another command is refused.
TEST_F(KalmistoTest, LockAndFuseTransfersHoldTheBusyFlag) {
    rig->AddChip("24C16").Memory()[0] = 0x42;
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    win->CmdClearBuf(7);
    Doc().GetBufPtr()[0] = 0x11;
    shown.clear();
    bool busy = false;
    Then([&](vModalDialog& d) {
        busy = app.GetAppBusy() != 0;
        win->WindowCommand(313, 0, C_Menu);  // "Read All" while the dialog is open: refused
        vTest::Press(d, M_Cancel);
    });
    ASSERT_TRUE(vTest::Press(*win, 322));
    EXPECT_EQ(Titles(), std::vector<std::string>{"Security und Konfigurationsbits"});
    EXPECT_TRUE(busy);
    EXPECT_EQ(Doc().GetBufPtr()[0], 0x11);
    EXPECT_EQ(app.GetAppBusy(), 0);
    EXPECT_TRUE(ToolSensitive(313));
    // The transfers sent by id alone are bracketed the same way.
    for (int id : {126, 127, 129}) {
        shown.clear();
        win->WindowCommand(id, 0, C_Menu);
        EXPECT_EQ(app.GetAppBusy(), 0) << id;
        EXPECT_TRUE(ToolSensitive(313)) << id;
    }
}

// "Script laden" names the chosen script in the run-script item as every other name is shown: converted from
// the system's character set, never as its raw bytes (a UTF-8 "ü" read as Latin-1 shows as two letters).
TEST_F(KalmistoTest, RunScriptItemShowsAScriptJustLoadedConverted) {
    const std::string name = "Pr\xC3\xBC" "fung.e2s";
    const std::string script = TempPath(name);
    std::ofstream(script) << "CLEARBUFFER\n";
    Open();
    shown.clear();
    Then([&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, TempDir().c_str());  // into the folder
        vTest::Press(d, M_OK);
        const std::vector<std::string> items = d.Controls()->Items(vFileSelect::ListId);
        const auto it = std::find(items.begin(), items.end(), ShownText(name));
        if (it == items.end()) {
            ADD_FAILURE() << "the script is not listed";
            vTest::Press(d, M_Cancel);
            return;
        }
        vTest::Choose(d, vFileSelect::ListId, static_cast<int>(it - items.begin()));
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Menu(*win, 160));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"File Select", "Notice"}));
    EXPECT_EQ(app.GetLastScript(), script);
    const std::string label = win->MenuPane()->Label(162);
    EXPECT_EQ(label, "Ausführen " + ShownText(script));
    EXPECT_EQ(label.find("\xC3"), std::string::npos) << label;
}

// A settings file that becomes unreadable while the window is open (a folder in its place, which holds for
// root too) is named once, after the menu command that met it; the next command that changes a setting says
// nothing more, and nothing replaces the folder. (At the start, the window says it when it opens.)
TEST_F(KalmistoTest, AnUnreadableSettingsFileIsToldOnceAfterTheCommand) {
    const std::string ini = std::getenv("KALMISTO_INI");
    Open();
    shown.clear();
    ASSERT_EQ(std::rename(ini.c_str(), (ini + ".aside").c_str()), 0);
    ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
    ASSERT_TRUE(vTest::Menu(*win, 176));  // 2401-A
    ASSERT_TRUE(vTest::Menu(*win, 181));
    struct stat st;
    EXPECT_TRUE(stat(ini.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    rmdir(ini.c_str());
    ASSERT_EQ(std::rename((ini + ".aside").c_str(), ini.c_str()), 0);
    EXPECT_EQ(app.GetParPortNo(), 1);  // the file in its place again is read
    EXPECT_EQ(Texts(), std::vector<std::string>{"Einstellungen \"" + ini +
                                                "\" nicht lesbar (ist ein Ordner):\nStandardwerte für diesen Lauf, "
                                                "Änderungen werden nicht gespeichert"});
}
