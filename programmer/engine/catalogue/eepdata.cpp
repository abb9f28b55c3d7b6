// The chip catalogue as data: every family, every row, and the lock and fuse bit names.
// Lookups live in eeptypes.cpp; nothing here has code in it.
#include "eepdata.h"

// Per family: primary type, table name, device class, bank size, sub type chosen when 0 is asked
// (0 = the family keeps its "auto" row), and which optional columns the family has.
const EEPFamily eep_families[] = {
    {1, "eep24xx", "E24xx", 256, 0, false, false, EEPAddr::Size},
    {2, "eep24xx2", "E24xx2", 256, 16, false, false, EEPAddr::Size},
    {3, "eepAt90s", "At90sxx", 1, 2, true, true, EEPAddr::Size},
    {4, "eep93x6", "At93cxx", 2, 1, false, false, EEPAddr::Own},
    {5, "eepPic16", "Pic16xx", 1, 1, true, false, EEPAddr::Size},
    {6, "eep250xx", "At250xx", 1, 1, false, false, EEPAddr::None},
    {7, "eep2506", "Sde2506", 1, 1, false, false, EEPAddr::None},
    {8, "eep24xx5", "E24xx5", 256, 0, false, false, EEPAddr::Size},
    {9, "eep25xxx", "At25xxx", 1, 4, false, false, EEPAddr::None},
    {10, "eepAt89s", "At89sxx", 1, 2, true, true, EEPAddr::Size},
    {11, "eepPic168xx", "Pic168xx", 1, 0, true, false, EEPAddr::Size},
    {12, "eepnvm3060", "Nvm3060", 1, 4, false, false, EEPAddr::None},
    {13, "eep93xx8", "At93cxx8", 1, 1, false, false, EEPAddr::Own},
    {14, "eepPic125", "Pic125xx", 1, 4, true, false, EEPAddr::Size},
    {16, "eep2444", "X2444", 2, 1, false, false, EEPAddr::Own},
    {17, "eep24xx1A", "E24xx1", 128, 1, false, false, EEPAddr::Size},
    {18, "eep17xxx", "At17xxx", 1, 2, false, false, EEPAddr::Size},
    {19, "eep24xx1B", "mE2401", 128, 1, false, false, EEPAddr::Size},
};
// Taken from the array, so a new family row is counted without another edit. A type is not its
// index plus one throughout: number 15 is absent, so type 14 sits at index 13 but type 16 at index
// 14.
const int eep_family_count = sizeof eep_families / sizeof eep_families[0];

