// The bits dialog's rows for catalogue records, and the way between the words and the boxes.
#include <gtest/gtest.h>

#include "fusebits.h"

namespace {

// Box k of a row stands for bit 7 - k. Mask 0x06 has bits 2 and 1 set, which makes boxes 5 and 6
// sensitive.
TEST(FuseRows, AT90S1200OnlyTheLastLockRow) {
    const FuseRowModel m = FuseRowsFor(0x30002);  // AT90S1200: lock row 3, mask 0x06
    ASSERT_TRUE(m.known);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(m.rowHidden[r], r != 3) << r;
    EXPECT_FALSE(m.lockHidden);
    EXPECT_TRUE(m.fuseHidden);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.sensitive[3][k], k == 5 || k == 6) << k;
    EXPECT_STREQ(m.label[3][5], "Lock2 ");
    EXPECT_STREQ(m.label[3][6], "Lock1 ");
    EXPECT_STREQ(m.label[3][0], " 7");
    EXPECT_STREQ(m.label[3][7], " 0");
}

// Rows 0 to 3 hold the lock word and rows 4 to 7 the fuse word, highest byte first. Row 3 is
// therefore the low lock byte, and rows 6 and 7 are the two low fuse bytes.
TEST(FuseRows, ATmega8TwoFuseRowsAndOneLockRow) {
    const FuseRowModel m = FuseRowsFor(0x3001A);
    ASSERT_TRUE(m.known);
    const bool hidden[8] = {true, true, true, false, true, true, false, false};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(m.rowHidden[r], hidden[r]) << r;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.sensitive[3][k], k >= 2) << k;  // mask 0x3F
    EXPECT_STREQ(m.label[7][0], "BODLEVEL ");
}

TEST(FuseRows, ATtiny13LabelsAndMasks) {
    const FuseRowModel m = FuseRowsFor(0x30013);
    ASSERT_TRUE(m.known);
    const bool hidden[8] = {true, true, true, false, true, true, false, false};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(m.rowHidden[r], hidden[r]) << r;
    EXPECT_FALSE(m.lockHidden);
    EXPECT_FALSE(m.fuseHidden);
    // Fuse row 7, mask 0x7F: every box but the first.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.sensitive[7][k], k != 0) << k;
    EXPECT_STREQ(m.label[7][0], "SPIEN ");
    EXPECT_STREQ(m.label[6][3], "SELFPRGEN ");
    // A box without a name of its own keeps its bit number as the label.
    EXPECT_STREQ(m.label[6][0], " 7");
}

// With known false, the hidden flags say nothing about the device; they merely keep their false
// defaults.
TEST(FuseRows, TypeWithoutRecordAllInsensitiveVisibilityUntouched) {
    const FuseRowModel m = FuseRowsFor(0x10006);  // an I2C EEPROM
    EXPECT_FALSE(m.known);
    for (int r = 0; r < 8; ++r) {
        EXPECT_FALSE(m.rowHidden[r]);
        for (int k = 0; k < 8; ++k) {
            EXPECT_FALSE(m.sensitive[r][k]);
            EXPECT_STREQ(m.label[r][k], DefaultFuseLabel(k));
        }
    }
    EXPECT_FALSE(m.lockHidden);
    EXPECT_FALSE(m.fuseHidden);
}

// Ids run on without a gap, 5011 + 8 * row + box: row 3, box 7 gives 5011 + 31 = 5042.
TEST(FuseBoxes, IdsAndBits) {
    EXPECT_EQ(FuseBoxId(0, 0), 5011);
    EXPECT_EQ(FuseBoxId(3, 7), 5042);
    EXPECT_EQ(FuseBoxId(4, 0), 5043);
    EXPECT_EQ(FuseBoxId(7, 7), 5074);
    bool boxes[8][8];
    WordsToBoxes(0, 1, boxes);  // fuse word 1: only the last box
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(boxes[r][k], r == 7 && k == 7);
    // Bit 31 of the lock word is the very first box.
    WordsToBoxes(0x80000000u, 0, boxes);
    EXPECT_TRUE(boxes[0][0]);
}

TEST(FuseBoxes, RoundTrip) {
    for (uint32_t lock : {0u, 0xFFFFFFFFu, 0x80000001u, 0x12345678u})
        for (uint32_t fuse : {0u, 1u, 0xDEADBEEFu}) {
            bool boxes[8][8];
            WordsToBoxes(lock, fuse, boxes);
            // Both words start at 7, so a conversion that only sets bits and never clears old ones
            // would fail for the zero words.
            uint32_t l = 7, f = 7;
            BoxesToWords(boxes, l, f);
            EXPECT_EQ(l, lock);
            EXPECT_EQ(f, fuse);
        }
}

TEST(BlockFields, ToAndFrom) {
    std::string fields[3];
    // The lock byte 0x35 is split into its nibbles, "3" and "5"; the fuse word fills the third
    // field.
    WordsToBlockFields(0x35, 0x02, fields);
    EXPECT_EQ(fields[0], "3");
    EXPECT_EQ(fields[1], "5");
    EXPECT_EQ(fields[2], "2");
    uint32_t lock = 0, fuse = 0;
    fields[0] = "0x11";
    BlockFieldsToWords(fields, lock, fuse);
    EXPECT_EQ(lock, 0x15u);  // (0x11 << 4) & 0xFF = 0x10, then 5
    EXPECT_EQ(fuse, 2u);
    // The third field is cut to 12345678, whose low nibble is 14. Uncut, 123456789 would give 5,
    // so the check tells the two apart.
    const std::string junk[3] = {"x", "017", "123456789"};
    BlockFieldsToWords(junk, lock, fuse);
    EXPECT_EQ(lock, 0x0Fu);       // "x" reads 0, octal 017 = 15
    EXPECT_EQ(fuse, 12345678u & 0xF);  // at most eight characters
}

}  // namespace
