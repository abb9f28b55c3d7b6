// Start-up, device selection, files and the hex view of the programmer's main window, in-process.
#include "kfixture.h"

#include <cstdlib>

#include "e2cnv.h"
#include "e2menus.h"
#include "eeptypes.h"

namespace {
// Byte i is (i * 7 + seed) mod 256. Because 7 is odd, 256 consecutive bytes are all different, so
// a shifted or swapped byte shows up in a comparison.
std::vector<unsigned char> Pattern(size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 7 + seed) & 0xFF);
    return v;
}
}  // namespace

TEST_F(KalmistoTest, FreshSettingsGiveBothStartNoticesCalibrationFirst) {
    Settings({});
    Open();
    std::vector<std::string> notices;
    for (const Shown& s : shown)
        if (s.title == "Notice") notices.push_back(s.text);
    // This has to come first: with fewer than two notices, size() - 2 would wrap round as an
    // unsigned value and index far outside the vector.
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[notices.size() - 2],
              "Sie müssen Kalibrierung im Setup-Menü ausführen\nbevor Sie irgendwelche Lese/Schreib-Vorgänge starten");
    EXPECT_EQ(notices.back(),
              "Sie müssen Hardware Setup im Setup-Menü ausführen\nbevor Sie irgendwelche Lese/Schreib-Vorgänge starten");
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - Kein Name");
    EXPECT_EQ(StatusText(349), "Kalmisto   ");
    EXPECT_EQ(StatusText(351), "    Size     0 Bytes     CRC  0000h      ");  // "24XX Auto"
}

TEST_F(KalmistoTest, SelectingByMenuAndByComboBoxes) {
    Open();
    shown.clear();
    ASSERT_TRUE(vTest::Menu(*win, 181));  // 2416
    EXPECT_EQ(Doc().GetEEPType(), 0x10008);
    EXPECT_TRUE(win->MenuPane()->IsChecked(181));
    EXPECT_EQ(win->GetValue(341), 0);
    EXPECT_EQ(win->GetValue(343), 6);
    EXPECT_STREQ(app.GetParameter("DeviceType"), "2416");
    EXPECT_EQ(StatusText(345), "2416");
    for (int id : kSplitButtons) EXPECT_TRUE(ToolHidden(id)) << id;
    EXPECT_FALSE(win->MenuPane()->IsSensitive(149));

    // Family "AVR micro" selects its first device and lists all 52 names in menu order.
    ASSERT_TRUE(vTest::Choose(*win, 341, 6));
    EXPECT_EQ(Doc().GetEEPType(), 0x30002);
    EXPECT_FALSE(win->MenuPane()->IsChecked(181));
    EXPECT_TRUE(win->MenuPane()->IsChecked(205));
    // The count relies on the null pointer that ends comboList2: 52 names occupy indexes 0 to 51.
    int n = 0;
    while (comboList2[n]) ++n;
    EXPECT_EQ(n, 52);
    EXPECT_STREQ(comboList2[0], "AT90S1200");
    EXPECT_STREQ(comboList2[51], "ATmega2561");
    EXPECT_TRUE(win->MenuPane()->IsSensitive(149));  // program and data memory
    for (int id : kSplitButtons) EXPECT_FALSE(ToolHidden(id)) << id;
    EXPECT_STREQ(app.GetParameter("DeviceType"), "AT90S1200");
    // List positions and device codes do not run in step: position 0 gave 0x30002, but position 29
    // gives 0x3001A, not 0x3001F.
    ASSERT_TRUE(vTest::Choose(*win, 343, 29));
    EXPECT_EQ(Doc().GetEEPType(), 0x3001A);  // ATmega8
    // Index 60 lies beyond the last entry, 51. The call reports -1 and must leave the selected
    // device as it was.
    EXPECT_EQ(win->CmdSetDeviceSubType(60), -1);
    EXPECT_EQ(Doc().GetEEPType(), 0x3001A);

    // PIC 12: no erase.
    ASSERT_TRUE(vTest::Menu(*win, 278));
    EXPECT_FALSE(win->MenuPane()->IsSensitive(114));
    EXPECT_TRUE(ToolHidden(329));
    ASSERT_TRUE(vTest::Menu(*win, 176));
    EXPECT_TRUE(win->MenuPane()->IsSensitive(114));
    EXPECT_FALSE(ToolHidden(329));
    EXPECT_TRUE(shown.empty());
}