// Rows in family order; within a family the order is the row index (-1: the family has no such column).
// The Microwire x8 rows show the names of the x16 rows in the menus; they are stored and selected by name
// with the organisation added ("9346x8"), while the bare names keep meaning the x16 chips.
const EEPRow eep_rows[] = {
    // pri, sub, name, size in banks, split, write page, address size
    {1, 0, "24XX Auto", 253, -1, -1, -1},
    {1, 1, "2402", 1, -1, -1, -1},
    {1, 2, "2404", 2, -1, -1, -1},
    {1, 4, "2408", 4, -1, -1, -1},
    {1, 8, "2416", 8, -1, -1, -1},
    {2, 8, "24E16", 8, -1, -1, -1},
    {2, 16, "2432", 16, -1, -1, -1},
    {2, 32, "2464/2465", 32, -1, -1, -1},
    {2, 64, "24128", 64, -1, -1, -1},
    {2, 128, "24256", 128, -1, -1, -1},
    {2, 256, "24512", 256, -1, -1, -1},
    {3, 2, "AT90S1200", 1088, 1024, 0, -1},
    {3, 3, "AT90S2313", 2176, 2048, 0, -1},
    {3, 10, "AT90S2323", 2176, 2048, 0, -1},
    {3, 12, "AT90S2333", 2176, 2048, 0, -1},
    {3, 11, "AT90S2343", 2176, 2048, 0, -1},
    {3, 4, "AT90S4414", 4352, 4096, 0, -1},
    {3, 13, "AT90S4433", 4352, 4096, 0, -1},
    {3, 14, "AT90S4434", 4352, 4096, 0, -1},
    {3, 5, "AT90S8515", 8704, 8192, 0, -1},
    {3, 15, "AT90C8534", 8704, 8192, 0, -1},
    {3, 16, "AT90S8535", 8704, 8192, 0, -1},
    {3, 256, "AT90CAN32", 33792, 32768, 128, -1},
    {3, 257, "AT90CAN64", 67584, 65536, 256, -1},
    {3, 258, "AT90CAN128", 135168, 131072, 256, -1},
    {3, 21, "ATmega8515", 8704, 8192, 64, -1},
    {3, 22, "ATmega8535", 8704, 8192, 64, -1},
    {3, 49, "ATmega48", 4352, 4096, 64, -1},
    {3, 26, "ATmega8", 8704, 8192, 64, -1},
    {3, 50, "ATmega88", 8704, 8192, 64, -1},
    {3, 34, "ATmega16", 16896, 16384, 128, -1},
    {3, 32, "ATmega161", 16896, 16384, 128, -1},
    {3, 37, "ATmega162", 16896, 16384, 128, -1},
    {3, 33, "ATmega163", 16896, 16384, 128, -1},
    {3, 39, "ATmega164", 16896, 16384, 128, -1},
    {3, 51, "ATmega168", 16896, 16384, 128, -1},
    {3, 38, "ATmega169", 16896, 16384, 128, -1},
    {3, 36, "ATmega32", 33792, 32768, 128, -1},
    {3, 35, "ATmega323", 33792, 32768, 128, -1},
    {3, 40, "ATmega324", 33792, 32768, 128, -1},
    {3, 57, "ATmega328", 33792, 32768, 128, -1},
    {3, 8, "ATmega603", 67584, 65536, 256, -1},
    {3, 9, "ATmega103", 135168, 131072, 256, -1},
    {3, 42, "ATmega64", 67584, 65536, 256, -1},
    {3, 52, "ATmega640", 69632, 65536, 256, -1},
    {3, 41, "ATmega644", 67584, 65536, 256, -1},
    {3, 48, "ATmega128", 135168, 131072, 256, -1},
    {3, 53, "ATmega1280", 135168, 131072, 256, -1},
    {3, 54, "ATmega1281", 135168, 131072, 256, -1},
    {3, 55, "ATmega2560", 266240, 262144, 256, -1},
    {3, 56, "ATmega2561", 266240, 262144, 256, -1},
    {3, 18, "ATtiny12", 1088, 1024, 0, -1},
    {3, 19, "ATtiny13", 1088, 1024, 32, -1},
    {3, 20, "ATtiny15", 1088, 1024, 0, -1},
    {3, 17, "ATtiny22", 2176, 2048, 0, -1},
    {3, 133, "ATtiny25", 2176, 2048, 32, -1},
    {3, 131, "ATtiny26", 2176, 2048, 32, -1},
    {3, 136, "ATtiny261", 2176, 2048, 32, -1},
    {3, 132, "ATtiny2313", 2176, 2048, 32, -1},
    {3, 134, "ATtiny45", 4352, 4096, 64, -1},
    {3, 137, "ATtiny461", 4352, 4096, 64, -1},
    {3, 135, "ATtiny85", 8704, 8192, 64, -1},
    {3, 138, "ATtiny861", 8704, 8192, 64, -1},
    {4, 1, "9306", 16, -1, -1, 64},
    {4, 4, "9346", 64, -1, -1, 64},
    {4, 8, "9356", 128, -1, -1, 256},
    {4, 9, "9357", 128, -1, -1, 128},
    {4, 16, "9366", 256, -1, -1, 256},
    {4, 32, "9376", 512, -1, -1, 1024},
    {4, 64, "9386", 1024, -1, -1, 1024},
    {5, 2, "PIC16X83", 1088, 1024, -1, -1},
    {5, 1, "PIC16X84", 2112, 2048, -1, -1},
    {6, 1, "25010", 128, -1, -1, -1},
    {6, 2, "25020", 256, -1, -1, -1},
    {6, 4, "25040", 512, -1, -1, -1},
    {7, 1, "SDE2506", 128, -1, -1, -1},
    {8, 16, "24325", 16, -1, -1, -1},
    {8, 32, "24645", 32, -1, -1, -1},
    {9, 4, "25080", 1024, -1, -1, -1},
    {9, 8, "25160", 2048, -1, -1, -1},
    {9, 16, "25320", 4096, -1, -1, -1},
    {9, 32, "2564X/95640", 8192, -1, -1, -1},
    {9, 64, "25128", 16384, -1, -1, -1},
    {9, 128, "25256", 32768, -1, -1, -1},
    {10, 2, "AT89S8252", 10240, 8192, 0, -1},
    {10, 3, "AT89S8253", 14336, 12288, 64, -1},
    {10, 6, "AT89S51", 4096, 4096, 256, -1},
    {10, 5, "AT89S52", 8192, 8192, 256, -1},
    {10, 4, "AT89S53", 12288, 12288, 0, -1},
    {11, 0, "PIC168XX Auto", 64768, 0, -1, -1},
    {11, 1, "PIC16F84A", 2112, 2048, -1, -1},
    {11, 2, "PIC16F870", 4160, 4096, -1, -1},
    {11, 3, "PIC16F871", 4160, 4096, -1, -1},
    {11, 4, "PIC16F872", 4160, 4096, -1, -1},
    {11, 5, "PIC16F873", 8320, 8192, -1, -1},
    {11, 6, "PIC16F874", 8320, 8192, -1, -1},
    {11, 8, "PIC16F876", 16640, 16384, -1, -1},
    {11, 9, "PIC16F877", 16640, 16384, -1, -1},
    {11, 10, "PIC16F873A", 8320, 8192, -1, -1},
    {11, 11, "PIC16F874A", 8320, 8192, -1, -1},
    {11, 12, "PIC16F876A", 16640, 16384, -1, -1},
    {11, 13, "PIC16F877A", 16640, 16384, -1, -1},
    {11, 32, "PIC16F627", 2176, 2048, -1, -1},
    {11, 33, "PIC16F628", 4224, 4096, -1, -1},
    {12, 3, "MDA2062", 128, -1, -1, -1},
    {12, 4, "NVM3060", 512, -1, -1, -1},
    {13, 1, "9306", 32, -1, -1, 128, "9306x8"},
    {13, 4, "9346", 128, -1, -1, 128, "9346x8"},
    {13, 8, "9356", 256, -1, -1, 512, "9356x8"},
    {13, 9, "9357", 256, -1, -1, 256, "9357x8"},
    {13, 16, "9366", 512, -1, -1, 512, "9366x8"},
    {13, 32, "9376", 1024, -1, -1, 2048, "9376x8"},
    {13, 64, "9386", 2048, -1, -1, 2048, "9386x8"},
    {14, 4, "PIC12C508", 1024, 1024, -1, -1},
    {14, 5, "PIC12C509", 2048, 2048, -1, -1},
    {14, 8, "PIC12C508A", 1024, 1024, -1, -1},
    {14, 9, "PIC12C509A", 2048, 2048, -1, -1},
    {14, 16, "PIC12E518", 1024, 1024, -1, -1},
    {14, 17, "PIC12E519", 2048, 2048, -1, -1},
    {14, 48, "PIC12C671", 1024, 1024, -1, -1},
    {14, 49, "PIC12C672", 2048, 2048, -1, -1},
    {14, 50, "PIC12CE673", 1024, 1024, -1, -1},
    {14, 51, "PIC12CE674", 2048, 2048, -1, -1},
    {16, 1, "S2430", 8, -1, -1, 8},
    {16, 2, "X2444", 16, -1, -1, 16},
    {16, 3, "X2445", 16, -1, -1, 16},
    {17, 1, "2401-A", 1, -1, -1, -1},
    {18, 2, "AT1765", 8192, -1, -1, -1},
    {18, 3, "AT17128", 16384, -1, -1, -1},
    {18, 4, "AT17256", 32768, -1, -1, -1},
    {18, 5, "AT17512", 65536, -1, -1, -1},
    {18, 6, "AT17010", 131072, -1, -1, -1},
    {19, 1, "2401-B", 1, -1, -1, -1},
};
// Follows the array as rows are added. Size times the family's bank size gives bytes: the x16 9346
// has 64 banks of 2, its x8 row 128 banks of 1, both 128 bytes. A split above 0 counts in the same
// unit: ATmega8 has 8704, which leaves 512 beyond the first 8192.
const int eep_row_count = sizeof eep_rows / sizeof eep_rows[0];

