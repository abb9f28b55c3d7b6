// The display-free half of the programmer's window: result texts, the command table, hex-view arithmetic,
// the names and texts of the file commands, and the script tokenizer that the help command shares.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <cerrno>

#include "dispatchtable.h"
#include "filenames.h"
#include "forked.h"
#include "hexgeom.h"
#include "resulttext.h"
#include "scripttok.h"
#include "settingstext.h"

// Codes with a text of their own ignore the message passed in, which is why several rows give "x"
// and expect it to vanish. For a code without one, such as -7, the message is shown, and with a
// null message the code is appended to a general text. The retry flag is expected for -2, -13,
// -23, -24 and -25 only.
TEST(ResultText, EveryCodeHasItsTextAndDialogKind) {
    struct Case {
        int code;
        const char* msg;
        const char* text;
        bool retry;
    } cases[] = {
        {0, "x", "Device antwortet nicht", false},
        {-2, "x", "Falsche Parameter", true},
        {-9, nullptr, "Aktion nicht unterstützt (-9)", false},
        {-11, nullptr, "Bus-Leitung besetzt oder Hardware-Fehler (-11)", false},
        {-12, nullptr, "Fehlende Bestätigung vom Device (-12)", false},
        {-13, "x", "Fehlendes Device (-13)", true},
        {-14, nullptr, "Hardware-Fehler, richtig angeschlossen? (-14)", false},
        {-15, nullptr, "Hardware-Fehler, richtig angeschlossen? (-15)", false},
        {-16, nullptr, "Kommunikationsport nicht verfügbar (-16)", false},
        {-17, nullptr, "I/O-Zugriff verweigert. Administrator-Rechte erforderlich (-17)", false},
        {-18, nullptr, "Programmer nicht gefunden (-18)", false},
        {-19, nullptr, "Zeitüberschreitung der Bus-Leitung (-19)", false},
        {-20, nullptr, "I2CBus Stop Fehler (falsches Timing?) (-20)", false},
        {-21, nullptr, "Fehler beim schreiben (-21)", false},
        {-22, nullptr, "Fehler beim Leertest (-22)", false},
        {-23, nullptr, "Falsches Device, bitte den richtigen Typ wählen (-23)", true},
        {-24, nullptr, "Falsches oder fehlendes Device (-24)", true},
        {-25, nullptr, "Kein Zugriff, Device defekt oder gesperrt (-25)", true},
        {-26, "x", "Abbruch durch Benutzer", false},
        {-7, "Schreiben fehlgeschlagen", "Schreiben fehlgeschlagen", false},
        {-7, nullptr, "unbekannter Fehler-7", false},
        {-50, nullptr, "unbekannter Fehler-50", false},
    };
    for (const Case& c : cases) {
        const ResultMessage m = ResultText(c.code, c.msg, "", "");
        EXPECT_EQ(m.text, c.text) << c.code;
        EXPECT_EQ(m.retry, c.retry) << c.code;
    }
}

// The third argument is appended for -23 and the fourth for -24, with no separator added, so the
// caller's text brings its own ". " or blank. Code -13 takes neither.
TEST(ResultText, DetectionDetailsFollowOnlyTheirCodesAndTextsStayBounded) {
    EXPECT_EQ(ResultText(-23, nullptr, ". Detected device is: ATmega8", "sig").text,
              "Falsches Device, bitte den richtigen Typ wählen (-23). Detected device is: ATmega8");
    EXPECT_EQ(ResultText(-24, nullptr, "det", " 1E 93 07").text, "Falsches oder fehlendes Device (-24) 1E 93 07");
    EXPECT_EQ(ResultText(-13, nullptr, "det", "sig").text, "Fehlendes Device (-13)");
    // The code has no text of its own, so the 400-character message is used and cut to 255 bytes.
    EXPECT_EQ(ResultText(-99, std::string(400, 'a').c_str(), "", "").text.size(), 255u);
}

// The first argument is the format the file was taken for, the second the error code. A format
// outside 0, 1, 2 and 4 gives the general text, and the code is then left out.
TEST(ResultText, LoadFailureNamesTheFormatTheFileWasTakenFor) {
    EXPECT_EQ(LoadFailureText(1, -5), "Datei sieht aus wie Intel-HEX, ist aber fehlerhaft (-5)");
    EXPECT_EQ(LoadFailureText(2, -30), "Datei sieht aus wie Motorola-S-Record, ist aber fehlerhaft (-30)");
    EXPECT_EQ(LoadFailureText(0, -6), "Datei sieht aus wie E2P, ist aber fehlerhaft (-6)");
    EXPECT_EQ(LoadFailureText(4, -30), "Datei sieht aus wie CSM, ist aber fehlerhaft (-30)");
    for (int none : {-1, 3, 5})
        EXPECT_EQ(LoadFailureText(none, -3), "Unable to load the file") << none;
}