TEST_F(KalmistoTest, OpeningAnIntelHexFileMadeByObjcopyShowsItsBytes) {
    const std::string bin = TempPath("peer.bin"), hex = TempPath("peer.hex");
    WriteBytes(bin, Pattern(128, 3));
    ASSERT_EQ(std::system(("objcopy -I binary -O ihex " + bin + " " + hex).c_str()), 0);
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 178));  // 2402, 256 bytes
    shown.clear();
    // The reply is queued before the command, because the file dialog is modal and the menu call
    // returns once it has been answered.
    Then(ChooseFile(hex));
    ASSERT_TRUE(vTest::Menu(*win, 32101));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"File Select"}));
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + hex);
    // Line 0: address, bytes 0..15 (3, 10, 17, ...) and the characters.
    EXPECT_EQ(Row(0).substr(0, 59), "  000000) 03 0A 11 18 1F 26 2D 34 - 3B 42 49 50 57 5E 65 6C");
    EXPECT_EQ(win->TextPane()->AttrAt(0, 0), 0xC0);
    EXPECT_EQ(win->TextPane()->AttrAt(0, 10), 0x90);  // no program memory before the split: data colour
    EXPECT_EQ(win->TextPane()->AttrAt(0, 63), 0xD0);
    int t;
    EXPECT_EQ(app.GetLastFile(t), hex);
    Screenshot("main_window_hex_file");
}

TEST_F(KalmistoTest, EditedByteSavedAsE2PReloadsToTheSameBytes) {
    const std::string bin = TempPath("edit.bin");
    WriteBytes(bin, Pattern(256, 1));
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 178));
    ASSERT_EQ(win->CmdOpen(7, bin.c_str(), 0, -1), 0);
    shown.clear();
    win->WindowCommand(120, 0, C_Menu);  // edit mode on
    EXPECT_EQ(win->GetEditMode(), 1);
    int r, c;
    win->TextPane()->GetTextCursor(r, c);
    EXPECT_EQ(r, 0);
    // Column 10 is the first digit of byte 0. Byte b of a row starts at 10 + 3 * b, and two
    // columns later from byte 8 on because of the dash.
    EXPECT_EQ(c, 10);
    // A click on byte 8 of line 1, then Return edits byte 0x19 next.
    Then([](vModalDialog& d) {
        d.SetString(366, "0x5A");
        vTest::Press(d, M_OK);
    });
    // Row 1 starts at 0x10, and column 36 is 12 + 3 * 8, so the click lands on byte 0x18.
    win->TextPane()->TextMouseDown(1, 36, 1);
    Then([](vModalDialog& d) {
        // 165 is 0xA5 in decimal: the field takes both a 0x number and a plain decimal one.
        d.SetString(366, "165");
        vTest::Press(d, M_OK);
    });
    // Return carries no position, so it depends on the first edit having moved the cursor from
    // 0x18 to 0x19.
    vTest::Key(*win, 0x0D, 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Editiere Puffer", "Editiere Puffer"}));
    EXPECT_EQ(Texts()[0], "Geben Sie den neuen Wert ein");
    EXPECT_EQ(Doc().GetBufPtr()[0x18], 0x5A);
    EXPECT_EQ(Doc().GetBufPtr()[0x19], 0xA5);
    EXPECT_EQ(win->GetEditCursor(), 0x1A);
    EXPECT_EQ(StatusText(351).back(), '*');
    // Characters: a run of printable bytes, written back one byte each.
    Then([](vModalDialog& d) {
        d.SetString(366, "AB");
        vTest::Press(d, M_OK);
    });
    win->TextPane()->TextMouseDown(2, 63 + 4, 1);
    EXPECT_EQ(shown.back().text, "Geben Sie den neuen Text ein 0024h");
    EXPECT_EQ(Doc().GetBufPtr()[0x24], 'A');
    EXPECT_EQ(Doc().GetBufPtr()[0x25], 'B');
    // Copied before saving, so the comparison at the end uses the edited bytes as they stood then,
    // whatever happens to the window's buffer later.
    const std::vector<unsigned char> expect(Doc().GetBufPtr(), Doc().GetBufPtr() + 256);

    const std::string out = TempPath("edited");
    Then(ChooseFile(out, 0));
    ASSERT_TRUE(vTest::Menu(*win, 32104));
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + out + ".e2p");
    EXPECT_EQ(StatusText(351).back(), ' ');
    // Reading through a separate document object makes the file, not the window's document, the
    // source of the compared bytes. The device is set before Load.
    e2AppWinInfo back(nullptr, nullptr, nullptr, nullptr);
    back.SetEEProm(1, 2);
    back.SetFileName((out + ".e2p").c_str());
    ASSERT_GT(back.Load(), 0);
    EXPECT_EQ(std::vector<unsigned char>(back.GetBufPtr(), back.GetBufPtr() + 256), expect);
}

