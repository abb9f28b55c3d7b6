/*
 * Holds the constant layout of the main window as tables that the window and the kit walk row by
 * row until an end row. Menus nest by pointer: StandardMenu leads to the private menus and to
 * DeviceMenu, which leads to one submenu per family. Tool bar and dialog rows refer to each other
 * by id instead, for their frame and their neighbours. The ids tie everything together, since the
 * lists at the end pick out menu rows and buttons by number. Changing an id therefore means
 * changing each place that repeats it.
 */
#include "e2menus.h"

#include "e2icons.h"

namespace {
// Shared by the three StatBar fields, so that they change together.
constexpr unsigned kStatusAttr = 1024;
// A separator row for the private menus below; it carries no key and no submenu.
#define SEP {"-", M_Line, 0, nullptr, 0, nullptr, 0}
// The null label marks the end of a menu, so new rows must go in front of it. The device tables
// spell out the same row.
#define END_MENU {nullptr, 0, 0, nullptr, 0, nullptr, 0}
}  // namespace

// Ids run from 175 to 183 in row order. Together the thirteen device tables use 175 to 183 and 185
// to 307, each number once, so an id identifies one device row across all families.
MenuItem I2C8Menu[] = {
    {"", 175, 1, nullptr, 0, nullptr, 0},
    {"", 176, 1, nullptr, 0, nullptr, 0},
    {"", 177, 1, nullptr, 0, nullptr, 0},
    {"", 178, 1, nullptr, 0, nullptr, 0},
    {"", 179, 1, nullptr, 0, nullptr, 0},
    {"", 180, 1, nullptr, 0, nullptr, 0},
    {"", 181, 1, nullptr, 0, nullptr, 0},
    {"", 182, 1, nullptr, 0, nullptr, 0},
    {"", 183, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Starts at 185; no row in these tables has id 184, so the ids of the first two tables do not join
// up.
MenuItem I2C16Menu[] = {
    {"", 185, 1, nullptr, 0, nullptr, 0},
    {"", 186, 1, nullptr, 0, nullptr, 0},
    {"", 187, 1, nullptr, 0, nullptr, 0},
    {"", 188, 1, nullptr, 0, nullptr, 0},
    {"", 189, 1, nullptr, 0, nullptr, 0},
    {"", 190, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 300 to 304, far from the 190 that ends the table above: the order of the tables is not the
// order of the ids.
MenuItem AT17Menu[] = {
    {"", 300, 1, nullptr, 0, nullptr, 0},
    {"", 301, 1, nullptr, 0, nullptr, 0},
    {"", 302, 1, nullptr, 0, nullptr, 0},
    {"", 303, 1, nullptr, 0, nullptr, 0},
    {"", 304, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 191 to 197, continuing from the last id of I2C16Menu.
MenuItem MW16Menu[] = {
    {"", 191, 1, nullptr, 0, nullptr, 0},
    {"", 192, 1, nullptr, 0, nullptr, 0},
    {"", 193, 1, nullptr, 0, nullptr, 0},
    {"", 194, 1, nullptr, 0, nullptr, 0},
    {"", 195, 1, nullptr, 0, nullptr, 0},
    {"", 196, 1, nullptr, 0, nullptr, 0},
    {"", 197, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 198 to 204, directly after those of MW16Menu; 204 is the last before the AVR range.
MenuItem MW8Menu[] = {
    {"", 198, 1, nullptr, 0, nullptr, 0},
    {"", 199, 1, nullptr, 0, nullptr, 0},
    {"", 200, 1, nullptr, 0, nullptr, 0},
    {"", 201, 1, nullptr, 0, nullptr, 0},
    {"", 202, 1, nullptr, 0, nullptr, 0},
    {"", 203, 1, nullptr, 0, nullptr, 0},
    {"", 204, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 288 to 296, which follow the last PIC12Menu id, 287, and not the table above.
MenuItem SPIMenu[] = {
    {"", 288, 1, nullptr, 0, nullptr, 0},
    {"", 289, 1, nullptr, 0, nullptr, 0},
    {"", 290, 1, nullptr, 0, nullptr, 0},
    {"", 291, 1, nullptr, 0, nullptr, 0},
    {"", 292, 1, nullptr, 0, nullptr, 0},
    {"", 293, 1, nullptr, 0, nullptr, 0},
    {"", 294, 1, nullptr, 0, nullptr, 0},
    {"", 295, 1, nullptr, 0, nullptr, 0},
    {"", 296, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// The 52 rows use each id from 205 to 256 once, but not in ascending order. A row's position
// cannot be worked out from its id: 208 would be fourth by counting from 205, yet it stands ninth,
// and the fourth row is 224. Code that needs a row must search for its id.
MenuItem AVRMenu[] = {
    {"", 205, 1, nullptr, 0, nullptr, 0},
    {"", 206, 1, nullptr, 0, nullptr, 0},
    {"", 223, 1, nullptr, 0, nullptr, 0},
    {"", 224, 1, nullptr, 0, nullptr, 0},
    {"", 225, 1, nullptr, 0, nullptr, 0},
    {"", 207, 1, nullptr, 0, nullptr, 0},
    {"", 226, 1, nullptr, 0, nullptr, 0},
    {"", 227, 1, nullptr, 0, nullptr, 0},
    {"", 208, 1, nullptr, 0, nullptr, 0},
    {"", 228, 1, nullptr, 0, nullptr, 0},
    {"", 229, 1, nullptr, 0, nullptr, 0},
    {"", 254, 1, nullptr, 0, nullptr, 0},
    {"", 255, 1, nullptr, 0, nullptr, 0},
    {"", 256, 1, nullptr, 0, nullptr, 0},
    {"", 230, 1, nullptr, 0, nullptr, 0},
    {"", 231, 1, nullptr, 0, nullptr, 0},
    {"", 232, 1, nullptr, 0, nullptr, 0},
    {"", 233, 1, nullptr, 0, nullptr, 0},
    {"", 235, 1, nullptr, 0, nullptr, 0},
    {"", 236, 1, nullptr, 0, nullptr, 0},
    {"", 237, 1, nullptr, 0, nullptr, 0},
    {"", 238, 1, nullptr, 0, nullptr, 0},
    {"", 234, 1, nullptr, 0, nullptr, 0},
    {"", 239, 1, nullptr, 0, nullptr, 0},
    {"", 240, 1, nullptr, 0, nullptr, 0},
    {"", 241, 1, nullptr, 0, nullptr, 0},
    {"", 211, 1, nullptr, 0, nullptr, 0},
    {"", 212, 1, nullptr, 0, nullptr, 0},
    {"", 242, 1, nullptr, 0, nullptr, 0},
    {"", 213, 1, nullptr, 0, nullptr, 0},
    {"", 209, 1, nullptr, 0, nullptr, 0},
    {"", 210, 1, nullptr, 0, nullptr, 0},
    {"", 243, 1, nullptr, 0, nullptr, 0},
    {"", 214, 1, nullptr, 0, nullptr, 0},
    {"", 217, 1, nullptr, 0, nullptr, 0},
    {"", 218, 1, nullptr, 0, nullptr, 0},
    {"", 219, 1, nullptr, 0, nullptr, 0},
    {"", 246, 1, nullptr, 0, nullptr, 0},
    {"", 244, 1, nullptr, 0, nullptr, 0},
    {"", 220, 1, nullptr, 0, nullptr, 0},
    {"", 221, 1, nullptr, 0, nullptr, 0},
    {"", 222, 1, nullptr, 0, nullptr, 0},
    {"", 247, 1, nullptr, 0, nullptr, 0},
    {"", 245, 1, nullptr, 0, nullptr, 0},
    {"", 216, 1, nullptr, 0, nullptr, 0},
    {"", 249, 1, nullptr, 0, nullptr, 0},
    {"", 248, 1, nullptr, 0, nullptr, 0},
    {"", 215, 1, nullptr, 0, nullptr, 0},
    {"", 250, 1, nullptr, 0, nullptr, 0},
    {"", 251, 1, nullptr, 0, nullptr, 0},
    {"", 252, 1, nullptr, 0, nullptr, 0},
    {"", 253, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 257 to 261, taking up where the highest AVR id, 256, leaves off.
MenuItem AT89SMenu[] = {
    {"", 257, 1, nullptr, 0, nullptr, 0},
    {"", 258, 1, nullptr, 0, nullptr, 0},
    {"", 259, 1, nullptr, 0, nullptr, 0},
    {"", 260, 1, nullptr, 0, nullptr, 0},
    {"", 261, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Sixteen rows with ids 262 to 277 in order, so here row and id do run in step: the fifth row is
// 262 + 4 = 266.
MenuItem PIC16Menu[] = {
    {"", 262, 1, nullptr, 0, nullptr, 0},
    {"", 263, 1, nullptr, 0, nullptr, 0},
    {"", 264, 1, nullptr, 0, nullptr, 0},
    {"", 265, 1, nullptr, 0, nullptr, 0},
    {"", 266, 1, nullptr, 0, nullptr, 0},
    {"", 267, 1, nullptr, 0, nullptr, 0},
    {"", 268, 1, nullptr, 0, nullptr, 0},
    {"", 269, 1, nullptr, 0, nullptr, 0},
    {"", 270, 1, nullptr, 0, nullptr, 0},
    {"", 271, 1, nullptr, 0, nullptr, 0},
    {"", 272, 1, nullptr, 0, nullptr, 0},
    {"", 273, 1, nullptr, 0, nullptr, 0},
    {"", 274, 1, nullptr, 0, nullptr, 0},
    {"", 275, 1, nullptr, 0, nullptr, 0},
    {"", 276, 1, nullptr, 0, nullptr, 0},
    {"", 277, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 278 to 287 in order, between the PIC16 range and the SPI range that starts at 288.
MenuItem PIC12Menu[] = {
    {"", 278, 1, nullptr, 0, nullptr, 0},
    {"", 279, 1, nullptr, 0, nullptr, 0},
    {"", 280, 1, nullptr, 0, nullptr, 0},
    {"", 281, 1, nullptr, 0, nullptr, 0},
    {"", 282, 1, nullptr, 0, nullptr, 0},
    {"", 283, 1, nullptr, 0, nullptr, 0},
    {"", 284, 1, nullptr, 0, nullptr, 0},
    {"", 285, 1, nullptr, 0, nullptr, 0},
    {"", 286, 1, nullptr, 0, nullptr, 0},
    {"", 287, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 298 and 299; the 297 just below them belongs to SDEMenu, which comes after this table.
MenuItem IMBUSMenu[] = {
    {"", 298, 1, nullptr, 0, nullptr, 0},
    {"", 299, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// A family with a single device still needs a table with its end row, because DeviceMenu links to
// a submenu for each family.
MenuItem SDEMenu[] = {
    {"", 297, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Ids 305 to 307 are the highest device ids. The tool bar frames start at 309, so further device
// rows cannot simply count upwards.
MenuItem X2444Menu[] = {
    {"", 305, 1, nullptr, 0, nullptr, 0},
    {"", 306, 1, nullptr, 0, nullptr, 0},
    {"", 307, 1, nullptr, 0, nullptr, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
// Hangs under "&Device" in StandardMenu and is also exported on its own. A new family needs its
// table defined above this point and a row here before the null row; the sixth field holds the
// link to the submenu.
MenuItem DeviceMenu[] = {
    {"I2C Bus 8bit eeprom", 163, 1, nullptr, 0, I2C8Menu, 0},
    {"I2C Bus 16bit eeprom", 164, 1, nullptr, 0, I2C16Menu, 0},
    {"I2C Bus AT17 eeprom", 165, 1, nullptr, 0, AT17Menu, 0},
    {"MicroWire16 eeprom", 167, 1, nullptr, 0, MW16Menu, 0},
    {"MicroWire8 eeprom", 167, 1, nullptr, 0, MW8Menu, 0},
    {"SPI eeprom", 166, 1, nullptr, 0, SPIMenu, 0},
    {"AVR micro", 168, 1, nullptr, 0, AVRMenu, 0},
    {"AT89S micro", 169, 1, nullptr, 0, AT89SMenu, 0},
    {"PIC 16 micro", 170, 1, nullptr, 0, PIC16Menu, 0},
    {"PIC 12 micro", 171, 1, nullptr, 0, PIC12Menu, 0},
    {"ImBus eeprom", 172, 1, nullptr, 0, IMBUSMenu, 0},
    {"SDE2506 eeprom", 173, 1, nullptr, 0, SDEMenu, 0},
    {"X2444 eeprom", 174, 1, nullptr, 0, X2444Menu, 0},
    {nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

namespace {
// The program and data rows 143, 144, 146 and 147 are repeated in kSplitMenuItems and must be kept
// in step with it. The key text and the key code are separate fields: "Ctrl-L" goes with 12, as L
// is the twelfth letter, and both must be changed together.
MenuItem FileMenu[] = {
    {"&Neues Fenster", 32100, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Öffne Device Datei...", 32101, 1, nullptr, 0, nullptr, 0},
    {"Öffne &Programm (FLASH) Datei...", 143, 1, nullptr, 0, nullptr, 0},
    {"Öffne &Daten (EEPROM) Datei...", 144, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Speichere Device Datei", 32103, 1, nullptr, 0, nullptr, 0},
    {"Speichere Device Datei &unter...", 32104, 1, nullptr, 0, nullptr, 0},
    {"Speichere Programm (&FLASH) Datei unter...", 146, 1, nullptr, 0, nullptr, 0},
    {"Speichere Daten (&EEPROM) Datei unter...", 147, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Dateien wiederherstellen", 135, 1, "Ctrl-L", 12, nullptr, 0},
    {"Drucken...", 32105, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Schließen", 32102, 1, nullptr, 0, nullptr, 0},
    {"&Beenden", 32108, 1, nullptr, 0, nullptr, 0},
    SEP,
    {" ", 132, 1, nullptr, 0, nullptr, 0},
    {" ", 133, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
// Reached through "&Bearbeiten", the one labelled row of StandardMenu whose third field is 0.
MenuItem EditMenu[] = {
    {"Edit &Note...", 119, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"Edit Bu&ffer eingeschaltet", 120, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
// Read, write and verify each come as a group of three: everything, program, data. Only the first
// of each group has a key; the other two are listed in kSplitMenuItems. Key codes are letter
// positions, such as R = 18 and W = 23. Code 13 is not free for a new key, because the hex view's
// KeyIn takes 0x0D as Return.
MenuItem CommandMenu[] = {
    {"&Lese alles", 110, 1, "Ctrl-R", 18, nullptr, 0},
    {"Lese Program (FLASH)", 149, 1, nullptr, 0, nullptr, 0},
    {"Lese Data (EEPROM)", 150, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Schreibe alles", 111, 1, "Ctrl-W", 23, nullptr, 0},
    {"Schreibe Program (&FLASH)", 152, 1, nullptr, 0, nullptr, 0},
    {"Schreibe Data (EEPROM)", 153, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Vergleiche alles", 112, 1, "Ctrl-V", 22, nullptr, 0},
    {"Vergleiche Program (FLASH)", 155, 1, nullptr, 0, nullptr, 0},
    {"Vergleiche Data (EEPROM)", 156, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"Sicherheit- und Konfigurations&bits...", 130, 1, "Ctrl-S", 19, nullptr, 0},
    {"&Löschen", 114, 1, "Ctrl-E", 5, nullptr, 0},
    {"Rese&t", 115, 1, "Ctrl-T", 20, nullptr, 0},
    SEP,
    {"&Programm", 136, 1, "Ctrl-P", 16, nullptr, 0},
    {"Programm Optionen...", 137, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"Lese Kalibrierungsbyte für Oszillator", 141, 1, "Ctrl-O", 15, nullptr, 0},
    {"Optionen für Oszillator-Kalibrierung...", 140, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
// Row 162 is the only command in these menus that has 0 in its third field, where the others have
// 1.
MenuItem ScriptMenu[] = {
    {"&Laden und Ausführen...", 160, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Ausführen ", 162, 0, "Ctrl-I", 9, nullptr, 0},
    END_MENU,
};
// Ctrl-C (3) clears the buffer here, and Ctrl-V in CommandMenu verifies; neither has its usual
// clipboard meaning. The twelve key codes in the menus are all different, and a new one must stay
// so.
MenuItem ToolsMenu[] = {
    {"&Lösche Puffer", 121, 1, "Ctrl-C", 3, nullptr, 0},
    {"&Fülle Puffer...", 122, 1, nullptr, 0, nullptr, 0},
    {"&Double Bank", 123, 1, nullptr, 0, nullptr, 0},
    {"&Byte Tausch", 125, 1, nullptr, 0, nullptr, 0},
    {"Setze Serien&nummer", 139, 1, "Ctrl-N", 14, nullptr, 0},
    SEP,
    {"Seriennummer konfigurieren...", 138, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
MenuItem SetupMenu[] = {
    {"&Hardware Setup...", 106, 1, nullptr, 0, nullptr, 0},
    {"&Kalibrierung", 107, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
MenuItem HelpMenu[] = {
    {"&Hilfe", 118, 1, nullptr, 0, nullptr, 0},
    SEP,
    {"&Über", 117, 1, nullptr, 0, nullptr, 0},
    END_MENU,
};
}  // namespace

// The only way to the menus in the unnamed namespace, which other sources cannot name; they have
// to be defined above it for their addresses to be usable here.
MenuItem StandardMenu[] = {
    {"&Datei", 32000, 1, nullptr, 0, FileMenu, 0},
    {"&Bearbeiten", 32001, 0, nullptr, 0, EditMenu, 0},
    {"&Device", 108, 1, nullptr, 0, DeviceMenu, 0},
    {"&Befehl", 109, 1, nullptr, 0, CommandMenu, 0},
    {"Scri&pt", 157, 1, nullptr, 0, ScriptMenu, 0},
    {"&Tools", 124, 1, nullptr, 0, ToolsMenu, 0},
    {"&Setup", 105, 1, nullptr, 0, SetupMenu, 0},
    {"&?", 116, 1, nullptr, 0, HelpMenu, 0},
    END_MENU,
};

// Every slot starts as null, so the list is empty until it is filled. With a null entry as end
// mark, 128 slots hold at most 127 names.
const char* comboList1[kComboListSize] = {nullptr};
// Starts with one entry of 15 characters; the slots after it are null. ToolBar points at the array
// itself, so new names must be written into these slots.
const char* comboList2[kComboListSize] = {"123456789012345", nullptr};

namespace {
// ToolBar2 casts the const away to fit this into its item list field. The array is still const, so
// writing through that pointer would be undefined behaviour.
const char kNoteSizing[] = "X                                                                 ";
const char kNoteLabel[] = "BemerkungX                                                                 ";
}  // namespace

// kind, id, value, title, item list, attributes, sensitive, frame, right of, below, size, tip
CommandObject ToolBar[] = {
    {C_Frame, 309, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 334, 0, "New", &iconNew, 0, 1, 309, 0, 0, 0, "Neues Fenster"},
    {C_Label, 382, 0, " ", nullptr, 0, 1, 309, 334, 0, 0, nullptr},
    {C_IconButton, 323, 0, "Open", &iconOpen, 0, 1, 309, 382, 0, 0, "Öffne Device Datei"},
    {C_IconButton, 325, 0, "Open Flash", &iconOpenFlash, 0, 1, 309, 323, 0, 0, "Programmdatei öffnen (FLASH)"},
    {C_IconButton, 324, 0, "Open Eep", &iconOpenEep, 0, 1, 309, 325, 0, 0, "Datendatei öffnen (EEPROM)"},
    {C_Label, 383, 0, " ", nullptr, 0, 1, 309, 324, 0, 0, nullptr},
    {C_IconButton, 326, 0, "Save", &iconSave, 0, 1, 309, 383, 0, 0, "Speichere Device Datei"},
    {C_IconButton, 328, 0, "Save Flash", &iconSaveFlash, 0, 1, 309, 326, 0, 0, "Programmdatei speichern (FLASH)"},
    {C_IconButton, 327, 0, "Save Eep", &iconSaveEep, 0, 1, 309, 328, 0, 0, "Datendatei speichern (EEPROM)"},
    {C_Label, 384, 0, " ", nullptr, 0, 1, 309, 327, 0, 0, nullptr},
    {C_IconButton, 330, 0, "Reload", &iconReload, 0, 1, 309, 384, 0, 0, "Dateien wiederherstellen"},
    {C_IconButton, 335, 0, "Script", &iconScript, 0, 1, 309, 330, 0, 0, "Script ausführen"},
    {C_IconButton, 331, 0, "Print", &iconPrint, 0, 1, 309, 335, 0, 0, "Drucke Puffer"},
    {C_IconButton, 338, 0, "Setup", &iconSetup, 0, 1, 309, 331, 0, 0, "Setup-Dialog öffnen"},
    {C_IconButton, 333, 0, "Help", &iconHelp, 0, 1, 309, 338, 0, 0, "Über Kalmisto"},
    {C_Frame, 310, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Icon, 339, 0, "Dev.Type", &iconChip, 0, 1, 310, 0, 0, 0, nullptr},
    {C_ComboBox, 341, 0, "Chip Type", comboList1, 0, 1, 310, 339, 0, 0, "Wähle Device-Familie"},
    {C_ComboBox, 343, 0, "Chip SubType", comboList2, 0, 1, 310, 341, 0, 0, "Wähle Device-Typ"},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};

// Each item names its left neighbour by id, so the row is a chain: 313, 315, 314, 383, 316 and so
// on. To insert a button between 313 and 315, place it right of 313 and make 315 refer to the new
// id. Labels 383 and 384 also occur in ToolBar, so these ids are unique only within one bar.
CommandObject ToolBar2[] = {
    {C_Frame, 311, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 313, 0, "Read All", &iconReadAll, 0, 1, 311, 0, 0, 0, "Lese Device"},
    {C_IconButton, 315, 0, "Read Flash", &iconReadFlash, 0, 1, 311, 313, 0, 0, "Lese Programmspeicher (FLASH)"},
    {C_IconButton, 314, 0, "Read Eep", &iconReadEep, 0, 1, 311, 315, 0, 0, "Lese Data Speicher (EEPROM)"},
    {C_Label, 383, 0, " ", nullptr, 0, 1, 311, 314, 0, 0, nullptr},
    {C_IconButton, 316, 0, "Write", &iconWriteAll, 0, 1, 311, 383, 0, 0, "Schreibe Device"},
    {C_IconButton, 318, 0, "Write Flash", &iconWriteFlash, 0, 1, 311, 316, 0, 0,
     "Schreibe Programmspeicher (FLASH)"},
    {C_IconButton, 317, 0, "Write Eep", &iconWriteEep, 0, 1, 311, 318, 0, 0, "Schreibe Datenspeicher (EEPROM)"},
    {C_Label, 384, 0, " ", nullptr, 0, 1, 311, 317, 0, 0, nullptr},
    {C_IconButton, 329, 0, "Erase", &iconErase, 0, 1, 311, 384, 0, 0, "Komplettes Device mit FF löschen"},
    {C_IconButton, 322, 0, "Lock", &iconLock, 0, 1, 311, 329, 0, 0, "Sicherheit- und Konfigurationsbits"},
    {C_IconButton, 337, 0, "Serial Number", &iconSerNum, 0, 1, 311, 322, 0, 0, "Setze Seriennummer"},
    {C_IconButton, 336, 0, "Program", &iconProgram, 0, 1, 311, 337, 0, 0, "Programmierung starten"},
    {C_Frame, 312, 0, "", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_IconButton, 332, 0, "Edit Note", &iconEdit, 0, 1, 312, 0, 0, 0, "Bearbeite Device-Beschreibung"},
    {C_Text, 348, 0, "", const_cast<char*>(kNoteSizing), 0, 1, 312, 332, 0, 0, " Bemerkung"},
    {C_Label, 347, 0, kNoteLabel, nullptr, 16, 1, 312, 332, 0, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};

// Fields are told apart by id, not by position: the order is 349, 345, 351. A null text ends the
// list.
vStatus StatBar[] = {
    {"Kalmisto   ", 349, kStatusAttr, 1, 0},
    {"                           ", 345, kStatusAttr, 1, 0},
    {"    Size     0 Bytes     CRC  0000h      ", 351, kStatusAttr, 1, 0},
    {nullptr, 0, 0, 0, 0},
};

// Laid out through the "right of" and "below" columns: 365 and 366 stand under 364, 367 and 368
// under 365, and the buttons under 367 with OK to the right of Cancel. OK is the default button.
// The two text inputs have sizes 32 and 80.
CommandObject Notes[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Label, 365, 0, " Chip-Kennung", nullptr, 0, 1, 0, 0, 364, 0, nullptr},
    {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 365, 364, 32, nullptr},
    {C_Label, 367, 0, " Bemerkung", nullptr, 0, 1, 0, 0, 365, 0, nullptr},
    {C_TextIn, 368, 0, "", nullptr, 0, 1, 0, 367, 365, 80, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 367, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 367, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};

// Covers both bars: 313, 316 and 322 are in ToolBar2, the other seven in ToolBar. The length is
// fixed here and in the header; with fewer values than slots, the rest would silently become id 0.
const int kBusyItems[10] = {341, 343, 313, 316, 322, 323, 326, 330, 331, 333};
// Pairs of program and data ids: the first three pairs come from CommandMenu (read, write,
// verify), the last two from FileMenu (open, save).
const int kSplitMenuItems[10] = {149, 150, 152, 153, 155, 156, 143, 144, 146, 147};
// The same kind of pairs for the buttons, FLASH before EEPROM: 325 to 327 are in ToolBar, 315 to
// 317 in ToolBar2.
const int kSplitButtons[8] = {325, 324, 328, 327, 315, 314, 318, 317};
