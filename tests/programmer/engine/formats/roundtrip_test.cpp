// Save, clear, load again: every format with every memory part on chips of different families, and the
// format detection of the document.
#include "golden.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>

using testutil::Bytes;
using testutil::MakeDoc;

namespace {

constexpr long kBuf = 0x41000;

struct Chip {
    const char* name;
    long type;
    unsigned lock; // a lock value that survives the PIC configuration word
};

const Chip kChips[] = {
    {"24C16", 0x10008, 0x000000},   {"AT90S1200", 0x30002, 0x000006}, {"ATmega2560", 0x30037, 0x00003F},
    {"PIC16F84A", 0xB0001, 0x00000E}, {"PIC16F877", 0xB0009, 0x003F0F}, {"PIC12C509", 0xE0005, 0x0000A5},
};

bool IsPic(long type)
{
    int pri = GetE2PPriType(type);
    return pri == 5 || pri == 11 || pri == 14;
}

void MakeImage(e2AppWinInfo& doc, unsigned seed)
{
    const long size = doc.GetSize();
    testutil::FillPattern(doc, size, seed);
    unsigned char* b = doc.GetBufPtr();
    // 0xFF runs across the 64 KB boundaries, where the hex writers skip records.
    for (long edge : {0x10000L, 0x20000L})
        if (edge + 0x100 < size)
            std::memset(b + edge - 0x100, 0xFF, 0x200);
    // Leftovers beyond the device: no file may carry them.
    std::memset(b + size, 0x5A, static_cast<size_t>(kBuf - size));
}

} // namespace

TEST(RoundTrip, EveryFormatPartAndFamily)
{
    const int formats[] = {E2P, INTEL, MOTOS, CSM, BIN};
    const int parts[] = {ALL_TYPE, PROG_TYPE, DATA_TYPE};
    const std::string path = testutil::TempPath("roundtrip");
    unsigned seed = 7;
    for (const Chip& chip : kChips)
        for (int format : formats)
            for (int part : parts) {
                SCOPED_TRACE(testing::Message() << chip.name << " format " << format << " part " << part);
                auto doc = MakeDoc(chip.type);
                const long size = doc->GetSize();
                const long split = doc->GetSplitted();
                MakeImage(*doc, ++seed);
                const Bytes original = testutil::BufBytes(*doc, 0, size);
                doc->SetLockBits(chip.lock);

                long from = 0, to = size; // the bytes that the part covers
                if (part == PROG_TYPE)
                    to = (split > 0 && split <= size) ? split : 0;
                if (part == DATA_TYPE)
                    from = (split >= 0 && split < size) ? split : size;

                if (format == E2P) {
                    // Over a longer E2P file of another chip: the new file must end after its image.
                    auto big = MakeDoc(0x30037);
                    big->SetFileName(path.c_str());
                    big->SetFileBuf(E2P);
                    ASSERT_GT(big->Save(), 0);
                } else {
                    std::remove(path.c_str());
                }
                doc->SetFileName(path.c_str());
                doc->SetFileBuf(format);
                doc->SetSaveType(part);
                const int saved = doc->Save();
                if (format != E2P && from >= to) {
                    EXPECT_EQ(saved, 0); // no usable split for this part
                    continue;
                }
                ASSERT_GT(saved, 0);

                doc->ClearBuffer(ALL_TYPE);
                doc->SetLockBits(0);
                doc->SetLoadType(part);
                ASSERT_GT(doc->Load(), 0);
                EXPECT_EQ(doc->GetFileBuf(), format);

                Bytes expected(static_cast<size_t>(size), 0xFF);
                std::copy(original.begin() + from, original.begin() + to, expected.begin() + from);
                EXPECT_EQ(testutil::BufBytes(*doc, 0, size), expected);
                if (!IsPic(chip.type)) {
                    // Nothing of the leftovers came back from the file.
                    for (long i = size; i < kBuf; ++i)
                        ASSERT_EQ(doc->GetBufPtr()[i], 0xFF) << "offset " << i;
                }
                const bool lockTravels = format == E2P || (IsPic(chip.type) && part == ALL_TYPE &&
                                                           (format == INTEL || format == MOTOS));
                EXPECT_EQ(doc->GetLockBits(), lockTravels ? chip.lock : 0u);
            }
}

TEST(RoundTrip, FormatDetection)
{
    using golden::Ihex;
    auto doc = MakeDoc(0x10001);
    const std::string path = testutil::TempPath("detect");
    golden::E2pHeader h;
    h.type = 0x10001;
    h.size = 256;
    Bytes e2p = golden::E2pFile(h, Bytes(256, 0x22));
    Bytes e2pBad = e2p;
    e2pBad[300] ^= 1;
    std::string hexBad = Ihex(0, 0, {1, 2}) + Ihex(2, 0, {3});
    hexBad[hexBad.size() - 2] ^= 1;
    Bytes noise(1000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    struct Case {
        const char* what;
        std::string text;
        int format;
        int result;
    };
    const Case cases[] = {
        {"E2P", std::string(e2p.begin(), e2p.end()), E2P, 1},
        {"S-record", "S0030000FC\nS1040000AA51\nS9030000FC\n", MOTOS, 1},
        {"Intel HEX", Ihex(0, 0, {1, 2, 3}) + ":00000001FF\n", INTEL, 3},
        {"CSM", "\"\nREFERENCE\t=\t=\n\"0 1\n1 2\n", CSM, 2},
        {"anything else", std::string(noise.begin(), noise.end()), BIN, 1},
        {"empty", "", BIN, 0},
        // A damaged file of a recognised format reports its damage instead of loading as raw bytes.
        {"E2P with a bad image CRC", std::string(e2pBad.begin(), e2pBad.end()), E2P, -6},
        {"Intel HEX with a bad record", hexBad, INTEL, -5},
        {"S-record pointing below the buffer", "S3058000000179\n", MOTOS, -32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::WriteFile(path, c.text);
        doc->ClearBuffer(ALL_TYPE);
        doc->SetFileName(path.c_str());
        EXPECT_EQ(doc->Load(), c.result);
        EXPECT_EQ(doc->GetFileBuf(), c.format);
    }
}

TEST(RoundTrip, PicLayoutOnlyForWholeHexImages)
{
    // A flat binary of a PIC16 keeps its data EEPROM: no hex-file layout is read out of it.
    auto doc = MakeDoc(0xB0001);
    testutil::FillPattern(*doc, 2112, 3);
    const Bytes original = testutil::BufBytes(*doc, 0, 2112);
    const std::string path = testutil::TempPath("flat.bin");
    testutil::WriteBytes(path, original);
    doc->ClearBuffer(ALL_TYPE);
    doc->SetLockBits(0x5);
    doc->SetFileName(path.c_str());
    EXPECT_EQ(doc->Load(), 1);
    EXPECT_EQ(testutil::BufBytes(*doc, 0, 2112), original);
    EXPECT_EQ(doc->GetLockBits(), 0x5u);
}
