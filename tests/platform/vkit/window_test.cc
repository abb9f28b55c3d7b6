// Main windows: menus, accelerators and keys, tool-bar buttons, status bar, several windows, and closing
// while a command is still running.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "fixtures.h"
#include "vkit/vtest.h"

namespace {
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<TestWindow>();
        vTest::Pump(100);
    }
    std::unique_ptr<TestWindow> win;
};
}  // namespace

TEST_F(MainWindow, MenuItemsReachMenuAndWindowCommand) {
    EXPECT_TRUE(vTest::Menu(*win, 110));
    EXPECT_TRUE(vTest::Menu(*win, 176)) << "device item in a second-level menu";
    EXPECT_FALSE(vTest::Menu(*win, 120)) << "item of the insensitive top menu";
    EXPECT_FALSE(vTest::Menu(*win, 162)) << "insensitive item";
    EXPECT_FALSE(vTest::Menu(*win, 167)) << "a submenu holder is no command";
    win->SetValueAll(162, 1, Sensitive);
    EXPECT_TRUE(vTest::Menu(*win, 162));
    EXPECT_EQ(win->menus, (std::vector<int>{110, 176, 162}));
    EXPECT_EQ(win->commands, (std::vector<Command>{{110, 0, C_Menu}, {176, 0, C_Menu}, {162, 0, C_Menu}}));
}

TEST_F(MainWindow, CheckMarksLabelsAndSensitivity) {
    win->SetValue(176, 1, Value);
    win->SetValue(120, 1, Value);
    EXPECT_TRUE(win->menu->IsChecked(176));
    EXPECT_EQ(win->GetValue(176), 1);
    Pixmap tick = None;
    XtVaGetValues(XtNameToWidget(win->menu->MenuShell("I2C Bus 8bit eeprom"), "m176"), XtNleftBitmap, &tick, nullptr);
    EXPECT_NE(tick, static_cast<Pixmap>(None));
    win->SetValue(176, 0, Value);
    EXPECT_FALSE(win->menu->IsChecked(176));

    TestWindow second("Kalmisto - Zwei");
    win->SetStringAll(132, "&1 /tmp/datei.e2p");
    EXPECT_EQ(win->menu->Label(132), "1 /tmp/datei.e2p");
    EXPECT_EQ(second.menu->Label(132), "1 /tmp/datei.e2p");
    win->SetValueAll(114, 0, Sensitive);
    EXPECT_FALSE(second.menu->CanSelect(114));
    EXPECT_FALSE(vTest::Menu(*win, 114));
    win->SetString(351, "    Size   128 Bytes     CRC  1A2Bh     *");
    EXPECT_EQ(win->status->Text(351), "    Size   128 Bytes     CRC  1A2Bh     *");
    String shown = nullptr;
    XtVaGetValues(XtNameToWidget(win->ShellWidget(), "*s351"), XtNlabel, &shown, nullptr);
    EXPECT_STREQ(shown, "    Size   128 Bytes     CRC  1A2Bh     *");
}

// Titles are Latin-1, as window managers and xdotool read a plain STRING title.
TEST_F(MainWindow, TitleIsLatin1) {
    win->SetTitle("Kalmisto - /tmp/Über.e2p");
    vTest::Pump(20);
    XTextProperty prop{};
    ASSERT_TRUE(XGetWMName(theApp->XDisplay(), XtWindow(win->ShellWidget()), &prop));
    EXPECT_EQ(prop.encoding, XA_STRING);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(prop.value), prop.nitems), "Kalmisto - /tmp/\xDC" "ber.e2p");
    XFree(prop.value);
}

