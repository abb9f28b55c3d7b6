/*
 * Builds a sample window and dialog tables for the GUI tests and lets them act on the screen as a
 * user would. The tables are ordered so that later ones can point to earlier ones: sub-menus, icon
 * and item lists come before the tables that use them. TestWindow turns some of them into panes
 * and logs commands, menu choices and keys for a test to compare. Input goes out through Xdo,
 * which runs xdotool as a separate process and then pumps the kit, so effects show only after that
 * pump. Geo and the state dump supply the places to click.
 */
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses

#include "fixtures.h"

#include <X11/StringDefs.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "vkit/vtest.h"

namespace {
// A 20 x 20 icon in three colours: a red frame, a green diagonal, white elsewhere.
const unsigned char* MakeIcon() {
    // Static because the caller gets a pointer into it, which must stay valid after the return.
    // The size is one byte for the highest colour index, 3 colours of 3 bytes each, and one byte
    // for each of the 400 pixels.
    static std::array<unsigned char, 1 + 9 + 400> data{};
    // The highest index, not the number of colours: 2 means that the map holds entries 0 to 2.
    data[0] = 2;
    const unsigned char map[9] = {255, 255, 255, 200, 0, 0, 0, 150, 0};
    std::copy(map, map + 9, data.begin() + 1);
    // The frame test comes first, so the corners (0,0) and (19,19), which also lie on the
    // diagonal, turn red. Pixels start at offset 10, after the map; the last one lands at 10 + 19
    // * 20 + 19 = 409, the end of the array.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            data[10 + y * 20 + x] = (x == 0 || y == 0 || x == 19 || y == 19) ? 1 : x == y ? 2 : 0;
    return data.data();
}
}  // namespace

// The 8 selects colour-mapped data with one byte per pixel; a 1 would have the same bytes read as
// a bitmap.
vIcon kTestIcon(MakeIcon(), 20, 20, 8);

