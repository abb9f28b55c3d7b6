// What the document makes of damaged files and failed saves: a broken file of a known format is refused
// with its own error and leaves the document as it was; a save that cannot finish leaves the old file.
#include "e2awinfo.h"
#include "e2profil.h"

#include "golden.h"
#include "ordinary_user.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testutil::Bytes;
using testutil::MakeDoc;

namespace {

constexpr long kBuf = 0x41000;
constexpr long ATMEGA8 = 0x3001A, E2416 = 0x10008;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The record with another checksum digit, still a hex digit: the shape stays, the sum is wrong.
std::string WrongSum(std::string record)
{
    char& digit = record[record.size() - 2];
    digit = digit == '0' ? '1' : '0';
    return record;
}

// Everything a load may change, to compare before and after.
struct DocState {
    Bytes buffer;
    long type, split, size;
    unsigned lock, fuse;
    bool fuseValid, lockValid, changed;
    int rollOver;
    unsigned short crc;
    std::string id, note;

    explicit DocState(e2AppWinInfo& d)
        : buffer(d.GetBufPtr(), d.GetBufPtr() + kBuf), type(d.GetEEPType()), split(d.GetSplitted()),
          size(d.GetSize()), lock(d.GetLockBits()), fuse(d.GetFuseBits()), fuseValid(d.IsFuseValid()),
          lockValid(d.IsLockValid()), changed(d.IsBufChanged()), rollOver(d.GetRollOver()), crc(d.GetCRC()), id(d.GetStringID(nullptr)),
          note(d.GetComment(nullptr))
    {
    }
    bool operator==(const DocState& o) const
    {
        return buffer == o.buffer && type == o.type && split == o.split && size == o.size && lock == o.lock &&
               fuse == o.fuse && fuseValid == o.fuseValid && lockValid == o.lockValid && changed == o.changed && rollOver == o.rollOver &&
               crc == o.crc && id == o.id && note == o.note;
    }
};

// A document that holds an edited image of its own, with registers and texts set.
std::unique_ptr<e2AppWinInfo> EditedDoc(bool clearBeforeLoad)
{
    testutil::UsePrivateSettings("loadsave.ini");
    {
        E2Profile p;
        p.SetLastDevType(ATMEGA8);
        p.SetClearBufBeforeLoad(clearBeforeLoad);
    }
    auto doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, nullptr, nullptr);
    testutil::FillPattern(*doc, doc->GetSize(), 5);
    doc->FillBuffer(0, 0x42, 16); // modified, CRC recalculated
    doc->SetLockBits(0x3C);
    doc->SetFuseBits(0xE1);
    doc->SetRollOver(2);
    doc->SetStringID("ATmega8");
    doc->SetComment("Versuch 4");
    return doc;
}

// A file's text, the format it looks like, and the load's result.
struct Case {
    const char* what;
    std::string text;
    int format;
    int result;
};

// Writes the case's text to `path` and loads it into `doc`: the load gives the case's result and takes the
// file for the case's format. True when the document is as it was before the load.
bool LoadCase(e2AppWinInfo& doc, const std::string& path, const Case& c)
{
    testutil::WriteFile(path, c.text);
    doc.SetFileName(path.c_str());
    const DocState before(doc);
    EXPECT_EQ(doc.Load(), c.result);
    EXPECT_EQ(doc.GetFileBuf(), c.format);
    return DocState(doc) == before;
}

} // namespace

