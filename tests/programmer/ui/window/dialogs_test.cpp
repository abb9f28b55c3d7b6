// The small dialogs: the note, device information, program options, the about box with its help button and
// the kit's own about box, and the command-list functions.
#include "kfixture.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "e2menus.h"
#include "smalldlgs.h"

TEST_F(KalmistoTest, NoteDialogEditsChipIdAndComment) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    // Queue the answer before pressing the tool button: the press returns only once the modal
    // dialog has closed, so everything checked inside it has to be in this lambda.
    Then([](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, 366), "2416");
        d.SetString(366, "Platine 7");
        // Longer than a comment can be: of these 120 characters 85 must come back, which also fits
        // the 128-byte buffer used below.
        d.SetString(368, std::string(120, 'c').c_str());
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Press(*win, 332));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Editiere Device-Beschreibung"}));
    EXPECT_EQ(Texts()[0], "Editiere Device-Beschreibung");
    char buf[128];
    EXPECT_STREQ(Doc().GetStringID(buf), "Platine 7");
    EXPECT_EQ(std::string(Doc().GetComment(buf)), std::string(85, 'c'));
    // The status field showed the type name "2416" as long as no ID had been typed; the stored ID
    // now takes its place.
    EXPECT_EQ(StatusText(345), "Platine 7");
    Then(Press(M_Cancel));
    ASSERT_TRUE(vTest::Press(*win, 332));
    EXPECT_STREQ(Doc().GetStringID(buf), "Platine 7");
}

TEST_F(KalmistoTest, InformationAndProgramOptionDialogs) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 181));
    shown.clear();
    win->WindowCommand(113, 0, C_Menu);
    EXPECT_EQ(shown.back().title, "Device Information");
    // The information box is opened again under another menu choice, and its title must stay the
    // same.
    ASSERT_TRUE(vTest::Menu(*win, 206));
    win->WindowCommand(113, 0, C_Menu);
    EXPECT_EQ(shown.back().title, "Device Information");

    // Box 5002 stands for bit 0 and the ids count up with the bits, so 0x201 ticks 5002 (bit 0)
    // and 5011 (bit 9). Unticking 5002 takes away 0x001 and ticking 5008 adds bit 6, 0x040, which
    // leaves 0x240 after OK.
    app.SetProgramOptions(0x201);
    Then([](vModalDialog& d) {
        EXPECT_EQ(d.GetValue(5002), 1);
        EXPECT_EQ(d.GetValue(5011), 1);
        EXPECT_EQ(d.GetValue(5003), 0);
        vTest::Choose(d, 5002, 0);
        vTest::Choose(d, 5008, 1);
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Menu(*win, 137));
    EXPECT_EQ(shown.back().title, "Programm-Optionen");
    EXPECT_EQ(win->MenuPane()->Label(137), "Programm Optionen...");
    EXPECT_EQ(app.GetProgramOptions(), 0x240);
    // Cancel must leave the stored options as the OK before it set them.
    Then(Press(M_Cancel));
    ASSERT_TRUE(vTest::Menu(*win, 137));
    EXPECT_EQ(app.GetProgramOptions(), 0x240);
}

TEST_F(KalmistoTest, AboutBoxHelpRunsTheHelpCommandAfterItClosed) {
    const std::string stub = TempPath("about-browser.sh"), log = TempPath("about.log");
    // The stub stands in for the browser and logs its first argument. It writes to a .tmp name and
    // renames it, so the loop below sees either no log or a complete one. The unnamed stream is
    // closed at the end of this statement, before the script can be run.
    std::ofstream(stub) << "#!/bin/sh\necho \"$1\" > " << log << ".tmp; mv " << log << ".tmp " << log << "\n";
    chmod(stub.c_str(), 0755);
    Settings({"BogoMipsX1000=1000", "PortNumber=1", "HtmlBrowseApp=" + stub, "HelpPage=file:///hilfe.html"});
    Open();
    shown.clear();
    Then([](vModalDialog& d) {
        vTest::Press(d, 362);  // the kit's about box, answered OK by default
        vTest::Press(d, 361);
    });
    ASSERT_TRUE(vTest::Press(*win, 333));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Über Kalmisto", "Über V Library"}));
    std::string got;
    // The help command may still be running when the press returns, so poll for up to 300 x 10 ms,
    // about 3 seconds. While the log does not exist, getline leaves `got` empty and the loop goes
    // on.
    for (int i = 0; i < 300 && got.empty(); ++i) {
        std::ifstream in(log);
        std::getline(in, got);
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "file:///hilfe.html");
    // Called directly, AboutAction returns 1 when the box is answered with OK and 0 when it is
    // closed by code.
    AboutModalDialog about(win, "Über Kalmisto");
    Then(Press(M_OK));
    EXPECT_EQ(about.AboutAction(""), 1);
    Then(CloseByCode());
    EXPECT_EQ(about.AboutAction(""), 0);
}

