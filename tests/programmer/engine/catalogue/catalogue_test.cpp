#include "eepdata.h"
#include "eeptypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(TypeCode, BuildAndSplitCutToFifteenBits)
{
    EXPECT_EQ(BuildE2PType(3, 2), 0x30002);
    EXPECT_EQ(BuildE2PType(0x8003, 0x8002), 0x30002);
    EXPECT_EQ(GetE2PPriType(0x100001), 16);
    EXPECT_EQ(GetE2PSubType(0x100001), 1);
    EXPECT_EQ(GetE2PPriType(-1), 0x7FFF);
    EXPECT_EQ(GetE2PSubType(-1), 0x7FFF);
}

struct RowCase {
    int pri, sub;
    int size, split, wpage, addr;
    const char* name;
};

TEST(Catalogue, EdgeRows)
{
    const RowCase cases[] = {
        {1, 0, 253, 0, 0, 253, "24XX Auto"},
        {0, 5, 0, 0, 0, -1, nullptr},           // family 0 has no tables
        {4, 2, 0, 0, 0, -1, nullptr},           // no such row
        {5, 1, 2112, 2048, 0, 2112, "PIC16X84"},
        {1, 1, 1, 0, 0, 1, "2402"},
        {3, 0x30, 135168, 131072, 256, 135168, "ATmega128"},
        {4, 8, 128, 0, 0, 256, "9356"},         // address size differs from the size
        {6, 1, 128, 0, 0, -1, "25010"},         // family without address-size table
        {2, 16, 16, 0, 0, 16, "2432"},
        {1, 3, 0, 0, 0, -1, nullptr},
        {11, 0, 64768, 0, 0, 64768, "PIC168XX Auto"},
        {14, 5, 2048, 2048, 0, 2048, "PIC12C509"},
        {16, 1, 8, 0, 0, 8, "S2430"},
        {15, 1, 0, 0, 0, -1, nullptr},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pri " << c.pri << " sub " << c.sub);
        EXPECT_EQ(GetEEPTypeSize(c.pri, c.sub), c.size);
        EXPECT_EQ(GetEEPTypeSplit(c.pri, c.sub), c.split);
        EXPECT_EQ(GetEEPTypeWPageSize(c.pri, c.sub), c.wpage);
        EXPECT_EQ(GetEEPAddrSize(c.pri, c.sub), c.addr);
        const char* n = GetEEPTypeString(c.pri, c.sub);
        if (c.name) {
            EXPECT_STREQ(n, c.name);
        } else {
            EXPECT_EQ(n, nullptr);
        }
        EXPECT_EQ(GetEEPTypeString(BuildE2PType(c.pri, c.sub)), n);
    }
    EXPECT_EQ(GetEEPTypeString(0x200000L), nullptr);
}

TEST(Catalogue, TypeFromSizeTakesTheFirstRow)
{
    EXPECT_EQ(GetEEPTypeFromSize(3, 2176), 0x30003); // AT90S2313, first of several
    EXPECT_EQ(GetEEPTypeFromSize(3, 999), -1);
    EXPECT_EQ(GetEEPTypeFromSize(15, 1), -1);
    EXPECT_EQ(GetEEPTypeFromSize(1, 0), 0);            // size 0 finds the first empty entry
    EXPECT_EQ(GetEEPTypeFromSize(2, 32), 0x20020);
}

TEST(Catalogue, VectorsAndIndexes)
{
    const long* v = GetEEPSubTypeVector(3);
    const char* const* names = GetEEPSubTypeList(3);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(v[0], 0x30002);
    EXPECT_STREQ(names[51], "ATtiny861");
    EXPECT_EQ(v[52], 0);
    EXPECT_EQ(names[52], nullptr);
    EXPECT_EQ(GetEEPSubTypeIndex(0x30037), 38); // ATmega2560
    EXPECT_EQ(GetEEPSubTypeIndex(0x30001), -1);
    EXPECT_EQ(GetEEPSubTypeVector(15), nullptr);
    EXPECT_EQ(GetEEPSubTypeList(0), nullptr);
    EXPECT_EQ(GetEEPSubTypeIndex(0x200001), -1);
}

TEST(Catalogue, FuseRecords)
{
    EXPECT_EQ(eep_FindFuses(eep_fusebits[0].type), 0);
    EXPECT_EQ(eep_FindFuses(0x10001), -1);
    EXPECT_EQ(eep_FindFuses(0xB0000), -1);
    // ATmega8: "WDTON  " carries two blanks; fuse byte 2 mask 0x5F.
    int i = eep_FindFuses(0x3001A);
    ASSERT_GE(i, 0);
    const EEPFuseGroup* g = eep_fusebits[i].bits;
    EXPECT_EQ(g->fuse[2].mask, 0x5F);
    EXPECT_STREQ(g->fuse[2].names[1], "WDTON  ");
    EXPECT_STREQ(g->lock[3].names[7], "Lock1 ");
    EXPECT_EQ(g->lock[0].mask, 0);
    // PIC16F877: configuration word as lock bytes 2 and 3, no fuse bytes.
    g = eep_fusebits[eep_FindFuses(0xB0009)].bits;
    EXPECT_EQ(g->lock[2].mask, 0x3B);
    EXPECT_STREQ(g->lock[2].names[4], "RESV ");
    for (const EEPFuseByte& b : g->fuse)
        EXPECT_EQ(b.mask, 0);
    // AT89S51/S52: the lock read answers xxx LB3 LB2 LB1 xx, so bit 2 is LB1 and bit 4 LB3.
    for (long type : {0xA0006L, 0xA0005L}) {
        g = eep_fusebits[eep_FindFuses(type)].bits;
        EXPECT_EQ(g->lock[3].mask, 0x1C);
        EXPECT_STREQ(g->lock[3].names[3], "LB3 ") << std::hex << type;
        EXPECT_STREQ(g->lock[3].names[4], "LB2 ") << std::hex << type;
        EXPECT_STREQ(g->lock[3].names[5], "LB1 ") << std::hex << type;
    }
}

