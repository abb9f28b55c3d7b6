// Files that GNU objcopy and srec_cat write load to the same bytes, and srec_cmp reads our files back to
// the same bytes. Neither tool was written here.
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

using testutil::Bytes;
using testutil::MakeDoc;
using testutil::TempPath;

namespace {

// The buffer of this chip holds 262144 program bytes and then 4096 EEPROM bytes, so the image ends
// inside the program part.
constexpr long ATMEGA2560 = 0x30037;
constexpr long kImage = 0x30000; // crosses 0x10000 and 0x20000

// Gives the command's exit status, or -1 when a signal ended it or no shell could start; a tool
// that is not installed gives the shell's 127.
int RunTool(const std::string& cmd)
{
    int st = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// An image with 0xFF runs across both 64 KB boundaries and a blank stretch in the middle.
Bytes PeerImage()
{
    Bytes b(kImage);
    unsigned x = 99;
    for (long i = 0; i < kImage; ++i) {
        // Unsigned overflow wraps, so the fixed seed gives the same bytes on every call and a
        // fresh image can stand for the file's content. The low bits of such a generator repeat
        // quickly, hence the shift.
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<unsigned char>(x >> 16);
    }
    // Each run is centred on its boundary: for 0x10000 it covers 0xFFC0 to 0x1003F.
    for (long edge : {0x10000L, 0x20000L})
        std::memset(b.data() + edge - 0x40, 0xFF, 0x80);
    std::memset(b.data() + 0x18000, 0xFF, 0x1000);
    return b;
}

const std::string& RefBin()
{
    // The initialiser runs on the first call only; later calls reuse the file.
    static const std::string path = [] {
        std::string p = TempPath("peer-ref.bin");
        testutil::WriteBytes(p, PeerImage());
        return p;
    }();
    return path;
}

class Peer : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running.
        if (RunTool("command -v objcopy") != 0 || RunTool("command -v srec_cat") != 0)
            GTEST_SKIP() << "binutils or srecord missing";
    }
};

} // namespace

TEST_F(Peer, FilesFromOtherToolsLoadToTheSameBytes)
{
    const std::string ref = RefBin();
    struct Case {
        const char* what;
        std::string cmd; // writes %out
        // Load's result counts from the start of the buffer, so even the file based at 0x08000000
        // expects 0x30000.
        long expectedEnd;
    };
    const Case cases[] = {
        {"objcopy ihex (CRLF, type 02)", "objcopy -I binary -O ihex " + ref + " %out", kImage},
        {"objcopy ihex with a start address (type 05)",
         "objcopy -I binary -O ihex --set-start 0x12345678 " + ref + " %out", kImage},
        {"objcopy srec with a start address", "objcopy -I binary -O srec --set-start 0x1234 " + ref + " %out", kImage},
        {"srec_cat intel (type 04, 32-byte records)", "srec_cat " + ref + " -binary -o %out -intel", kImage},
        {"srec_cat intel, 255-byte records", "srec_cat " + ref + " -binary -o %out -intel -obs=255", kImage},
        {"objcopy srec (S0 with the name, S2, CRLF)", "objcopy -I binary -O srec " + ref + " %out", kImage},
        {"objcopy srec forced S3", "objcopy -I binary -O srec --srec-forceS3 " + ref + " %out", kImage},
        {"srec_cat motorola (S1+S2 mixed, S5, no end record)", "srec_cat " + ref + " -binary -o %out -motorola", kImage},
        {"srec_cat motorola 32-bit", "srec_cat " + ref + " -binary -o %out -motorola -address-length=4", kImage},
        {"objcopy srec far above the buffer", "objcopy -I binary -O srec --change-addresses 0x08000000 " + ref + " %out", kImage},
    };
    const Bytes image = PeerImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = TempPath("peer-in");
        std::string cmd = c.cmd;
        // Every command needs the marker: replace throws when find does not see it.
        cmd.replace(cmd.find("%out"), 4, out);
        // The cases share this path, so an earlier file could otherwise pass for the output of a
        // tool that wrote nothing.
        std::remove(out.c_str());
        ASSERT_EQ(RunTool(cmd), 0) << cmd;
        auto doc = MakeDoc(ATMEGA2560);
        doc->SetFileName(out.c_str());
        // No format was set beforehand, so Load has to detect it.
        EXPECT_EQ(doc->Load(), c.expectedEnd);
        EXPECT_TRUE(doc->GetFileBuf() == INTEL || doc->GetFileBuf() == MOTOS);
        EXPECT_EQ(testutil::BufBytes(*doc, 0, kImage), image);
    }
}

TEST_F(Peer, OurFilesReadBackWithSrecCmp)
{
    const Bytes image = PeerImage();
    struct Case {
        int format;
        int part;
        const char* toolFormat;
        long from, to; // bytes of the image the file holds, written from address 0
    };
    const Case cases[] = {
        {INTEL, ALL_TYPE, "-intel", 0, 266240},
        {MOTOS, ALL_TYPE, "-motorola", 0, 266240},
        {INTEL, PROG_TYPE, "-intel", 0, 262144},
        {MOTOS, DATA_TYPE, "-motorola", 262144, 266240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toolFormat << " part " << c.part);
        auto doc = MakeDoc(ATMEGA2560);
        std::memcpy(doc->GetBufPtr(), image.data(), kImage);
        std::memcpy(doc->GetBufPtr() + 262144, image.data(), 4096); // an EEPROM part too
        const std::string out = TempPath("peer-out");
        doc->SetFileName(out.c_str());
        doc->SetFileBuf(c.format);
        doc->SetSaveType(c.part);
        ASSERT_GT(doc->Save(), 0);
        const std::string ref = TempPath("peer-expect.bin");
        // Taken from the buffer because a whole-chip file also covers 0x30000 to 0x3FFFF, which
        // the image does not reach. For the EEPROM case n is 266240 - 262144 = 4096.
        testutil::WriteBytes(ref, testutil::BufBytes(*doc, c.from, c.to - c.from));
        const long n = c.to - c.from;
        // The hex writers skip blank records; -fill puts 0xFF into those gaps from 0 up to n,
        // which srec_cmp would otherwise report as differences.
        std::string cmd = "srec_cmp " + out + " " + c.toolFormat + " -fill 0xFF 0 " + std::to_string(n) + " " + ref +
                          " -binary";
        EXPECT_EQ(RunTool(cmd), 0) << cmd;
    }
}