// Lock and fuse bit names, one group per set of identical contents. A byte is {mask, names of bit 7 .. bit 0}.
static const EEPFuseGroup group0 = {
    // AT90S1200, AT90S2313, AT90S4414, AT90S8515, AT90C8534
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// A group holds four lock bytes, then four fuse bytes, the low byte last in each half, and {0, {}}
// where there is nothing to name. Here 0x06 is lock bits 2 and 1, and 0x01 is fuse bit 0, FSTRT,
// which group 0 does not have.
static const EEPFuseGroup group1 = {
    // AT90S4434, AT90S8535, AT90S2323
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x01, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "FSTRT "}}},
};
// The fuse mask 0x1F covers bits 4 to 0, from BODLEVEL down to CKSEL0. SPIEN is named at bit 5 but
// stays outside the mask, so a name alone does not mean that the mask includes the bit.
static const EEPFuseGroup group2 = {
    // AT90S2333, AT90S4433
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x1F, {nullptr, nullptr, "SPIEN ", "BODLEVEL ", "BODEN ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The masks are those of group 1; only the name at fuse bit 0, RCEN for FSTRT, keeps the two
// apart. ATtiny22 gets here through record 0x30011: family 3, sub type 0x11, the 17 of its row.
static const EEPFuseGroup group3 = {
    // AT90S2343, ATtiny22
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x01, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "RCEN "}}},
};
// Mask 0xCF is 1100 1111, so bits 5 and 4, SPIEN and RSTDISBL, are named yet left out. A fuse byte
// of 0xE4 reduces to 0xC4 under it: BODLEVEL, BODEN and CKSEL2.
static const EEPFuseGroup group4 = {
    // ATtiny12
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0xCF, {"BODLEVEL ", "BODEN ", "SPIEN ", "RSTDISBL ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The lock names sit one bit lower than in group 4: 0x03, with Lock1 at bit 0. The fuses take two
// bytes, the high one first; 0x1E leaves out RSTDISBL at bit 0, and 0x7F leaves out SPIEN at bit
// 7.
static const EEPFuseGroup group5 = {
    // ATtiny13
    {{0, {}}, {0, {}}, {0, {}}, {0x03, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0x1E, {nullptr, nullptr, nullptr, "SELFPRGEN ", "DWEN ", "BODLEVEL1 ", "BODLEVEL0 ", "RSTDISBL "}}, {0x7F, {"SPIEN ", "EESAVE ", "WDTON ", "CKDIV8 ", "SUT1 ", "SUT0 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The lock mask is 0x06 again, with Lock1 at bit 1. The fuse mask 0xC3 is 1100 0011: bits 3 and 2
// have no name, while bits 5 and 4 have names that the mask leaves out.
static const EEPFuseGroup group6 = {
    // ATtiny15
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0xC3, {"BODLEVEL ", "BODEN ", "SPIEN ", "RSTDISBL ", nullptr, nullptr, "CKSEL1 ", "CKSEL0 "}}},
};
// The high fuse mask 0x07 takes EESAVE, BODLEVEL and BODEN; RSTDISBL at bit 4 and SPIEN at bit 3
// are named outside it. The low byte is covered whole. The row's sub type 131 is the 0x83 in
// record 0x30083.
static const EEPFuseGroup group7 = {
    // ATtiny26
    {{0, {}}, {0, {}}, {0, {}}, {0x03, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0x07, {nullptr, nullptr, nullptr, "RSTDISBL ", "SPIEN ", "EESAVE ", "BODLEVEL ", "BODEN "}}, {0xFF, {"PLLCK ", "CKOPT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Three fuse bytes are in use, in the order extended, high, low. The high mask 0xDE is 1101 1110,
// which leaves out SPIEN at bit 5 and RSTDISBL at bit 0; the BODLEVEL bits between them are 3 to
// 1.
static const EEPFuseGroup group8 = {
    // ATtiny2313
    {{0, {}}, {0, {}}, {0, {}}, {0x03, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x01, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "SPMEN "}}, {0xDE, {"DWEN ", "EESAVE ", "SPIEN ", "WDTON ", "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 ", "RSTDISBL "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Six chips share this group, so an edit here reaches all of them. The high byte is ordered unlike
// group 8: RSTDISBL is at bit 7 and BODLEVEL0 at bit 0, so leaving out bits 7 and 5 gives 0x5F.
static const EEPFuseGroup group9 = {
    // ATtiny25, ATtiny45, ATtiny85, ATtiny261, ATtiny461, ATtiny861
    {{0, {}}, {0, {}}, {0, {}}, {0x03, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x01, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "SELFPRGEN "}}, {0x5F, {"RSTDISBL ", "DWEN ", "SPIEN ", "WDTON ", "EESAVE ", "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The fuse half equals that of group 9; the lock byte sets this one apart. Mask 0x3F adds two boot
// lock pairs above Lock2 and Lock1: BootLock02 and 01 at bits 3 and 2, BootLock12 and 11 at bits 5
// and 4.
static const EEPFuseGroup group10 = {
    // ATmega48
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x01, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "SELFPRGEN "}}, {0x5F, {"RSTDISBL ", "DWEN ", "SPIEN ", "WDTON ", "EESAVE ", "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Differs from group 10 in the extended fuse byte alone, where 0x07 covers BOOTSZ1, BOOTSZ0 and
// BOOTRST instead of the single SELFPRGEN. That keeps ATmega48 in a group of its own.
static const EEPFuseGroup group11 = {
    // ATmega88, ATmega168, ATmega328
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x07, {nullptr, nullptr, nullptr, nullptr, nullptr, "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0x5F, {"RSTDISBL ", "DWEN ", "SPIEN ", "WDTON ", "EESAVE ", "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Here the boot bits are in the high byte and the BODLEVEL bits in the extended one, the reverse
// of group 11. The high mask 0xDF leaves out only bit 5, SPIEN; JTAGEN at bit 6 is inside it.
static const EEPFuseGroup group12 = {
    // ATmega164, ATmega324, ATmega644, ATmega640, ATmega1280, ATmega1281, ATmega2560, ATmega2561
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x07, {nullptr, nullptr, nullptr, nullptr, nullptr, "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 "}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "WDTON ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// High and low fuse bytes match group 12, but BODLEVEL sits one bit higher in the extended byte:
// 0x0E is bits 3 to 1, and TA0SEL at bit 0 is left out. Sub types exceed one byte here: 256 gives
// 0x30100.
static const EEPFuseGroup group13 = {
    // AT90CAN32, AT90CAN64, AT90CAN128
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x0E, {nullptr, nullptr, nullptr, nullptr, "BODLEVEL2 ", "BODLEVEL1 ", "BODLEVEL0 ", "TA0SEL "}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "WDTON ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Mask 0x0B is binary 1011: EESAVE at bit 3, SUT1 and SUT0 at bits 1 and 0. The nullptr for bit 2
// has to stay, because a name belongs to its bit by position.
static const EEPFuseGroup group14 = {
    // ATmega603, ATmega103
    {{0, {}}, {0, {}}, {0, {}}, {0x06, {nullptr, nullptr, nullptr, nullptr, nullptr, "Lock2 ", "Lock1 ", nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x0B, {nullptr, nullptr, nullptr, nullptr, "EESAVE ", nullptr, "SUT1 ", "SUT0 "}}},
};
// With no extended byte, the two fuse bytes fill the last two places. The high mask 0x5F leaves
// out RSTDISBL and SPIEN: a value of 0xD9 reduces to 0x59, which is WDTON, CKOPT, EESAVE and
// BOOTRST.
static const EEPFuseGroup group15 = {
    // ATmega8
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0x5F, {"RSTDISBL ", "WDTON  ", "SPIEN ", "CKOPT ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"BODLEVEL ", "BODEN ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Like group 15 except at high bit 7, where S8515C replaces RSTDISBL and is inside the mask, which
// makes it 0xDF instead of 0x5F. SPIEN at bit 5 is still left out.
static const EEPFuseGroup group16 = {
    // ATmega8515
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0xDF, {"S8515C ", "WDTON  ", "SPIEN ", "CKOPT ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"BODLEVEL ", "BODEN ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The masks equal those of group 16. One name, S8535C at high bit 7, needs a separate group,
// because names belong to the group and not to the chip's record.
static const EEPFuseGroup group17 = {
    // ATmega8535
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0xDF, {"S8535C ", "WDTON  ", "SPIEN ", "CKOPT ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"BODLEVEL ", "BODEN ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The extended mask 0x03 brings M103C at bit 1 and WDTON at bit 0. WDTON is therefore not in the
// high byte as it is in group 16; bits 7 and 6 there are OCDEN and JTAGEN.
static const EEPFuseGroup group18 = {
    // ATmega64, ATmega128
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x03, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "M103C ", "WDTON  "}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "CKOPT ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"BODLEVEL ", "BODEN ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// High and low fuse bytes repeat group 18, but the extended byte is empty, so there is no M103C or
// WDTON here. A bit added to this group would appear for both ATmega16 and ATmega32.
static const EEPFuseGroup group19 = {
    // ATmega16, ATmega32
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "CKOPT ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"BODLEVEL ", "BODEN ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The fuse names share one byte, with BOOTRST at bit 6 and the CKSEL bits at 2 to 0; bit 7 is
// unnamed. The lock byte carries the boot lock pairs all the same, under mask 0x3F.
static const EEPFuseGroup group20 = {
    // ATmega161
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x7F, {nullptr, "BOOTRST ", "SPIEN ", "BODLEVEL ", "BODEN ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The high fuse byte holds just the three boot bits, 0x07. In the low byte 0xCF skips bits 5 and
// 4, which have no names here, whereas the same mask in group 4 passes over two named bits.
static const EEPFuseGroup group21 = {
    // ATmega163
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0x07, {nullptr, nullptr, nullptr, nullptr, nullptr, "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xCF, {"BODLEVEL ", "BODEN ", nullptr, nullptr, "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The extended mask 0x1E is bits 4 to 1, with M161C above the three brown-out bits. Their digit
// stands inside the name, BOD2LEVEL and not BODLEVEL2, so a search by name has to allow for both
// spellings.
static const EEPFuseGroup group22 = {
    // ATmega162
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x1E, {nullptr, nullptr, nullptr, "M161C ", "BOD2LEVEL ", "BOD1LEVEL ", "BOD0LEVEL ", nullptr}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "WDTON  ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Only the extended byte differs from group 22: bit 4 has no name, and RSTDISBL is named at bit 0
// but left out. An extended value of 0x0F reduces to 0x0E, the three brown-out bits.
static const EEPFuseGroup group23 = {
    // ATmega169
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0x0E, {nullptr, nullptr, nullptr, nullptr, "BOD2LEVEL ", "BOD1LEVEL ", "BOD0LEVEL ", "RSTDISBL "}}, {0xDF, {"OCDEN ", "JTAGEN ", "SPIEN ", "WDTON  ", "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xFF, {"CKDIV8 ", "CKOUT ", "SUT1 ", "SUT0 ", "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// Both fuse masks are 0xCF, yet the skipped bits differ. In the high byte bit 5 is SPIEN, named
// but left out, and bit 4 is unnamed; in the low byte neither of the two has a name.
static const EEPFuseGroup group24 = {
    // ATmega323
    {{0, {}}, {0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "BootLock12 ", "BootLock11 ", "BootLock02 ", "BootLock01 ", "Lock2 ", "Lock1 "}}},
    {{0, {}}, {0, {}}, {0xCF, {"OCDEN ", "JTAGEN ", "SPIEN ", nullptr, "EESAVE ", "BOOTSZ1 ", "BOOTSZ0 ", "BOOTRST "}}, {0xCF, {"BODLEVEL ", "BODEN ", nullptr, nullptr, "CKSEL3 ", "CKSEL2 ", "CKSEL1 ", "CKSEL0 "}}},
};
// The lock bits fill the top of the byte with LB1 highest, so 0xE0 is bits 7 to 5 and a value of
// 0x60 is LB2 and LB3. The fuse half is empty; this group names lock bits only.
static const EEPFuseGroup group25 = {
    // AT89S8252, AT89S53
    {{0, {}}, {0, {}}, {0, {}}, {0xE0, {"LB1 ", "LB2 ", "LB3 ", nullptr, nullptr, nullptr, nullptr, nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// LB1 to LB3 run downwards as in group 25, but from bit 2 to bit 0, which makes the mask 0x07.
// There is a fuse byte as well, 0x0F, from ClkSel at bit 3 to SerProg at bit 0.
static const EEPFuseGroup group26 = {
    // AT89S8253
    {{0, {}}, {0, {}}, {0, {}}, {0x07, {nullptr, nullptr, nullptr, nullptr, nullptr, "LB1 ", "LB2 ", "LB3 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0x0F, {nullptr, nullptr, nullptr, nullptr, "ClkSel ", "UserRow ", "x2Mode ", "SerProg "}}},
};
// The order is the reverse of group 26: LB1 is lowest, at bit 2, and LB3 highest, at bit 4. A
// value of 0x0C is LB1 and LB2 here; read by group 26 it would show LB1 alone.
static const EEPFuseGroup group27 = {
    // AT89S51, AT89S52: named as their lock read gives them (xxx LB3 LB2 LB1 xx)
    {{0, {}}, {0, {}}, {0, {}}, {0x1C, {nullptr, nullptr, nullptr, "LB3 ", "LB2 ", "LB1 ", nullptr, nullptr}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// In the PIC groups the configuration word takes the lock half and the fuse half stays empty. Five
// bits are named here, mask 0x1F; a low byte of 0x0A has CP and FOSC1 set.
static const EEPFuseGroup group28 = {
    // PIC12C508, PIC12C509, PIC12C508A, PIC12C509A, PIC12E518, PIC12E519
    {{0, {}}, {0, {}}, {0, {}}, {0x1F, {nullptr, nullptr, nullptr, "MCLRE ", "CP ", "WDTE ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// The word spans two bytes, masks 0x3F and 0xFF, 14 bits in all. CP1 and CP0 appear four times, in
// high bits 5 to 0 and low bits 6 and 5, so each of these names stands for four bits.
static const EEPFuseGroup group29 = {
    // PIC12C671, PIC12C672, PIC12CE673, PIC12CE674
    {{0, {}}, {0, {}}, {0x3F, {nullptr, nullptr, "CP1 ", "CP0 ", "CP1 ", "CP0 ", "CP1 ", "CP0 "}}, {0xFF, {"MCLRE ", "CP1 ", "CP0 ", "PWRTE ", "WDTE ", "FOSC2 ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// The mask is the 0x1F of group 28, but the order is not the same: bits 4 and 3 are CP and PWRTE
// here, MCLRE and CP there. Chips of two families, 5 and 11, point to this group.
static const EEPFuseGroup group30 = {
    // PIC16X83, PIC16X84, PIC16F84A
    {{0, {}}, {0, {}}, {0, {}}, {0x1F, {nullptr, nullptr, nullptr, "CP ", "PWRTE ", "WDTE ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// The high mask 0x3B is 0011 1011, which skips the unnamed bit 2. The CP1 and CP0 pair appears
// twice, at bits 5 and 4 of both bytes, so it is bits 13, 12, 5 and 4 of the word.
static const EEPFuseGroup group31 = {
    // PIC16F870, PIC16F871, PIC16F872, PIC16F873, PIC16F874, PIC16F876, PIC16F877
    {{0, {}}, {0, {}}, {0x3B, {nullptr, nullptr, "CP1 ", "CP0 ", "RESV ", nullptr, "WRT ", "CPD "}}, {0xFF, {"LVP ", "BODEN ", "CP1 ", "CP0 ", "PWRTE ", "WDTE ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// A single CP at high bit 5 replaces the pairs of group 31, which leaves high bit 4 and low bits 5
// and 4 unnamed: masks 0x2F and 0xCF. WRT becomes two bits, at high bits 2 and 1.
static const EEPFuseGroup group32 = {
    // PIC16F873A, PIC16F874A, PIC16F876A, PIC16F877A
    {{0, {}}, {0, {}}, {0x2F, {nullptr, nullptr, "CP ", nullptr, "DEBUG ", "WRT1 ", "WRT0 ", "CPD "}}, {0xCF, {"LVP ", "BOREN ", nullptr, nullptr, "/PWRTEN ", "WDTEN ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};
// The high mask 0x3D holds both CP pairs in bits 5 to 2 and skips bit 1. The FOSC field is split,
// with FOSC2 at low bit 4 and the others at bits 1 and 0, so a selection of 5 is 0x11, not 0x05.
static const EEPFuseGroup group33 = {
    // PIC16F627, PIC16F628
    {{0, {}}, {0, {}}, {0x3D, {nullptr, nullptr, "CP1 ", "CP0 ", "CP1 ", "CP0 ", nullptr, "CPD "}}, {0xFF, {"LVP ", "BOREN ", "MCLRE ", "FOSC2 ", "/PWRTEN ", "WDTEN ", "FOSC1 ", "FOSC0 "}}},
    {{0, {}}, {0, {}}, {0, {}}, {0, {}}},
};

// One record per chip type with lock or fuse bits, closed by the end record (type 0).
const EEPFuseRecord eep_fusebits[] = {
    {0x30002, &group0}, // AT90S1200
    {0x30003, &group0}, // AT90S2313
    {0x30004, &group0}, // AT90S4414
    {0x30005, &group0}, // AT90S8515
    {0x3000F, &group0}, // AT90C8534
    {0x3000E, &group1}, // AT90S4434
    {0x30010, &group1}, // AT90S8535
    {0x3000A, &group1}, // AT90S2323
    {0x3000C, &group2}, // AT90S2333
    {0x3000D, &group2}, // AT90S4433
    {0x3000B, &group3}, // AT90S2343
    {0x30011, &group3}, // ATtiny22
    {0x30012, &group4}, // ATtiny12
    {0x30013, &group5}, // ATtiny13
    {0x30014, &group6}, // ATtiny15
    {0x30083, &group7}, // ATtiny26
    {0x30084, &group8}, // ATtiny2313
    {0x30085, &group9}, // ATtiny25
    {0x30086, &group9}, // ATtiny45
    {0x30087, &group9}, // ATtiny85
    {0x30088, &group9}, // ATtiny261
    {0x30089, &group9}, // ATtiny461
    {0x3008A, &group9}, // ATtiny861
    {0x30031, &group10}, // ATmega48
    {0x30032, &group11}, // ATmega88
    {0x30033, &group11}, // ATmega168
    {0x30039, &group11}, // ATmega328
    {0x30027, &group12}, // ATmega164
    {0x30028, &group12}, // ATmega324
    {0x30029, &group12}, // ATmega644
    {0x30034, &group12}, // ATmega640
    {0x30035, &group12}, // ATmega1280
    {0x30036, &group12}, // ATmega1281
    {0x30037, &group12}, // ATmega2560
    {0x30038, &group12}, // ATmega2561
    {0x30100, &group13}, // AT90CAN32
    {0x30101, &group13}, // AT90CAN64
    {0x30102, &group13}, // AT90CAN128
    {0x30008, &group14}, // ATmega603
    {0x30009, &group14}, // ATmega103
    {0x3001A, &group15}, // ATmega8
    {0x30015, &group16}, // ATmega8515
    {0x30016, &group17}, // ATmega8535
    {0x3002A, &group18}, // ATmega64
    {0x30030, &group18}, // ATmega128
    {0x30022, &group19}, // ATmega16
    {0x30024, &group19}, // ATmega32
    {0x30020, &group20}, // ATmega161
    {0x30021, &group21}, // ATmega163
    {0x30025, &group22}, // ATmega162
    {0x30026, &group23}, // ATmega169
    {0x30023, &group24}, // ATmega323
    {0xA0002, &group25}, // AT89S8252
    {0xA0004, &group25}, // AT89S53
    {0xA0003, &group26}, // AT89S8253
    {0xA0006, &group27}, // AT89S51
    {0xA0005, &group27}, // AT89S52
    {0xE0004, &group28}, // PIC12C508
    {0xE0005, &group28}, // PIC12C509
    {0xE0008, &group28}, // PIC12C508A
    {0xE0009, &group28}, // PIC12C509A
    {0xE0010, &group28}, // PIC12E518
    {0xE0011, &group28}, // PIC12E519
    {0xE0030, &group29}, // PIC12C671
    {0xE0031, &group29}, // PIC12C672
    {0xE0032, &group29}, // PIC12CE673
    {0xE0033, &group29}, // PIC12CE674
    {0x50002, &group30}, // PIC16X83
    {0x50001, &group30}, // PIC16X84
    {0xB0001, &group30}, // PIC16F84A
    {0xB0002, &group31}, // PIC16F870
    {0xB0003, &group31}, // PIC16F871
    {0xB0004, &group31}, // PIC16F872
    {0xB0005, &group31}, // PIC16F873
    {0xB0006, &group31}, // PIC16F874
    {0xB0008, &group31}, // PIC16F876
    {0xB0009, &group31}, // PIC16F877
    {0xB000A, &group32}, // PIC16F873A
    {0xB000B, &group32}, // PIC16F874A
    {0xB000C, &group32}, // PIC16F876A
    {0xB000D, &group32}, // PIC16F877A
    {0xB0020, &group33}, // PIC16F627
    {0xB0021, &group33}, // PIC16F628
    {0, nullptr},
};
