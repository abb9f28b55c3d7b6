// What each writer puts in its file, byte for byte, against files built from the format layouts.
#include "csmfbuf.h"
#include "golden.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using testutil::Bytes;
using testutil::MakeDoc;
using testutil::ReadFile;

namespace {

// The cases rely on these part sizes, program then data: ATMEGA8 8192 and 512, AT90S1200 1024 and
// 64, ATMEGA2560 262144 and 4096.
constexpr long E2402 = 0x10001, E2416 = 0x10008, ATMEGA8 = 0x3001A, AT90S1200 = 0x30002, ATMEGA2560 = 0x30037,
               ATMEGA640 = 0x30034, E25010 = 0x60001;

Bytes Seq(unsigned from, size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(from + i);
    return b;
}

// Saves the document in `format` with `memType` and returns the file text.
std::string SaveAs(e2AppWinInfo& doc, int format, int memType, int& result, const char* name = "out")
{
    const std::string path = testutil::TempPath(name);
    // Cases share the default name, so without this a save that writes no file would hand back the
    // text of the one before. The refused saves below expect an empty text.
    std::remove(path.c_str());
    doc.SetFileName(path.c_str());
    // Save takes path, format and part from the document. They stay set afterwards, and later
    // tests rely on that when they call Save again directly.
    doc.SetFileBuf(format);
    doc.SetSaveType(memType);
    result = doc.Save();
    return ReadFile(path);
}

} // namespace

TEST(IntelWriter, RecordsSkipsAndSegments)
{
    using golden::Ihex;
    int r;
    {
        auto doc = MakeDoc(E2402);
        std::memcpy(doc->GetBufPtr(), Seq(0, 0x30).data(), 0x30);
        std::memset(doc->GetBufPtr() + 0x10, 0xFF, 16); // a blank record in the middle is left out
        EXPECT_EQ(SaveAs(*doc, INTEL, 7, r), Ihex(0, 0, Seq(0, 16)) + Ihex(0x20, 0, Seq(0x20, 16)) + ":00000001FF\n");
        // The result is the end of the data, not the size of the device.
        EXPECT_EQ(r, 0x30);
    }
    {
        // Segment records at 0x10000 and 0x20000 although the records around both boundaries are blank.
        auto doc = MakeDoc(ATMEGA2560);
        unsigned char* b = doc->GetBufPtr();
        std::memcpy(b, Seq(1, 16).data(), 16);
        std::memcpy(b + 0x20010, Seq(0x40, 5).data(), 5);
        // Segment 0x1000 times 16 is 0x10000, and 0x2000 gives 0x20000. Within the second segment
        // the data sits at 0x10, and its record holds 5 bytes because the blank rest of the row is
        // not written. The end is 0x20010 + 5 = 0x20015.
        EXPECT_EQ(SaveAs(*doc, INTEL, 7, r), Ihex(0, 0, Seq(1, 16)) + ":020000021000EC\n:020000022000DC\n" +
                                                 Ihex(0x10, 0, Seq(0x40, 5)) + ":00000001FF\n");
        EXPECT_EQ(r, 0x20015);
    }
    {
        auto doc = MakeDoc(ATMEGA8); // data part: 512 bytes written from address 0
        std::memcpy(doc->GetBufPtr() + 8192, Seq(0x80, 512).data(), 512);
        std::string text = SaveAs(*doc, INTEL, 2, r);
        EXPECT_EQ(r, 512);
        EXPECT_EQ(text.substr(0, 44), Ihex(0, 0, Seq(0x80, 16)));
        EXPECT_NE(text.find(Ihex(0x1F0, 0, Seq(0x80 + 0x1F0, 16)) + ":00000001FF\n"), std::string::npos);
        // 512 bytes make 32 records of 44 characters with their line feeds, and the end record
        // adds 12.
        EXPECT_EQ(text.size(), 32 * 44 + 12u);
    }
    {
        auto doc = MakeDoc(E2416);
        EXPECT_EQ(SaveAs(*doc, INTEL, 7, r), "");
        EXPECT_EQ(r, -8);
        EXPECT_EQ(SaveAs(*doc, INTEL, 1, r), ""); // no program/data split
        EXPECT_EQ(r, 0);
    }
}