// Real key presses through the X server reach KeyIn; control codes with Ctrl run accelerators.
TEST_F(MainWindow, KeysAndAccelerators) {
    struct Case {
        const char* keys;
        std::vector<std::pair<unsigned, unsigned>> keyIn;
        std::vector<int> menu;
    } cases[] = {
        {"ctrl+r", {{18, VKM_Ctrl}}, {110}},
        {"ctrl+e", {{5, VKM_Ctrl}}, {114}},
        {"ctrl+i", {{9, VKM_Ctrl}}, {}},  // "run script again" is still insensitive
        {"Tab", {{9, 0}}, {}},
        {"Return", {{0x0D, 0}}, {}},
        {"KP_Enter", {{0x0D, 0}}, {}},
        {"Home Up Down Prior Next End",
         {{0xFF50, 0}, {0xFF52, 0}, {0xFF54, 0}, {0xFF55, 0}, {0xFF56, 0}, {0xFF57, 0}},
         {}},
        {"shift+a", {{'A', VKM_Shift}}, {}},
        {"Shift_L Control_L", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        win->keys.clear();
        win->menus.clear();
        Xdo(std::string("key ") + c.keys);
        EXPECT_EQ(win->keys, c.keyIn);
        EXPECT_EQ(win->menus, c.menu);
    }
    win->SetValue(162, 1, Sensitive);
    win->menus.clear();
    Xdo("key Tab");
    EXPECT_TRUE(win->menus.empty()) << "Tab is not Ctrl-I";
    Xdo("key ctrl+i");
    EXPECT_EQ(win->menus, std::vector<int>{162});
}

TEST_F(MainWindow, MenusOpenWithThePointer) {
    // Press on the menu button, move to the item, release: as a user chooses from a pull-down menu.
    const Rect button = Centre(Geo(XtNameToWidget(win->ShellWidget(), "*m109")));
    Xdo("mousemove --sync " + std::to_string(button.x) + " " + std::to_string(button.y) + " mousedown 1", 200);
    const Rect item = Centre(MenuEntry(110));
    ASSERT_GT(item.x, 0) << vTest::Dump();
    Xdo("mousemove --sync " + std::to_string(item.x) + " " + std::to_string(item.y) + " mouseup 1", 200);
    Screenshot("window_after_menu");
    EXPECT_EQ(win->menus, std::vector<int>{110});
}

TEST_F(MainWindow, ToolBarButtonsAndTexts) {
    const Rect c = Centre(Geo(*win, 313));
    ClickAt(c.x, c.y);
    EXPECT_TRUE(vTest::Press(*win, 334));
    win->SetValue(334, 0, Sensitive);
    EXPECT_FALSE(vTest::Press(*win, 334));
    EXPECT_EQ(win->commands, (std::vector<Command>{{313, 0, C_IconButton}, {334, 0, C_IconButton}}));

    const int width = Geo(*win, 348).w;
    win->SetString(348, "Bemerkung zum Chip (äöü)");
    char buf[64];
    EXPECT_EQ(win->GetTextIn(348, buf, sizeof buf), 24);
    EXPECT_STREQ(buf, "Bemerkung zum Chip (\xE4\xF6\xFC)");
    EXPECT_EQ(Geo(*win, 348).w, width) << "the note field keeps its width";
    win->SetString(345, "24C02");
    win->canvas->GotoRC(0, 0);
    win->canvas->DrawAttrText("000000  ", 0xC0);
    win->canvas->DrawAttrText("FF FF FF FF", 0xA0);
    win->canvas->DrawAttrText("  ....", 0xD0);
    win->canvas->GotoRC(1, 0);
    win->canvas->DrawAttrText("000010  ", 0xC0);
    win->canvas->DrawAttrText("00 11 22 33", 0x90);
    Screenshot("window");
}

// Closing a window or ending the program while one of its commands still runs (and pumps events) waits
// until that command has returned.
TEST_F(MainWindow, CloseAndExitWaitForTheRunningCommand) {
    bool deleted = false;
    auto* other = new TestWindow("Kalmisto - Nebenher");
    other->deleted = &deleted;
    bool stillThere = false;
    other->onCommand = [&](int id) {
        if (id == 500) {
            EXPECT_TRUE(vTest::Menu(*other, 32102));  // arrives through event pumping
            theApp->CheckEvents();
            stillThere = !deleted && !other->IsShown();
        } else if (id == 32102) {
            theApp->CloseWindow(other);
        }
    };
    theApp->Defer(other, [other] { other->WindowCommand(500, 0, C_Button); });
    theApp->CheckEvents();
    EXPECT_TRUE(stillThere) << "window deleted under its running command";
    vTest::Pump(50);
    // Back at the outermost level.
    theApp->Settle();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(theApp->WindowCount(), 1);

    // The window manager's close goes the same way.
    bool deleted2 = false;
    auto* third = new TestWindow("Kalmisto - Drei");
    third->deleted = &deleted2;
    SendWmClose(third->ShellWidget());
    for (int i = 0; i < 50 && !deleted2; ++i) {
        vTest::Pump(10);
        theApp->Settle();
    }
    EXPECT_TRUE(deleted2);
}

TEST_F(MainWindow, SecondLevelMenusOpenFromTheirHolder) {
    // Release on the family entry opens its device menu beside it; a click on a device chooses it.
    const Rect button = Centre(Geo(XtNameToWidget(win->ShellWidget(), "*m108")));
    Xdo("mousemove --sync " + std::to_string(button.x) + " " + std::to_string(button.y) + " mousedown 1", 200);
    const Rect family = MenuEntry(163);
    ASSERT_GT(family.w, 0);
    Xdo("mousemove --sync " + std::to_string(family.x + family.w / 2) + " " + std::to_string(family.y + family.h / 2) +
            " mouseup 1",
        300);
    Widget devices = win->menu->MenuShell("I2C Bus 8bit eeprom");
    ASSERT_TRUE(devices);
    EXPECT_TRUE(XtIsRealized(devices));
    const Rect device = MenuEntry(176);
    ASSERT_GT(device.w, 0);
    EXPECT_GE(device.x, family.x + family.w - 2) << "the device menu opens beside its family";
    Screenshot("device_menu");
    ClickAt(device.x + device.w / 2, device.y + device.h / 2);
    EXPECT_EQ(win->menus, std::vector<int>{176});
}

// Tests driven from outside ask for the state with SIGUSR1 and read the file named by VKIT_DUMP.
TEST_F(MainWindow, StateDumpOnSignal) {
    const char* path = std::getenv("VKIT_DUMP");
    ASSERT_TRUE(path);
    std::remove(path);
    win->SetString(351, "    Size   256 Bytes     CRC  BEEFh      ");
    win->SetValue(176, 1, Value);
    std::raise(SIGUSR1);
    vTest::Pump(50);
    std::ifstream in(path);
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("window title=\"Kalmisto - Test\" xid=0x"), std::string::npos) << text;
    EXPECT_NE(text.find("status id=351 name=s351"), std::string::npos);
    EXPECT_NE(text.find("text=\"    Size   256 Bytes     CRC  BEEFh      \""), std::string::npos);
    EXPECT_NE(text.find("menu id=176 name=m176 holder=0 sensitive=1 checked=1"), std::string::npos);
    EXPECT_NE(text.find("control kind=10 id=343 name=c343"), std::string::npos);
    std::remove(path);
}