// In these cases a bracketed command is also guarded, while dialogs such as Open and SaveAs are
// guarded only. Closing, leaving and the progress commands are neither.
TEST(Dispatch, GuardAndBracketFollowTheTable) {
    struct Case {
        int id;
        bool guarded, bracketed;
        Act act;
        int arg;
    } cases[] = {
        {313, true, true, Act::Read, 7},     {149, true, true, Act::Read, 1},    {314, true, true, Act::Read, 2},
        {111, true, true, Act::Write, 7},    {317, true, true, Act::Write, 2},   {112, true, true, Act::Verify, 7},
        {329, true, true, Act::Erase, 7},    {336, true, true, Act::Program, 0}, {107, true, true, Act::Calibration, 0},
        {113, true, true, Act::GetInfo, 0},  {160, true, true, Act::LoadScript, 0}, {162, true, true, Act::RunScript, 0},
        {115, true, true, Act::Reset, 0},    {141, true, true, Act::ReadCalibration, 0},
        // The lock and fuse transfers and the bits dialog that starts them keep the port to themselves.
        {130, true, true, Act::SpecialBits, 0}, {322, true, true, Act::SpecialBits, 0},
        {126, true, true, Act::ReadSecurity, 0}, {127, true, true, Act::WriteSecurity, 0},
        {129, true, true, Act::WriteSpecial, 0},
        {32102, false, false, Act::Close, 0}, {32108, false, false, Act::Exit, 0},
        {101, false, false, Act::CloseProgress, 0}, {102, false, false, Act::BusyItems, 0},
        {120, false, false, Act::ToggleEdit, 0},
        {398, false, false, Act::Progress, 0}, {32101, true, false, Act::Open, 7}, {324, true, false, Act::Open, 2},
        {328, true, false, Act::SaveAs, 1},  {338, true, false, Act::Setup, 0}, {333, true, false, Act::About, 0},
        {175, true, false, Act::SelectDevice, 0}, {307, true, false, Act::SelectDevice, 0},
        {32111, true, false, Act::UnderConstruction, 0},
    };
    for (const Case& c : cases) {
        const DispatchRow* r = FindDispatch(c.id);
        // An ASSERT, because the checks below dereference the row.
        ASSERT_NE(r, nullptr) << c.id;
        EXPECT_EQ(r->guarded, c.guarded) << c.id;
        EXPECT_EQ(r->bracketed, c.bracketed) << c.id;
        EXPECT_EQ(r->act, c.act) << c.id;
        EXPECT_EQ(r->arg, c.arg) << c.id;
    }
    // Top menus, family holders, the gap at 184 and separators go to the kit.
    for (int id : {32000, 32001, 108, 109, 157, 124, 105, 116, 163, 170, 174, 184, 32090}) EXPECT_EQ(FindDispatch(id), nullptr) << id;
}

// Hex digits start at column 10 and take three columns per byte: two digits and a gap. Bytes 8 to
// 15 start two columns later, so byte 8 is at 10 + 24 + 2 = 36. The text part runs from column 63
// to 78, one column per byte. Columns between these areas give -1.
TEST(HexGeometry, ColumnsMapToBytesAndBack) {
    struct Case {
        int col;
        long index;
    } cases[] = {{9, -1}, {10, 0}, {11, 0}, {12, -1}, {13, 1}, {31, 7}, {32, 7}, {33, -1}, {35, -1},
                 {36, 8}, {37, 8}, {38, -1}, {57, 15}, {58, 15}, {59, -1}, {62, -1}, {63, 0}, {78, 15}, {79, -1}};
    for (const Case& c : cases) EXPECT_EQ(hexgeom::CoordToIndex(0, 0, c.col), c.index) << c.col;
    EXPECT_EQ(hexgeom::CoordToIndex(5, 2, 36), (5 + 2) * 16 + 8);
    int row, col;
    hexgeom::IndexToCoord(0, 30, 8, row, col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 36);
    hexgeom::IndexToCoord(10, 21, 16 * 12 + 3, row, col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 19);
    hexgeom::IndexToCoord(10, 21, 16 * 30, row, col);  // below the visible rows
    EXPECT_EQ(row, -1);
    EXPECT_EQ(col, -1);
    hexgeom::IndexToCoord(0, 21, -1, row, col);
    EXPECT_EQ(row, -1);
}