TEST(DocumentLoad, BrokenFilesAreRefusedByTheirFormat)
{
    using golden::Ihex;
    using golden::Srec;
    const std::string hexGood = Ihex(0, 0, {1, 2, 3, 4});
    const std::string hexBadSum = WrongSum(Ihex(0x10, 0, {5, 6, 7, 8}));
    const std::string srecGood = Srec('1', 0, 2, {1, 2, 3, 4});
    const std::string srecBadSum = WrongSum(Srec('1', 0x10, 2, {5, 6}));
    golden::E2pHeader h;
    h.type = ATMEGA8;
    h.size = 8704;
    h.split = 8192;
    Bytes e2p = golden::E2pFile(h, Bytes(8704, 0x11));
    Bytes e2pBadCrc = e2p;
    e2pBadCrc[1000] ^= 1;
    const std::string csmHead = "\"\nREFERENCE\t=\t=\nMODEL\t=\t=\n\"\n";
    std::string srecFrom40F00; // 512 bytes, the first 256 of them inside the buffer
    for (unsigned long a = 0x40F00; a < 0x41100; a += 16)
        srecFrom40F00 += Srec('2', a, 3, Bytes(16, 0x5A));

    const Case cases[] = {
        {"HEX bad first record", hexBadSum, INTEL, -5},
        {"HEX truncated record", ":1000000001020304\n", INTEL, -5},
        {"HEX count past the line end", ":FF00000001020304FF\n", INTEL, -5},
        {"HEX good then bad", hexGood + hexBadSum, INTEL, -5},
        {"HEX after blank lines", "\n \r\n" + hexBadSum, INTEL, -5},
        {"HEX good then beyond the buffer", hexGood + Ihex(0, 4, {0, 5}) + Ihex(0, 0, {1}), INTEL, -30},
        {"S-record bad first record", srecBadSum, MOTOS, -5},
        {"S-record truncated record", "S1FF\n", MOTOS, -5},
        {"S-record good then bad", srecGood + srecBadSum, MOTOS, -5},
        {"S-record below every offset", srecGood + Srec('3', 0x80000000UL, 4, {1}), MOTOS, -32},
        {"E2P magic only", "E2P!Tarv", E2P, -5},
        {"E2P header cut", Text(e2p).substr(0, 100), E2P, -5},
        {"E2P image CRC", Text(e2pBadCrc), E2P, -6},
        {"CSM header cut", "\"\nREFERENCE\t=\t=\nCHASSIS\t=", CSM, -5},
        {"CSM address 0 without value", csmHead + "x\n0\n", CSM, -5},
        {"CSM good then bad", csmHead + "x\n0 1\n1 2\n3\n", CSM, -5},
        {"CSM address beyond the buffer", csmHead + "x\n00 11\n01 22\n50000 33\n", CSM, -30},
        {"CSM address FFFFFFFF", csmHead + "x\n00 11\nFFFFFFFF 33\n", CSM, -30},
        {"CSM value above FF", csmHead + "x\n00 11\n01 1FF\n", CSM, -5},
        {"S-record fits, then beyond", Srec('2', 0x30000, 3, {0x11}) + Srec('2', 0x48000, 3, {0x22}), MOTOS, -30},
        {"S-record starts inside, ends beyond", srecFrom40F00, MOTOS, -30},
    };
    const std::string path = testutil::TempPath("broken");
    for (bool clear : {false, true}) {
        auto doc = EditedDoc(clear);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (clear ? ", cleared before loading" : ""));
            const bool unchanged = LoadCase(*doc, path, c);
            EXPECT_TRUE(unchanged);
        }
    }
}

TEST(DocumentLoad, OnlyFilesOfNoFormatAreBinary)
{
    const std::string csmHead = "\"\nREFERENCE\t=\t=\n\"\n";
    struct Case {
        const char* what;
        std::string text;
        int format;
        int result;
        long at;
        int value;
    };
    const Case cases[] = {
        {"CSM value for address 0 alone", csmHead + "x\n0 5A\n", CSM, 1, 0, 0x5A},
        {"text that has no format's shape", "S-Record?\n:-)\n", BIN, 1, 0, 'S'},
        {"E2P magic cut short", "E2P!Ta", BIN, 1, 5, 'a'},
        {"colon line with other text", ":10 Uhr\n", BIN, 1, 1, '1'},
    };
    const std::string path = testutil::TempPath("shapes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = MakeDoc(E2416);
        testutil::WriteFile(path, c.text);
        doc->SetFileName(path.c_str());
        EXPECT_EQ(doc->Load(), c.result);
        EXPECT_EQ(doc->GetFileBuf(), c.format);
        EXPECT_EQ(doc->GetBufPtr()[c.at], c.value);
    }
}

// A binary image may begin with bytes of any shape. Under a name ending in ".bin" (in any case) a file
// that has a format's shape and does not parse as it loads as binary; under any other name it is refused
// by that format, and the document tells which one it was taken for.
TEST(DocumentLoad, BinaryImagesThatLookLikeText)
{
    using golden::Ihex;
    using golden::Srec;
    golden::E2pHeader h;
    h.type = E2416;
    h.size = 2048;
    Bytes e2p = golden::E2pFile(h, Bytes(2048, 0x11));
    e2p.resize(400); // the magic and a header, then the image breaks off
    const Case cases[] = {
        {"E2P magic", Text(e2p), E2P, -5},
        {"colon and hex digits", WrongSum(Ihex(0, 0, {0xDE, 0xAD, 0xBE, 0xEF})) + std::string(40, '\0'), INTEL, -5},
        {"S1 and hex digits", "S1130000" + std::string(32, '0') + "00\n\x01\x02", MOTOS, -5},
        {"quote and REFERENCE", "\"REFERENCE\n\x80\x81\x82", CSM, -5},
    };
    for (const Case& c : cases) {
        for (const char* name : {"image.bin", "IMAGE.BIN", "image.Bin"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << name);
            const std::string path = testutil::TempPath(name);
            testutil::WriteFile(path, c.text);
            auto doc = MakeDoc(E2416);
            doc->SetFileName(path.c_str());
            EXPECT_EQ(doc->Load(), 1);
            EXPECT_EQ(doc->GetFileBuf(), BIN);
            EXPECT_EQ(doc->LoadRefusedAs(), -1);
            EXPECT_EQ(testutil::BufBytes(*doc, 0, static_cast<long>(c.text.size())),
                      Bytes(c.text.begin(), c.text.end()));
        }
        for (const char* name : {"image.hex", "image.dat", "image.bin.txt", "imagebin"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << name);
            auto doc = MakeDoc(E2416);
            const bool unchanged = LoadCase(*doc, testutil::TempPath(name), c);
            EXPECT_EQ(doc->LoadRefusedAs(), c.format);
            EXPECT_TRUE(unchanged);
        }
    }
}

