// Serial numbers in the image: size, byte order, bounds of the chip, and the end of the 32-bit range.
#include <gtest/gtest.h>

#include <vector>

#include "serialnum.h"

namespace {

TEST(SerialNumber, SizeAndByteOrder) {
    // A size below four keeps the low-order bytes: size 2 of 0x12345678 stores 0x5678. The byte
    // order then decides only how those bytes are arranged.
    const struct {
        int size;
        bool big;
        std::vector<unsigned char> want;
    } cases[] = {
        {1, true, {0x78}},
        {2, true, {0x56, 0x78}},
        {3, true, {0x34, 0x56, 0x78}},
        {4, true, {0x12, 0x34, 0x56, 0x78}},
        {3, false, {0x78, 0x56, 0x34}},
        {4, false, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto& c : cases) {
        // The filler differs from each byte of the number, so the checks on buf[3] and on the byte
        // after the field catch a write outside it.
        std::vector<unsigned char> buf(16, 0xEE);
        std::string why;
        ASSERT_EQ(PlaceSerialNumber(buf.data(), 16, {4, c.size, c.big}, 0x12345678u, why), 0);
        EXPECT_EQ(std::vector<unsigned char>(buf.begin() + 4, buf.begin() + 4 + c.size), c.want);
        EXPECT_EQ(buf[3], 0xEE);
        EXPECT_EQ(buf[4 + c.size], 0xEE);
    }
}

TEST(SerialNumber, RefusedPlacesWriteNothing) {
    // Sizes 0 and 5 lie outside 1 to 4. Address 15 with size 2 would end one byte past the chip,
    // and address 16 starts behind it.
    const SerialPlacement bad[] = {{0, 0, true}, {0, 5, true}, {-1, 1, true}, {15, 2, true}, {16, 1, false}};
    for (const SerialPlacement& at : bad) {
        // The bound must come from the chip size passed in, since these writes would still fit the
        // buffer.
        std::vector<unsigned char> buf(32, 0xEE);  // a buffer bigger than the 16-byte chip
        std::string why;
        EXPECT_EQ(PlaceSerialNumber(buf.data(), 16, at, 0x01020304u, why), -2) << at.address << "/" << at.size;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(buf, std::vector<unsigned char>(32, 0xEE));
    }
    std::vector<unsigned char> buf(16);
    std::string why;
    EXPECT_EQ(PlaceSerialNumber(buf.data(), 16, {12, 4, true}, 1, why), 0);  // the last four bytes fit
}

TEST(SerialNumber, NextNumberStopsAtTheEndOfTheRange) {
    uint32_t next = 0;
    EXPECT_TRUE(NextSerialNumber(1, next));
    EXPECT_EQ(next, 2u);
    EXPECT_TRUE(NextSerialNumber(0x7FFFFFFFu, next));
    EXPECT_EQ(next, 0x80000000u);
    EXPECT_TRUE(NextSerialNumber(0xFFFFFFFEu, next));
    EXPECT_EQ(next, 0xFFFFFFFFu);
    // The highest number has no successor: the call reports this instead of wrapping round to 0.
    EXPECT_FALSE(NextSerialNumber(0xFFFFFFFFu, next));
}

}  // namespace