// An entry with a null label ends each menu table, so new entries go before it. The sixth value
// points to a sub-menu, which is why the inner tables stand above the outer ones.
MenuItem kI2cMenu[] = {
    {"24C01", 175, 1, nullptr, 0, nullptr, 0},
    {"24C02", 176, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
MenuItem kMw16Menu[] = {
    {"93C46", 200, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
MenuItem kMw8Menu[] = {
    {"93C46 8bit", 201, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// The number after a shortcut text is the control code that the key produces: L is the 12th
// letter, so Ctrl-L is 12. Both separators carry M_Line as their id, so an id lookup cannot tell
// them apart.
MenuItem kFileMenu[] = {
    {"&Neues Fenster", 32100, 1, nullptr, 0, nullptr, 0},
    {"-", M_Line, 0, nullptr, 0, nullptr, 0},
    {"&Dateien wiederherstellen", 135, 1, "Ctrl-L", 12, nullptr, 0},
    {"&Schließen", 32102, 1, nullptr, 0, nullptr, 0},
    {"&Beenden", 32108, 1, nullptr, 0, nullptr, 0},
    {"-", M_Line, 0, nullptr, 0, nullptr, 0},
    {" ", 132, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
MenuItem kEditMenu[] = {
    {"Edit Bu&ffer eingeschaltet", 120, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Both MicroWire entries have the id 167; only their sub-menu entries, 200 and 201, differ by id.
MenuItem kDeviceMenu[] = {
    {"I2C Bus 8bit eeprom", 163, 1, nullptr, 0, kI2cMenu, 0},
    {"MicroWire16 eeprom", 167, 1, nullptr, 0, kMw16Menu, 0},
    {"MicroWire8 eeprom", 167, 1, nullptr, 0, kMw8Menu, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
MenuItem kCommandMenu[] = {
    {"&Lese alles", 110, 1, "Ctrl-R", 18, nullptr, 0},
    {"-", M_Line, 0, nullptr, 0, nullptr, 0},
    {"&Löschen", 114, 1, "Ctrl-E", 5, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ctrl-I has the code 9, which is also what the Tab key delivers.
MenuItem kScriptMenu[] = {
    {"&Laden und Ausführen...", 160, 1, nullptr, 0, nullptr, 0},
    {"&Ausführen ", 162, 0, "Ctrl-I", 9, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
MenuItem kTestMenu[] = {
    {"&Datei", 32000, 1, nullptr, 0, kFileMenu, 0},
    {"&Bearbeiten", 32001, 0, nullptr, 0, kEditMenu, 0},
    {"&Device", 108, 1, nullptr, 0, kDeviceMenu, 0},
    {"&Befehl", 109, 1, nullptr, 0, kCommandMenu, 0},
    {"Scri&pt", 157, 1, nullptr, 0, kScriptMenu, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

// Item lists for combo boxes end with a null pointer. These names repeat the labels in
// kDeviceMenu.
const char* kFamilies[] = {"I2C Bus 8bit eeprom", "MicroWire16 eeprom", "MicroWire8 eeprom", nullptr};
// The slots without an initialiser are null. The fixed size leaves room to fill in up to 129 names
// and still keep a closing null.
const char* kSubTypes[130] = {"123456789012345", nullptr};

// Takes only the icon's address, so the command lists do not depend on the icon's constructor
// having run.
#define ICON static_cast<void*>(&kTestIcon)
// The eighth to tenth values place a control: the frame it lies in, the control it stands right of
// and the control it stands below, with 0 for none. Button 323, for example, lies in frame 309,
// right of label 382. The fifth value depends on the type: an icon for icon controls, a null-ended
// string list for combo boxes.
CommandObject kToolBar[] = {
    {C_Frame, 309, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 334, 0, "New", ICON, 0, 1, 309, 0, 0, 0, "Neues Fenster"},
    {C_Label, 382, 0, " ", nullptr, 0, 1, 309, 334, 0, 0, nullptr},
    {C_IconButton, 323, 0, "Open", ICON, 0, 1, 309, 382, 0, 0, "Öffne Device Datei"},
    {C_IconButton, 325, 0, "Open Flash", ICON, 0, 1, 309, 323, 0, 0, nullptr},
    {C_IconButton, 324, 0, "Open Eep", ICON, 0, 1, 309, 325, 0, 0, nullptr},
    {C_Label, 383, 0, " ", nullptr, 0, 1, 309, 324, 0, 0, nullptr},
    {C_IconButton, 326, 0, "Save", ICON, 0, 1, 309, 383, 0, 0, nullptr},
    {C_IconButton, 328, 0, "Save Flash", ICON, 0, 1, 309, 326, 0, 0, nullptr},
    {C_Frame, 310, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Icon, 339, 0, "Dev.Type", ICON, 0, 1, 310, 0, 0, 0, nullptr},
    {C_ComboBox, 341, 0, "Chip Type", kFamilies, 0, 1, 310, 339, 0, 0, "Wähle Device-Familie"},
    {C_ComboBox, 343, 0, "Chip SubType", kSubTypes, 0, 1, 310, 341, 0, 0, "Wähle Device-Typ"},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};
// Label 383 exists in kToolBar too, so its id is not unique within TestWindow. Text 348 and the
// hidden label 347 have the same placement, right of 332 in frame 312, so they claim the same
// spot. The text of 348 is a string literal behind a const_cast and must not be written to.
CommandObject kToolBar2[] = {
    {C_Frame, 311, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 313, 0, "Read All", ICON, 0, 1, 311, 0, 0, 0, "Lese Device"},
    {C_IconButton, 315, 0, "Read Flash", ICON, 0, 1, 311, 313, 0, 0, nullptr},
    {C_Label, 383, 0, " ", nullptr, 0, 1, 311, 315, 0, 0, nullptr},
    {C_IconButton, 316, 0, "Write", ICON, 0, 1, 311, 383, 0, 0, nullptr},
    {C_Frame, 312, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 332, 0, "Edit Note", ICON, 0, 1, 312, 0, 0, 0, nullptr},
    {C_Text, 348, 0, "", const_cast<char*>("X                                                                 "), 0,
     1, 312, 332, 0, 0, " Bemerkung"},
    {C_Label, 347, 0, "BemerkungX", nullptr, CA_Hidden, 1, 312, 332, 0, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};
// Ends with a null text, unlike the command lists, which end with C_EndOfList.
vStatus kStatusBar[] = {
    {"Kalmisto   ", 349, CA_Sunken, 1, 0},
    {"                           ", 345, CA_Sunken, 1, 0},
    {"    Size     0 Bytes     CRC  0000h      ", 351, CA_Sunken, 1, 0},
    {nullptr, 0, 0, 0, 0},
};

const char* kSerialItems[] = {" Velto API ", " Velto I/O ", "   JDM API   ", nullptr};
const char* kParallelItems[] = {" Avr ISP API ", " Avr ISP I/O ", " DT-006 API  ", " DT-006 I/O  ", " EasyI2C API ",
                                " EasyI2C I/O ", nullptr};
#define END {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr}
// Covers nested frames and grids. Frame 1008 lies inside 1006, and its radio buttons form two rows
// of two: 1010 is below 1009, 1011 right of it, and 1012 both right of and below it. Frames 1006
// and 1013 stand side by side under 1003. Field 366 has the same upper neighbour as its label 365,
// which puts the two in one row.
CommandObject kSetupList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 1003, 0, "COM/LPT Hardware", nullptr, 0, 1, 0, 0, 364, 0, nullptr},
    {C_RadioButton, 1004, 0, " Seriell  ", nullptr, 0, 1, 1003, 0, 0, 0, nullptr},
    {C_RadioButton, 1005, 0, " Parallel  ", nullptr, 0, 1, 1003, 1004, 0, 0, nullptr},
    {C_Frame, 1006, 0, " Hardware-Auswahl ", nullptr, CA_Sunken, 1, 0, 0, 1003, 0, nullptr},
    {C_ComboBox, 1007, 0, " Hardware-Typ ", kSerialItems, 0, 1, 1006, 0, 0, 0, nullptr},
    {C_Frame, 1008, 0, " COM-Port-Auswahl ", nullptr, 0, 1, 1006, 0, 1007, 0, nullptr},
    {C_RadioButton, 1009, 0, " COM1  ", nullptr, 0, 1, 1008, 0, 0, 0, "Wähle Seriellen Port COM1"},
    {C_RadioButton, 1010, 0, " COM2  ", nullptr, 0, 1, 1008, 0, 1009, 0, nullptr},
    {C_RadioButton, 1011, 0, " COM3  ", nullptr, 0, 1, 1008, 1009, 0, 0, nullptr},
    {C_RadioButton, 1012, 0, " COM4  ", nullptr, 0, 1, 1008, 1009, 1009, 0, nullptr},
    {C_Frame, 1013, 0, " Hardware-Auswahl ", nullptr, CA_Sunken, 1, 0, 1006, 1003, 0, nullptr},
    {C_ComboBox, 1014, 0, " Hardware-Typ ", kParallelItems, 0, 1, 1013, 0, 0, 0, nullptr},
    {C_Frame, 1015, 0, " LPT-Port-Auswahl ", nullptr, 0, 1, 1013, 0, 1014, 0, nullptr},
    {C_RadioButton, 1016, 0, " LPT1  ", nullptr, 0, 1, 1015, 0, 0, 0, nullptr},
    {C_RadioButton, 1017, 0, " LPT2  ", nullptr, 0, 1, 1015, 0, 1016, 0, nullptr},
    {C_RadioButton, 1018, 0, " LPT3  ", nullptr, 0, 1, 1015, 1016, 0, 0, nullptr},
    {C_Frame, 1020, 0, " Polaritätswahl der Kontroll-Leitungen", nullptr, 0, 1, 0, 0, 1006, 0, nullptr},
    {C_CheckBox, 1022, 0, " Invertiere Reset ", nullptr, 0, 1, 1020, 0, 0, 0, nullptr},
    {C_CheckBox, 1023, 0, " Invertiere SCKL  ", nullptr, 0, 1, 1020, 0, 1022, 0, nullptr},
    {C_CheckBox, 1024, 0, " Invertiere D-IN  ", nullptr, 0, 1, 1020, 1022, 0, 0, nullptr},
    {C_CheckBox, 1025, 0, " Invertiere D-OUT ", nullptr, 0, 1, 1020, 1022, 1022, 0, nullptr},
    {C_Label, 365, 0, " Chip-Kennung", nullptr, 0, 1, 0, 0, 1020, 0, nullptr},
    {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 365, 1020, 32, nullptr},
    {C_Icon, 353, 0, "Bild", ICON, 0, 1, 0, 0, 365, 0, nullptr},
    {C_Text, 355, 0, "Zeile eins\nZeile zwei", nullptr, CA_Sunken, 1, 0, 353, 365, 0, nullptr},
    {C_ProgressBar, 398, 30, "XXXXXXXXXXXXXXXXXXXX", nullptr, 0x1020, 1, 0, 0, 353, 0, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 398, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 398, 0, nullptr},
    {C_Button, 1026, 0, "  Test ", nullptr, 0, 1, 0, M_OK, 398, 0, nullptr},
    {C_Button, 380, 0, " Ignorieren ", nullptr, 0, 1, 0, 1026, 398, 0, nullptr},
    END,
};
// A plain column: the bar hangs below the label and the button below the bar. The bar starts at 0
// here, at 30 in kSetupList.
CommandObject kProgressList[] = {
    {C_Label, 364, 0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_ProgressBar, 398, 0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr, 0x1020, 1, 0, 0, 364, 0, nullptr},
    {C_Button, M_Cancel, 0, " Abbruch ", nullptr, 0, 1, 0, 0, 398, 0, nullptr},
    END,
};
// Cancel is the default button here, whereas the other lists that have a default give it to OK.
CommandObject kRetryList[] = {
    {C_Label, 364, 0, "Fehler beim Lesen", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Button, M_Cancel, 0, " Abbruch ", nullptr, CA_DefaultButton, 1, 0, 0, 364, 0, nullptr},
    {C_Button, M_OK, 0, " Wiederholen ", nullptr, 0, 1, 0, M_Cancel, 364, 0, nullptr},
    {C_Button, 380, 0, " Ignorieren ", nullptr, 0, 1, 0, M_OK, 364, 0, nullptr},
    END,
};
// Each field is placed right of its label and below the same control as that label. The second row
// hangs on label 365, not on field 366, and the buttons hang on label 367.
CommandObject kNotesList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Label, 365, 0, " Chip-Kennung", nullptr, 0, 1, 0, 0, 364, 0, nullptr},
    {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 365, 364, 32, nullptr},
    {C_Label, 367, 0, " Bemerkung", nullptr, 0, 1, 0, 0, 365, 0, nullptr},
    {C_TextIn, 368, 0, "", nullptr, 0, 1, 0, 367, 365, 80, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 367, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 367, 0, nullptr},
    END,
};
CommandObject kFuseList[] = {
    {C_Label, 5000, 0, "Sicherheitsbits", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 5001, 0, "Lock", nullptr, 0, 1, 0, 0, 5000, 0, nullptr},
    {C_CheckBox, 5011, 0, "LB1", nullptr, 0, 1, 5001, 0, 0, 0, nullptr},
    {C_Frame, 5002, 0, "Fuses", nullptr, 0, 1, 0, 0, 5001, 0, nullptr},
    {C_CheckBox, 5012, 0, "CKSEL0", nullptr, 0, 1, 5002, 0, 0, 0, nullptr},
    {C_CheckBox, 5013, 0, "CKSEL1", nullptr, 0, 1, 5002, 5012, 0, 0, nullptr},
    {C_Label, 5075, 0, "Legende", nullptr, 0, 1, 0, 0, 5002, 0, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 5075, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 5075, 0, nullptr},
    END,
};
// Refers forward on purpose of placement: text 355 stands right of icon 353, which is listed later
// and lies in frame 354, itself below 355. Sorting the entries would lose the case of a reference
// to a control not yet listed.
CommandObject kAboutList[] = {
    {C_Text, 355, 0, "Kalmisto", nullptr, 0, 1, 0, 353, 0, 0, nullptr},
    {C_Frame, 354, 0, "", nullptr, CA_Sunken, 1, 0, 0, 355, 0, nullptr},
    {C_Icon, 353, 0, "Bild", ICON, 0, 1, 354, 0, 0, 0, nullptr},
    {C_Text, 356, 0, "Geräteprogrammierer", nullptr, 0, 1, 0, 0, 354, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 356, 0, nullptr},
    END,
};

// ShowWindow comes last, when all five panes have been added.
TestWindow::TestWindow(const char* name) : vCmdWindow(name, 700, 460) {
    menu = new vMenuPane(kTestMenu);
    AddPane(menu);
    bar1 = new vCommandPane(kToolBar);
    AddPane(bar1);
    bar2 = new vCommandPane(kToolBar2);
    AddPane(bar2);
    canvas = new TestCanvas;
    AddPane(canvas);
    status = new vStatusPane(kStatusBar);
    AddPane(status);
    ShowWindow();
}

// The window owns its panes and frees them here. A test that wants to know when the window goes
// away points deleted at its own bool, which must outlive the window; null means that nobody asks.
TestWindow::~TestWindow() {
    delete menu;
    delete canvas;
    delete bar1;
    delete bar2;
    delete status;
    if (deleted) *deleted = true;
}

// The command is logged before the callback runs, so onCommand already finds it as the last entry.
// Nothing goes on to the base class, unlike in MenuCommand and KeyIn.
void TestWindow::WindowCommand(int id, int val, CmdType type) {
    commands.push_back({id, val, type});
    if (onCommand) onCommand(id);
}

void TestWindow::MenuCommand(int id) {
    menus.push_back(id);
    vCmdWindow::MenuCommand(id);
}

// The log keeps only the Shift, Ctrl and Alt bits, so comparisons do not depend on other state
// bits. The base class still gets the full value.
void TestWindow::KeyIn(unsigned key, unsigned shift) {
    keys.emplace_back(key, shift & (VKM_Shift | VKM_Ctrl | VKM_Alt));
    vCmdWindow::KeyIn(key, shift);
}

Rect Geo(Widget w) {
    // A widget without a window has no place on the screen; callers can tell this case by the zero
    // width.
    if (!w || !XtIsRealized(w)) return {0, 0, 0, 0};
    Position x = 0, y = 0;
    XtTranslateCoords(w, 0, 0, &x, &y);
    Dimension width = 0, height = 0, border = 0;
    // Xt writes through these pointers in the size of each resource, so the variables must be of
    // type Dimension, not int.
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, nullptr);
    // XtTranslateCoords gives the corner inside the border, and width and height leave the border
    // out. With a border of 2, an 80 x 20 widget at (100, 50) becomes {98, 48, 84, 24}.
    return {x - border, y - border, width + 2 * border, height + 2 * border};
}

Rect Geo(const vBaseWindow& win, int id) { return Geo(vTest::Find(win, id)); }

// A point to click at, hence no size. Halves are rounded down: {10, 20, 5, 4} gives (12, 22).
Rect Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2, 0, 0}; }

Rect DumpedGeometry(const std::string& dump, const std::string& key) {
    Rect r{0, 0, 0, 0};
    const size_t at = dump.find(key);
    if (at != std::string::npos)
        std::sscanf(dump.c_str() + dump.find("geom=", at), "geom=%d %d %d %d", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// The blank after the id keeps a short id from matching the start of a longer one, such as 320 in
// 32000. Each call takes a fresh dump, so it sees menus opened just before.
Rect MenuEntry(int id) { return DumpedGeometry(vTest::Dump(), "menu id=" + std::to_string(id) + " "); }

void Xdo(const std::string& args, int pumpMs) {
    // Sends out requests still buffered in this process and waits until the server has handled
    // them; xdotool has its own connection and would otherwise act on an older screen.
    XSync(theApp->XDisplay(), False);
    const std::string cmd = "xdotool " + args;
    // A failed assertion leaves only this function, not the calling test, and skips the pump.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    vTest::Pump(pumpMs);
}

void ClickAt(int x, int y, int button) {
    // No --sync: it waits for a motion that never comes when the pointer is already there.
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y), 50);
    // A separate command, so the kit has handled the pointer's arrival before the button goes
    // down.
    Xdo("click " + std::to_string(button));
}

void Screenshot(const std::string& name) {
    // Lets pending redraws reach the screen before the picture is taken.
    vTest::Pump(100);
    const std::string dir = std::string(LAB_BUILD_DIR) + "/screenshots";
    // Fails when the folder already exists, which does no harm, so the result is ignored.
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/vkit_" + name + ".png";
    const std::string cmd = "/usr/bin/import -display " + std::string(DisplayString(theApp->XDisplay())) +
                            " -window root " + path + " 2>/dev/null";
    // A picture is only an extra: without the import tool the test goes on and no name is printed.
    if (std::system(cmd.c_str()) == 0) std::printf("screenshot: %s\n", path.c_str());
}