TEST(CommandLists, FunctionsActOnTheFirstEntryWithTheId) {
    // Id 10 stands at index 0 and again at index 2, so a function that went past its first match
    // would change list[2] too.
    CommandObject list[] = {
        {C_CheckBox, 10, 0, "a", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
        {C_CheckBox, 11, 0, "b", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
        {C_CheckBox, 10, 0, "c", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
        {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
    };
    EXPECT_EQ(SetCommandObject(10, 5, list), 1);
    EXPECT_EQ(list[0].value, 5);
    EXPECT_EQ(list[2].value, 0);
    EXPECT_EQ(GetCommandObject(10, list), 5);
    // An id that is not in the list also reads as 0, so the result alone does not tell a missing
    // entry from one whose value is 0.
    EXPECT_EQ(GetCommandObject(99, list), 0);
    // The entry starts with sensitivity 1; passing 2 is accepted and stored as 0.
    EXPECT_EQ(SetCommandSensitive(11, 2, list), 1);
    EXPECT_EQ(list[1].sensitive, 0);
    // A count of 2 starting at id 10 hides the first two entries; a count of 0 finds nothing to do
    // and returns 0.
    EXPECT_EQ(SetCommandArrayHidden(10, 2, true, list), 1);
    EXPECT_EQ(list[0].attrs & CA_Hidden, static_cast<unsigned>(CA_Hidden));
    EXPECT_EQ(list[1].attrs & CA_Hidden, static_cast<unsigned>(CA_Hidden));
    EXPECT_EQ(SetCommandArrayHidden(10, 0, true, list), 0);
    EXPECT_EQ(SetCommandLabel(11, "neu", list), 1);
    EXPECT_STREQ(list[1].title, "neu");
    EXPECT_EQ(SetCBelow(10, 11, list), 0);
    EXPECT_EQ(SetCommandObject(99, 1, list), 0);
    // The prefix picks the base: 0x1F is 31, and the leading zero makes 017 octal, 1 * 8 + 7 = 15.
    // Text that is no number gives 0, the same as a real zero.
    EXPECT_EQ(ParseNumber("0x1F"), 31);
    EXPECT_EQ(ParseNumber("017"), 15);
    EXPECT_EQ(ParseNumber("z"), 0);
}

// The fill dialog fills only what its fields say whole: an entry longer than a field takes (8 characters),
// a value beyond a byte, an address that is no number or lies outside the buffer, or a start above the end is
// refused with "Falsche Parameter", nothing filled and the kept values unchanged.
TEST_F(KalmistoTest, FillDialogFillsOnlyWhatItsFieldsSayWhole) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 178));
    const long buffer = Doc().GetBufSize();
    // The rows below depend on this size: 0x40FFF is the last valid address and 0x41000 the first
    // one outside.
    ASSERT_EQ(buffer, 0x41000);
    const struct {
        const char *start, *end, *value;
        long from, to;  // filled range, or from > to for a refusal
        int byte;
    } rows[] = {
        {"0x10", "0x1F", "0x42", 0x10, 0x1F, 0x42},
        {"0x20", "0x20", "255", 0x20, 0x20, 0xFF},   // one byte, decimal value
        {"020", "021", "077", 0x10, 0x11, 0x3F},     // octal
        {"0x40FFF", "0x40FFF", "1", 0x40FFF, 0x40FFF, 1},  // the last byte of the buffer
        {"0x00000100", "0x1F0", "0x42", 1, 0, 0},     // ten characters: not cut to 0x000001
        {"0x100", "0x1F0", "0x1AB", 1, 0, 0},         // not cut to 0xAB
        {"-100", "0x10", "0x42", 1, 0, 0},
        {"0x10", "0x20", "-1", 1, 0, 0},
        {"abc", "0x10", "0x42", 1, 0, 0},
        {"0x10", "16x", "0x42", 1, 0, 0},
        {"", "0x10", "0x42", 1, 0, 0},
        {"0x10", "0x41000", "0x42", 1, 0, 0},         // beyond the buffer
        {"0x20", "0x10", "0x42", 1, 0, 0},            // start above the end
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " " + r.end + " " + r.value);
        win->CmdClearBuf(7);
        // Marker values that no accepted row has as its start or end, so a refusal that stored
        // anything would show up in the checks below.
        e2CmdWindow::fillStart = 5;
        e2CmdWindow::fillEnd = 6;
        e2CmdWindow::fillValue = 7;
        const std::vector<unsigned char> before(Doc().GetBufPtr(), Doc().GetBufPtr() + buffer);
        shown.clear();
        Then([&](vModalDialog& d) {
            d.SetString(1005, r.start);
            d.SetString(1006, r.end);
            d.SetString(1007, r.value);
            vTest::Press(d, M_OK);
        });
        ASSERT_TRUE(vTest::Menu(*win, 122));
        const bool refused = r.from > r.to;
        // The expected buffer is the old content with the row's range laid over it. A refused row
        // has from 1 and to 0, so the loop does not run and the whole buffer must be unchanged.
        // Comparing all of it also catches bytes written outside the range.
        std::vector<unsigned char> want = before;
        for (long a = r.from; a <= r.to; ++a) want[a] = static_cast<unsigned char>(r.byte);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), Doc().GetBufPtr()));
        EXPECT_EQ(Titles(), refused ? (std::vector<std::string>{"Fülle Puffer", "Notice"})
                                    : std::vector<std::string>{"Fülle Puffer"});
        if (refused) {
            EXPECT_EQ(shown.back().text, "Falsche Parameter");
            EXPECT_EQ(e2CmdWindow::fillStart, 5);
            EXPECT_EQ(e2CmdWindow::fillEnd, 6);
            EXPECT_EQ(e2CmdWindow::fillValue, 7);
        } else {
            EXPECT_EQ(e2CmdWindow::fillStart, r.from);
            EXPECT_EQ(e2CmdWindow::fillEnd, r.to);
        }
    }
}

// A size the serial number cannot be written with is refused at OK, and the dialog stays open for a better one.
TEST_F(KalmistoTest, SerialNumberDialogRefusesASizeItCannotPlace) {
    Open();
    app.SetSerialNumVal(5);
    // The size starts as 2, so the 3 read back at the end can only come from the dialog.
    app.SetSerialNumAddress(0x10, 2, false);
    shown.clear();
    Then([](vModalDialog& d) {
        // All five sizes go into the same open dialog. 9, 0, -1 and 2x are each refused; 3 is
        // accepted and closes it, so it has to come last.
        for (const char* size : {"9", "0", "-1", "2x", "3"}) {
            d.SetString(1011, size);
            vTest::Press(d, M_OK);
        }
    });
    EXPECT_EQ(win->SerialNumberOptions(), 0);
    const std::string refusal = "Seriennummer: Größe muss 1 bis 4 Bytes sein";
    // The first entry belongs to the dialog itself, the other four to the refused sizes in turn; 3
    // adds none.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", refusal, refusal, refusal, refusal}));
    long address = 0;
    int size = 0;
    bool inData = true;
    app.GetSerialNumAddress(address, size, inData);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(address, 0x10);
}