TEST_F(KalmistoTest, HexViewPagesA64KDeviceAndHidesTheCursorOutsideEditMode) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 190));  // 24512
    win->CmdClearBuf(7);
    const int rows = win->TextPane()->GetRows();
    const int lines = 65536 / 16;
    vTest::Key(*win, 0xFF57, 0);  // End
    EXPECT_EQ(win->GetFirstLine(), lines - (rows - 1));
    // The last line, 4095, starts at 4095 * 16 = 0xFFF0 and stands in row rows - 2, so the bottom
    // row is left without data.
    EXPECT_EQ(Row(rows - 2).substr(0, 9), "  00FFF0)");
    vTest::Key(*win, 0xFF55, 0);  // Page Up
    EXPECT_EQ(win->GetFirstLine(), lines - 2 * (rows - 1));
    vTest::Key(*win, 0xFF50, 0);  // Home
    EXPECT_EQ(win->GetFirstLine(), 0);
    vTest::Key(*win, 0xFF54, 0);  // Down
    EXPECT_EQ(win->GetFirstLine(), 1);
    int r, c;
    win->TextPane()->GetTextCursor(r, c);
    EXPECT_EQ(r, -1);
    // A click with edit mode off does nothing.
    win->TextPane()->TextMouseDown(0, 10, 1);
    // Start-up messages are not cleared in this test, so shown may hold some; what counts is that
    // the last one is not the edit dialog.
    EXPECT_TRUE(shown.empty() || shown.back().title != "Editiere Puffer");

    // 128 bytes: no scroll bar, the paging keys do nothing.
    ASSERT_TRUE(vTest::Menu(*win, 176));
    vTest::Key(*win, 0xFF57, 0);
    EXPECT_EQ(win->GetFirstLine(), 0);
    // 128 bytes fill rows 0 to 7, so row 8 must be blank: find_first_not_of gives npos when a row
    // holds nothing but spaces.
    EXPECT_EQ(Row(8).find_first_not_of(' '), std::string::npos);
}

TEST_F(KalmistoTest, FillAndClearTheBuffer) {
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 178));
    win->CmdClearBuf(7);
    shown.clear();
    Then([](vModalDialog& d) {
        // Start and end are both 0x10 and one byte changes, so the end address belongs to the
        // range; 0x0F and 0x11 must stay 0xFF.
        d.SetString(1005, "0x10");
        d.SetString(1006, "0x10");
        d.SetString(1007, "0x42");
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Menu(*win, 122));
    EXPECT_EQ(shown.back().title, "Fülle Puffer");
    EXPECT_EQ(Doc().GetBufPtr()[0x0F], 0xFF);
    EXPECT_EQ(Doc().GetBufPtr()[0x10], 0x42);
    EXPECT_EQ(Doc().GetBufPtr()[0x11], 0xFF);
    Then([](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, 1005), "0x0010");
        EXPECT_EQ(vTest::Text(d, 1007), "0x42");
        // The end is still 0x10 from the first fill, so a start of 0x20 makes the range run
        // backwards and it is refused.
        d.SetString(1005, "0x20");
        vTest::Press(d, M_OK);
    });
    ASSERT_TRUE(vTest::Menu(*win, 122));
    EXPECT_EQ(shown.back().text, "Falsche Parameter");
    // Refused input must not be kept: fillStart still holds the value of the accepted fill.
    EXPECT_EQ(e2CmdWindow::fillStart, 0x10);
    ASSERT_TRUE(vTest::Menu(*win, 121));
    EXPECT_EQ(Doc().GetBufPtr()[0x10], 0xFF);
}

TEST_F(KalmistoTest, RecentFilesSwapAndReloadLoadsBothParts) {
    const std::string prog = TempPath("part.hex"), data = TempPath("part2.bin");
    const std::string progBin = TempPath("part.bin");
    WriteBytes(progBin, Pattern(64, 9));
    ASSERT_EQ(std::system(("objcopy -I binary -O ihex " + progBin + " " + prog).c_str()), 0);
    WriteBytes(data, Pattern(32, 100));
    Open();
    ASSERT_TRUE(vTest::Menu(*win, 206));  // AT90S2313: program and data memory
    ASSERT_EQ(win->CmdOpen(1, prog.c_str(), 0, 0), 0);
    ASSERT_EQ(win->CmdOpen(2, data.c_str(), 0, 0), 0);
    EXPECT_EQ(win->MenuPane()->Label(132), data + " DATA");
    EXPECT_EQ(win->MenuPane()->Label(133), prog + " PROG");
    ASSERT_TRUE(vTest::Menu(*win, 133));
    EXPECT_EQ(win->MenuPane()->Label(132), prog + " PROG");
    EXPECT_EQ(win->MenuPane()->Label(133), data + " DATA");
    // Reload: the previous file first, then the last one; the recent list ends as it was.
    EXPECT_EQ(win->CmdReload(), 0);
    // Each load moves its file to the top, so reloading the last file first would leave the two
    // entries swapped.
    EXPECT_EQ(win->MenuPane()->Label(132), prog + " PROG");
    EXPECT_EQ(std::string(win->Title()), "Kalmisto - " + prog);
}