TEST(Catalogue, NameLookupThroughTheMenuTable)
{
    EXPECT_EQ(GetEEPTypeFromString("atmega8"), 0x3001A);
    EXPECT_EQ(GetEEPTypeFromString("ATMEGA8515"), 0x30015);
    EXPECT_EQ(GetEEPTypeFromString("9346"), 0x40004); // MicroWire16 comes first
    EXPECT_EQ(GetEEPTypeFromString("9346x8"), 0xD0004);
    EXPECT_EQ(GetEEPTypeFromString("9346 X8"), 0xD0004);
    EXPECT_EQ(GetEEPTypeFromString("PIC168XX Auto"), 0xB0000); // in no menu
    EXPECT_EQ(GetEEPTypeFromString("24XX Auto"), 0x10000);
    EXPECT_EQ(GetEEPTypeFromString("24XXAuto"), 0x10000); // stored with its blanks removed
    EXPECT_EQ(GetEEPTypeFromString("2416x"), -1);
    EXPECT_EQ(GetEEPTypeFromString(""), -1);
    EXPECT_EQ(GetEEPTypeFromString(nullptr), -1);
}

// Every row of the catalogue, both ways: its key name gives back its own type code, and the name is the
// display name except where two rows share one. The menus keep showing the display names.
TEST(Catalogue, EveryRowComesBackFromItsName)
{
    for (int i = 0; i < eep_row_count; ++i) {
        const EEPRow& r = eep_rows[i];
        const long type = BuildE2PType(r.pri, r.sub);
        const char* key = GetEEPTypeKeyName(type);
        ASSERT_NE(key, nullptr) << r.name;
        EXPECT_EQ(GetEEPTypeFromString(key), type) << key;
        const char* shown = GetEEPTypeString(type);
        EXPECT_STREQ(shown, r.name);
        if (GetEEPTypeFromString(shown) == type) {
            EXPECT_STREQ(key, shown);
        }
    }
    EXPECT_STREQ(GetEEPTypeString(0xD0040), "9386");
    EXPECT_STREQ(GetEEPTypeKeyName(0xD0040), "9386x8");
    EXPECT_STREQ(GetEEPTypeKeyName(0x40040), "9386");
    EXPECT_EQ(GetEEPTypeKeyName(0x10003), nullptr);
}

// Whole-table invariants: the tables agree with each other and with the buffer.
TEST(Catalogue, TablesAgree)
{
    const long bufSize = 0x41000;
    std::set<long> codes;
    int rows = 0;
    for (int i = 0; i < eep_row_count; ++i) {
        const EEPRow& r = eep_rows[i];
        long code = BuildE2PType(r.pri, r.sub);
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(codes.insert(code).second) << "duplicate sub type";
        EXPECT_EQ(code & 0x80008000L, 0);
        EXPECT_LE(static_cast<long>(r.size) * GetEEPFamilyBankSize(r.pri), bufSize);
        EXPECT_LE(GetEEPTypeSplit(r.pri, r.sub), static_cast<long>(r.size) * GetEEPFamilyBankSize(r.pri));
        if (r.sub == 0) {
            EXPECT_TRUE(r.pri == 1 || r.pri == 11);
        }
        ++rows;
    }
    EXPECT_EQ(rows, 133);

    // Every menu row names a catalogue type, and looking its name up finds a row of that name.
    int menuRows = 0;
    for (const IndexMenuType* m = index_menu_type; m->menuId; ++m, ++menuRows) {
        const char* name = GetEEPTypeString(m->type);
        ASSERT_NE(name, nullptr) << std::hex << m->type;
        EXPECT_STREQ(GetEEPTypeString(GetEEPTypeFromString(name)), name);
    }
    EXPECT_EQ(menuRows, 132);

    // Fuse records: exactly the types of families 3, 5, 10, 11 and 14 but the auto row, each once.
    std::set<long> fuseTypes;
    int fuseRecords = 0;
    for (const EEPFuseRecord* f = eep_fusebits; f->type; ++f, ++fuseRecords) {
        EXPECT_TRUE(fuseTypes.insert(f->type).second) << std::hex << f->type;
        EXPECT_NE(GetEEPTypeString(f->type), nullptr) << std::hex << f->type;
        for (const EEPFuseByte* b : {f->bits->lock, f->bits->fuse})
            for (int k = 0; k < 4; ++k)
                if (b[k].mask == 0) {
                    for (const char* n : b[k].names)
                        EXPECT_EQ(n, nullptr);
                }
    }
    EXPECT_EQ(fuseRecords, 83);
    for (long code : codes) {
        int pri = GetE2PPriType(code);
        bool wants = (pri == 3 || pri == 5 || pri == 10 || pri == 11 || pri == 14) && code != 0xB0000;
        EXPECT_EQ(fuseTypes.count(code) == 1, wants) << std::hex << code;
    }
}