TEST(HexGeometry, ScrollingASmallAndA64KDevice) {
    // 128 bytes in 30 rows: all 8 lines shown, no scroll bar, paging does nothing.
    const hexgeom::View small = hexgeom::Layout(0, 8, 29);
    EXPECT_FALSE(small.scrollBar);
    EXPECT_EQ(hexgeom::NextPage(0, 8, 30), 0);
    EXPECT_EQ(hexgeom::LastPage(0, 8, 30), 0);
    EXPECT_EQ(hexgeom::NextLine(0, 8, 30), 0);
    // 64 KB (4096 lines) in 21 rows: 20 visible, End shows 4076..4095, Page Down from 4070 goes to 4076.
    EXPECT_EQ(hexgeom::LastPage(0, 4096, 21), 4076);
    // A full page would lead to 4090. The result is held at 4076, the last first line that still
    // fills the view, and the next check shows that paging stays there.
    EXPECT_EQ(hexgeom::NextPage(4070, 4096, 21), 4076);
    EXPECT_EQ(hexgeom::NextPage(4076, 4096, 21), 4076);
    EXPECT_EQ(hexgeom::NextPage(0, 4096, 21), 20);
    EXPECT_EQ(hexgeom::PrevPage(10, 21), 0);
    EXPECT_EQ(hexgeom::PrevLine(0), 0);
    EXPECT_EQ(hexgeom::FirstPage(300, 4096, 21), 0);
    // The first argument is a percentage of all lines: 50 gives 2048, while 100 would give 4096
    // and is held at 4076.
    EXPECT_EQ(hexgeom::ScrollV(100, 4096, 21), 4076);
    EXPECT_EQ(hexgeom::ScrollV(50, 4096, 21), 2048);
    const hexgeom::View first = hexgeom::Layout(0, 4096, 20);
    EXPECT_TRUE(first.scrollBar);
    EXPECT_EQ(first.top, 0);
    // A share in whole percent, rounded down, so a large device gives 0 although 20 lines are
    // visible.
    EXPECT_EQ(first.shown, 0);  // 20 * 100 / 4096
    // A first line beyond the end is pulled back to 4076, and top then reads 100.
    const hexgeom::View past = hexgeom::Layout(5000, 4096, 20);
    EXPECT_EQ(past.first, 4076);
    EXPECT_EQ(past.top, 100);
}

TEST(FileNames, TitleStatusRecentAndSaveNames) {
    EXPECT_EQ(TitleText(nullptr), "Kalmisto - Kein Name");
    EXPECT_EQ(TitleText(""), "Kalmisto - Kein Name");
    // 300 characters in, of which the title keeps the last 215. The change from 'a' to 'b' marks
    // the cut, so one character too many or too few would show.
    const std::string longName = std::string(85, 'a') + std::string(215, 'b');
    EXPECT_EQ(TitleText(longName.c_str()), "Kalmisto - " + std::string(215, 'b'));
    // The size is padded to five places and the CRC to four hex digits; the last argument decides
    // whether the line ends in a star or a blank, which keeps its length the same.
    EXPECT_EQ(StatusSizeLine(0, 0, false), "    Size     0 Bytes     CRC  0000h      ");
    EXPECT_EQ(StatusSizeLine(2048, 0xBEEF, true), "    Size  2048 Bytes     CRC  BEEFh     *");
    // The folder is cut off at backslashes only; a path with forward slashes stays whole. Type 1
    // adds PROG, type 2 DATA and type 7 nothing.
    EXPECT_EQ(RecentLabel("C:\\lab\\chips\\a.hex", 2), "a.hex DATA");
    EXPECT_EQ(RecentLabel("/home/lab/a.hex", 1), "/home/lab/a.hex PROG");
    EXPECT_EQ(RecentLabel("/home/lab/a.e2p", 7), "/home/lab/a.e2p");
    struct Case {
        const char* name;
        int filter;
        const char* out;
    } cases[] = {{"out", 1, "out.hex"}, {"out.HEX", 1, "out.HEX"}, {"out.hex", 0, "out.hex.e2p"},
                 {"out", 6, "out.eep"}, {"out", 7, "out"},         {"a.b/out", 3, "a.b/out.bin"}};
    // An extension that already fits the filter is kept, whatever its case. Another one is not
    // replaced but followed by the new one: "out.hex" becomes "out.hex.e2p". Filter 7 adds
    // nothing, and the dot in the folder "a.b" does not count as an extension.
    for (const Case& c : cases) EXPECT_EQ(WithExtension(c.name, c.filter), c.out) << c.name;
    EXPECT_TRUE(IsE2PName("/x/y.E2P"));
    EXPECT_FALSE(IsE2PName("/x/y.hex"));
    EXPECT_EQ(SaveQuestion(nullptr), "Puffer \"Kein Name\" geändert. Speichern vor dem Beenden?");
    EXPECT_EQ(SaveQuestion("/a.e2p"), "Puffer \"/a.e2p\" geändert. Speichern vor dem Beenden?");
}