TEST(SrecWriter, AddressWidthFollowsTheEnd)
{
    using golden::Srec;
    int r;
    {
        auto doc = MakeDoc(ATMEGA640);
        // The end is the address behind the last byte, 0xFFF0 + 15 = 0xFFFF, which still fits the
        // 16-bit S1 and S9 records.
        std::memcpy(doc->GetBufPtr() + 0xFFF0, Seq(0, 15).data(), 15); // end 0xFFFF
        EXPECT_EQ(SaveAs(*doc, MOTOS, 7, r), "S0030000FC\n" + Srec('1', 0xFFF0, 2, Seq(0, 15)) + "S9030000FC\n");
        EXPECT_EQ(r, 0xFFFF);
        doc->GetBufPtr()[0xFFFF] = 0x77; // end 0x10000: S2 and S8 although the top address is 0xFFFF
        Bytes last = Seq(0, 15);
        last.push_back(0x77);
        EXPECT_EQ(SaveAs(*doc, MOTOS, 7, r), "S0030000FC\n" + Srec('2', 0xFFF0, 3, last) + "S804000000FB\n");
        EXPECT_EQ(r, 0x10000);
    }
    {
        auto doc = MakeDoc(AT90S1200);
        std::memcpy(doc->GetBufPtr() + 1024, Seq(0x10, 64).data(), 64);
        std::string expected = "S0030000FC\n";
        // Addresses count from the start of the data part, so buffer offset 1024 is written as 0.
        for (unsigned a = 0; a < 64; a += 16)
            expected += Srec('1', a, 2, Seq(0x10 + a, 16));
        EXPECT_EQ(SaveAs(*doc, MOTOS, 2, r), expected + "S9030000FC\n");
        EXPECT_EQ(r, 64);
    }
    {
        auto doc = MakeDoc(E2416);
        EXPECT_EQ(SaveAs(*doc, MOTOS, 7, r), "");
        EXPECT_EQ(r, -8);
    }
}

TEST(CsmWriter, HeaderThenOneLinePerByte)
{
    auto doc = MakeDoc(E25010);
    std::memcpy(doc->GetBufPtr(), Seq(0xF0, 128).data(), 128);
    int r;
    std::string text = SaveAs(*doc, CSM, 7, r);
    EXPECT_EQ(r, 128);
    std::string expected = "\"\nREFERENCE\t=\t=\nCHASSIS\t=\t=\nMODEL\t=\t=\nSERIAL\t=\t=\nCUSTOMER\tNAME\t=\t=\n"
                           "DATE\t=\t=\nSTREET\t=\t=\nCITY\t=\t=\nSTATE\t=\t=\nZIP\t=\t=\nPHONE\tNUMBER\t=\t=\n"
                           "CUSTOMER\tCOMPLAINT\t=\t=\n\"";
    // Bytes of 0xFF get a line too (address f, value ff), unlike the blank records HEX leaves out.
    // The mask is needed from i = 16 on, where 0xF0 + i passes 0xFF; at 127 it gives 6f. The first
    // pair stands directly behind the closing quote.
    for (int i = 0; i < 128; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%x %x\n", i, (0xF0 + i) & 0xFF);
        expected += line;
    }
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("\"0 f0\n1 f1\n"), std::string::npos);
    EXPECT_NE(text.find("\n7f 6f\n"), std::string::npos);

    auto empty = MakeDoc(BuildE2PType(25, 1));
    EXPECT_EQ(SaveAs(*empty, CSM, 7, r, "none.csm"), "");
    EXPECT_EQ(r, -8);
}