TEST(Application, DialogMayOutliveItsWindow) {
    auto* w = new TestWindow("Kalmisto - Kurz");
    auto* progress = new vDialog(w, "Status");
    progress->AddCommands(kProgressList);
    progress->ShowDialog("Lese...");
    ASSERT_NE(progress->ShellWidget(), nullptr);
    delete w;
    vTest::Pump(20);
    // Its shell went with the window's; the object knows, so closing and deleting it touch no dead widget.
    EXPECT_EQ(progress->ShellWidget(), nullptr);
    progress->CloseDialog();
    EXPECT_FALSE(progress->IsDisplayed());
    delete progress;
    EXPECT_EQ(theApp->WindowCount(), 0);
}

// Ending the program from inside a running command waits for that command; then every window goes.
TEST(Application, ExitWaitsForTheRunningCommand) {
    bool deleted[2] = {false, false};
    auto* a = new TestWindow("Kalmisto - A");
    auto* b = new TestWindow("Kalmisto - B");
    a->deleted = &deleted[0];
    b->deleted = &deleted[1];
    bool sawBoth = false;
    a->onCommand = [&](int id) {
        if (id != 32108) return;
        theApp->Exit();
        theApp->CheckEvents();
        sawBoth = !deleted[0] && !deleted[1] && !a->IsShown() && !b->IsShown();
    };
    EXPECT_TRUE(vTest::Menu(*a, 32108));
    EXPECT_TRUE(sawBoth);
    theApp->Settle();
    EXPECT_TRUE(deleted[0]);
    EXPECT_TRUE(deleted[1]);
    EXPECT_TRUE(theApp->Quitting());
    EXPECT_EQ(theApp->WindowCount(), 0);
}