// What is there but is no regular file is named for what it is, and told without being opened: a FIFO would
// hold the program in its open until a writer comes, /dev/zero never end.
TEST(FileNames, WhatIsNoRegularFileIsNamedWithoutBeingOpened) {
    char tmpl[] = "/tmp/kalmisto-names-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // mkdtemp writes the final name into tmpl, so the paths can be built only after it.
    const std::string dir = tmpl, file = dir + "/bild.bin", fifo = dir + "/pipe.hex";
    std::ofstream(file) << "x";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {file, ""},
        {dir + "/fehlt.bin", "Datei nicht gefunden"},
        {"", "Datei nicht gefunden"},
        {dir, "Keine reguläre Datei (Ordner)"},
        {"/dev/zero", "Keine reguläre Datei (Gerät)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileProblem(c.path), c.problem) << c.path;
        // FileExist has to agree with FileProblem: true exactly when there is no problem text.
        EXPECT_EQ(FileExist(c.path), *c.problem == '\0') << c.path;
    }
    // The watch belongs to the file and not to a process, so it also sees an open made in a child.
    // IN_NONBLOCK lets the read below return at once when nothing has happened.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    // The lambda gives 0 only if the FIFO is named as one and also does not count as an existing
    // file.
    const int status = forked::Run([&] {
        return FileProblem(fifo) == "Keine reguläre Datei (FIFO)" && !FileExist(fifo) ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << forked::Said(status, "waits in the FIFO's open");
    char events[256];
    // Without an event the read fails with -1; a positive count means that the FIFO was opened.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the FIFO was opened";
    close(watch);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ScriptTokens, QuotesBlanksAndTheTokenLimit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ScriptTokenize("  firefox  --new-tab\t"), (V{"firefox", "--new-tab"}));
    // Quotes only hold blanks together and are dropped. Shell characters inside them stay plain
    // text, so the last part arrives as one token.
    EXPECT_EQ(ScriptTokenize("\"my browser\" -x \"a;b $(rm -rf /)\""), (V{"my browser", "-x", "a;b $(rm -rf /)"}));
    // The script holds a backslash and an n here, which become a line break followed by a blank.
    EXPECT_EQ(ScriptTokenize("PAUSE \"one\\ntwo\""), (V{"PAUSE", "one\n two"}));
    // A quote left open takes the rest of the line, even its line end, which outside quotes merely
    // separates tokens.
    EXPECT_EQ(ScriptTokenize("x \"open end\n"), (V{"x", "open end\n"}));
    EXPECT_TRUE(ScriptTokenize(" \r\n").empty());
    std::string forty;
    // Forty tokens go in and t0 to t31 come out: the rest is dropped without an error.
    for (int i = 0; i < 40; ++i) forty += "t" + std::to_string(i) + " ";
    const V t = ScriptTokenize(forty);
    ASSERT_EQ(t.size(), 32u);
    EXPECT_EQ(t.back(), "t31");
}

// What the user reads when the settings file fails: its name and what failed, then what that means.
TEST(SettingsTrouble, TextsNameTheFileAndTheConsequence) {
    const std::string file = "/home/lab/.config/kalmisto/e2p.ini";
    const std::string named = "Einstellungen \"" + file + "\" ";
    const std::string notStored = "Änderungen werden nicht gespeichert";
    EXPECT_EQ(SettingsTroubleText({Profile::Trouble::Unreadable, EACCES}, file),
              named + "nicht lesbar (keine Berechtigung):\nStandardwerte für diesen Lauf, " + notStored);
    // The error number is EACCES as before, but the read-only text does not mention it.
    EXPECT_EQ(SettingsTroubleText({Profile::Trouble::ReadOnly, EACCES}, file),
              named + "schreibgeschützt:\n" + notStored);
    // For a failed store the same EACCES is blamed on the folder, not on the file.
    EXPECT_EQ(SettingsTroubleText({Profile::Trouble::NotStored, EACCES}, file),
              named + "nicht speicherbar (Ordner nicht beschreibbar):\n" + notStored);
    // An error number without a text of its own is shown as a number.
    EXPECT_EQ(SettingsTroubleText({Profile::Trouble::NotStored, 1234}, file),
              named + "nicht speicherbar (Systemfehler 1234):\n" + notStored);
    EXPECT_EQ(SettingsTroubleText(std::vector<Profile::Trouble>{}, file), "");
    // Several troubles are joined by a line break in the order given, and each names the file
    // again.
    EXPECT_EQ(SettingsTroubleText({{Profile::Trouble::Unreadable, EISDIR}, {Profile::Trouble::ReadOnly, 0}}, file),
              named + "nicht lesbar (ist ein Ordner):\nStandardwerte für diesen Lauf, " + notStored + "\n" + named +
                  "schreibgeschützt:\n" + notStored);
}