// Success is 1 here, whatever the length, while the file size shows which part was written.
TEST(BinaryWriter, ExactlyThePart)
{
    auto doc = MakeDoc(ATMEGA8);
    testutil::FillPattern(*doc, 8704);
    int r;
    std::string prog = SaveAs(*doc, BIN, 1, r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(prog, std::string(reinterpret_cast<char*>(doc->GetBufPtr()), 8192));
    std::string data = SaveAs(*doc, BIN, 2, r);
    EXPECT_EQ(data, std::string(reinterpret_cast<char*>(doc->GetBufPtr()) + 8192, 512));
    EXPECT_EQ(SaveAs(*doc, BIN, 7, r).size(), 8704u);
}

TEST(E2pWriter, HeaderAtEveryOffset)
{
    auto doc = MakeDoc(ATMEGA2560);
    testutil::FillPattern(*doc, 266240);
    // The top byte of both values is expected to be dropped: the header keeps 24 bits, 0x123456
    // and 0xABCDEF.
    doc->SetLockBits(0xAB123456);
    doc->SetFuseBits(0xCDABCDEF);
    doc->SetRollOver(13);
    doc->SetStringID("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); // 30 characters, 27 are kept
    doc->SetComment("Klasse 9b");
    int r;
    const std::string text = SaveAs(*doc, E2P, 7, r, "out.e2p");
    EXPECT_EQ(r, 266240);
    golden::E2pHeader h;
    h.type = ATMEGA2560;
    h.size = 266240;
    h.split = 262144;
    h.lock = 0x123456;
    h.fuse = 0xABCDEF;
    h.rollOver = 13 & 7;
    h.id = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
    h.note = "Klasse 9b";
    Bytes expected = golden::E2pFile(h, testutil::BufBytes(*doc, 0, 266240));
    // Stops the test when the lengths differ, since the loop and memcmp below index both files
    // without a check of their own.
    ASSERT_EQ(text.size(), expected.size());
    // The header is compared byte by byte so that a failure names its offset; memcmp then covers
    // the image as well.
    for (size_t i = 0; i < 152; ++i)
        EXPECT_EQ(static_cast<unsigned char>(text[i]), expected[i]) << "offset " << i;
    EXPECT_TRUE(std::memcmp(text.data(), expected.data(), expected.size()) == 0);
    EXPECT_EQ(text[23], 2);
    // 262144 >> 16 is 4, stored low byte first.
    EXPECT_EQ(static_cast<unsigned char>(text[145]), 0); // split 0x40000: high half at 144
    EXPECT_EQ(text[144], 4);

    // Saved again over a longer file, the file ends after the new image.
    doc->SetEEProm(1, 1);
    // The file held 152 + 266240 bytes before, so old bytes left behind the new image would show
    // in its size.
    EXPECT_EQ(doc->Save(), 1);
    EXPECT_EQ(ReadFile(testutil::TempPath("out.e2p")).size(), 152u + 256u);
}

TEST(E2pWriter, PartialSavesKeepOnlyAnE2pFilesOtherPart)
{
    const std::string path = testutil::TempPath("part.e2p");
    auto doc = MakeDoc(ATMEGA8);
    testutil::FillPattern(*doc, 8704, 5);
    const Bytes first = testutil::BufBytes(*doc, 0, 8704);
    int r;
    SaveAs(*doc, E2P, 7, r, "part.e2p");
    ASSERT_EQ(r, 8704);

    // Program part saved into the existing E2P file: its data part stays.
    std::memset(doc->GetBufPtr(), 0x33, 8704);
    doc->SetSaveType(PROG_TYPE);
    EXPECT_EQ(doc->Save(), 8704);
    Bytes file = testutil::ReadBytes(path);
    ASSERT_EQ(file.size(), 152u + 8704u);
    EXPECT_EQ(file[152], 0x33);
    EXPECT_TRUE(std::equal(first.begin() + 8192, first.end(), file.begin() + 152 + 8192));

    // The same over a file that is no E2P file: its bytes are no image, the data part is 0xFF.
    testutil::WriteFile(path, std::string(20000, 'x'));
    EXPECT_EQ(doc->Save(), 8704);
    file = testutil::ReadBytes(path);
    ASSERT_EQ(file.size(), 152u + 8704u);
    EXPECT_EQ(file[152 + 8191], 0x33);
    EXPECT_TRUE(std::all_of(file.begin() + 152 + 8192, file.end(), [](unsigned char c) { return c == 0xFF; }));
}