// Every image saved as ".bin" opens again as the same bytes, whatever it begins with: under a binary name a
// file is taken for a text format only when it is wholly that format's text. The shapes are those of images
// that reopened as text records before, each also followed by random bytes.
TEST(DocumentLoad, EveryImageSavedAsBinaryReopensAsItself)
{
    using golden::Ihex;
    using golden::Srec;
    const std::string shapes[] = {
        ":00000001FF",                                       // an end record, then anything
        ":00000001FF\n",
        ":0100000041BE",                                     // a data record, then 0xFF bytes
        Ihex(0, 0, {0x41}) + ":00000001FF\n",                // a whole small HEX file, then 0xFF bytes
        "S9030000FC",                                        // a termination record without a line feed
        Srec('1', 0, 2, {0x41}) + "S9030000FC\n",
        "\"REFERENCE\"\n0 41\n",                             // quote, REFERENCE, quote, one data line
        "\"\nREFERENCE\t=\t=\n\"0 41\n",
        "E2P!Tarv",
    };
    uint32_t seed = 28;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<unsigned char>(seed >> 24);
    };
    const std::string path = testutil::TempPath("image.bin");
    for (const std::string& shape : shapes)
        for (bool randomTail : {false, true}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(shape) << (randomTail ? ", random bytes" : ""));
            auto doc = MakeDoc(E2416);
            const long size = doc->GetSize();
            Bytes image(shape.begin(), shape.end());
            image.resize(static_cast<size_t>(size), 0xFF);
            if (randomTail)
                for (size_t i = shape.size(); i < image.size(); ++i)
                    image[i] = random();
            std::copy(image.begin(), image.end(), doc->GetBufPtr());
            doc->SetFileName(path.c_str());
            doc->SetFileBuf(BIN);
            ASSERT_EQ(doc->Save(), 1);

            auto back = MakeDoc(E2416);
            testutil::FillPattern(*back, size, 3);
            back->SetFileName(path.c_str());
            EXPECT_EQ(back->Load(), 1);
            EXPECT_EQ(back->GetFileBuf(), BIN);
            EXPECT_EQ(testutil::BufBytes(*back, 0, size), image);
        }
}

// A file under a binary name that is wholly a format's text is that format's: loaded as it, or refused by
// it with the document unchanged, never read as binary after all.
TEST(DocumentLoad, ABinaryNamedFileThatIsWhollyTextIsThatFormats)
{
    using golden::Ihex;
    using golden::Srec;
    const Case texts[] = {
        {"Intel HEX", Ihex(0, 0, {0x41, 0x42}) + ":00000001FF\n", INTEL, 2},
        {"Intel HEX with CR LF and blank lines", "\r\n" + Ihex(0, 0, {0x41}).insert(13, "\r") + "\n:00000001FF", INTEL, 1},
        {"S-record", "S0030000FC\n" + Srec('1', 0, 2, {0x41}) + "S9030000FC\n\n", MOTOS, 1},
        {"CSM as written", "\"\nREFERENCE\t=\t=\nMODEL\t=\t=\n\"0 41\n1 42\n\n", CSM, 2},
        {"Intel HEX beyond the buffer", Ihex(0, 4, {0x00, 0x05}) + Ihex(0, 0, {1, 2, 3, 4}) + ":00000001FF\n", INTEL,
         -30},
        {"CSM beyond the buffer", "\"REFERENCE\"\n0 41\n50000 42\n", CSM, -30},
    };
    const std::string path = testutil::TempPath("text.bin");
    for (const Case& t : texts) {
        SCOPED_TRACE(t.what);
        auto doc = EditedDoc(false);
        const bool unchanged = LoadCase(*doc, path, t);
        if (t.result > 0) {
            EXPECT_EQ(doc->GetBufPtr()[0], 0x41);
            continue;
        }
        EXPECT_EQ(doc->LoadRefusedAs(), t.format);
        EXPECT_TRUE(unchanged);
    }
}

namespace {

// Runs `body` in a child process (for limits and identities the test itself must not take on) and
// returns its exit code.
template <class F>
int InChild(F body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Result codes travel as exit codes.
int Code(int r) { return r & 0xFF; }

const char* const kOld = "the old file, which no failed save may touch\n";

// A folder of its own with the old file in it; the folder and the file are left to the test's temp dir.
std::string OldFile(const std::string& name)
{
    const std::string dir = testutil::TempPath(name);
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/image";
    testutil::WriteFile(path, kOld);
    return path;
}

} // namespace

TEST(DocumentSave, AFullDiskLeavesTheOldFile)
{
    for (int format : {E2P, INTEL, MOTOS, CSM, BIN}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const std::string path = OldFile("full" + std::to_string(format));
        auto doc = MakeDoc(E2416);
        testutil::FillPattern(*doc, 2048, 9);
        doc->SetFileName(path.c_str());
        doc->SetFileBuf(format);
        // The file size limit makes every write past 100 bytes fail, as a full disk would.
        const int r = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{100, 100};
            setrlimit(RLIMIT_FSIZE, &lim);
            return Code(doc->Save());
        });
        EXPECT_EQ(r, Code(-7));
        EXPECT_EQ(testutil::ReadFile(path), kOld);
        EXPECT_EQ(testutil::Names(path.substr(0, path.rfind('/'))).size(), 1u); // no temporary file left behind
    }

    // A device is written in place: the failure is reported and the device stays a device.
    struct stat st;
    if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
        auto doc = MakeDoc(E2416);
        testutil::FillPattern(*doc, 2048, 9);
        doc->SetFileName("/dev/full");
        doc->SetFileBuf(INTEL);
        EXPECT_EQ(doc->Save(), -7);
        ASSERT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(DocumentSave, AFolderOrFileThatCannotBeWrittenLeavesTheOldFile)
{
    // The old file may be written but its folder not, so no new file can be made; or the folder may be
    // written but the file not, which must keep it protected.
    const std::string lockedDir = OldFile("locked"), lockedFile = OldFile("readonly");
    const std::string dir = lockedDir.substr(0, lockedDir.rfind('/'));
    chmod(lockedDir.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    chmod(lockedFile.c_str(), 0444);
    chmod(lockedFile.substr(0, lockedFile.rfind('/')).c_str(), 0777);
    chmod(testutil::TempDir().c_str(), 0755);
    for (const std::string& path : {lockedDir, lockedFile})
        for (int format : {E2P, INTEL, MOTOS, CSM, BIN}) {
            SCOPED_TRACE(testing::Message() << path << " format " << format);
            auto doc = MakeDoc(E2416);
            testutil::FillPattern(*doc, 2048, 9);
            doc->SetFileName(path.c_str());
            doc->SetFileBuf(format);
            const int r = InChild([&] {
                // Permissions do not hold for root: the save runs as an ordinary user.
                if (!ordinary_user::Become())
                    return 99;
                return Code(doc->Save());
            });
            EXPECT_EQ(r, Code(-4));
            EXPECT_EQ(testutil::ReadFile(path), kOld);
        }
    chmod(dir.c_str(), 0755);
    chmod(testutil::TempDir().c_str(), 0700);
}

TEST(DocumentSave, RefusedSavesLeaveTheOldFile)
{
    struct Case {
        const char* what;
        int format, part;
        bool blank;
        int result;
    };
    const Case cases[] = {
        {"HEX program part of a chip without split", INTEL, PROG_TYPE, false, 0},
        {"S-record program part of a chip without split", MOTOS, PROG_TYPE, false, 0},
        {"CSM program part of a chip without split", CSM, PROG_TYPE, false, 0},
        {"binary program part of a chip without split", BIN, PROG_TYPE, false, 0},
        {"HEX of a blank image", INTEL, ALL_TYPE, true, -8},
        {"S-record of a blank image", MOTOS, ALL_TYPE, true, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = OldFile("refused");
        auto doc = MakeDoc(E2416);
        if (!c.blank)
            testutil::FillPattern(*doc, 2048, 9);
        doc->SetFileName(path.c_str());
        doc->SetFileBuf(c.format);
        doc->SetSaveType(c.part);
        EXPECT_EQ(doc->Save(), c.result);
        EXPECT_EQ(testutil::ReadFile(path), kOld);
    }
}

TEST(DocumentSave, ANewFileTakesTheOldOnesPlaceAndPermissions)
{
    const std::string path = OldFile("replaced");
    chmod(path.c_str(), 0640);
    const std::string link = path + ".link";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    auto doc = MakeDoc(E2416);
    testutil::FillPattern(*doc, 2048, 9);
    doc->SetFileName(link.c_str());
    doc->SetFileBuf(BIN);
    EXPECT_EQ(doc->Save(), 1);
    EXPECT_EQ(testutil::ReadBytes(path), testutil::BufBytes(*doc, 0, 2048));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)); // saved through the link, which stays
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
