/*
 * Drives the document class through device selection, buffer edits, dumps, texts, settings, file
 * load and save, and construction against a window and a host. Most tests take a document from
 * MakeDoc, change it through its methods or straight through GetBufPtr, and then check the
 * returned value, the buffer bytes and the changed flag together. Writes through the raw pointer
 * bypass the document's own bookkeeping, so a later changed flag comes from the method under test.
 * The last test uses fakes that log their calls, because there the order of the calls is the
 * result.
 */
#include "crc.h"
#include "e2awinfo.h"
#include "e2profil.h"
#include "eeptypes.h"

#include "golden.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testutil::Bytes;
using testutil::MakeDoc;

namespace {
constexpr long kBuf = 0x41000;
// The primary type sits above the low 16 bits and the subtype in them: 0x10008 is primary type 1,
// subtype 8.
constexpr long AT90S1200 = 0x30002, ATMEGA8 = 0x3001A, PIC16F84A = 0xB0001, PIC16X84 = 0x50001,
               PIC16F877 = 0xB0009, PIC12C509 = 0xE0005, E2416 = 0x10008;

// The range is half open, so from == to passes without looking at a byte; the part 3 row of
// ClearBufferParts relies on that.
bool AllFF(const e2AppWinInfo& d, long from, long to)
{
    for (long i = from; i < to; ++i)
        if (d.GetBufPtr()[i] != 0xFF)
            return false;
    return true;
}
} // namespace

TEST(Document, FreshDocumentFromSettings)
{
    testutil::UsePrivateSettings("doc-fresh.ini");
    {
        // The profile is gone before the document is built, and the document gets no host, so the
        // values can only reach it through the stored settings.
        E2Profile p;
        p.SetLastDevType(ATMEGA8);
        p.SetDefaultFileType(INTEL);
        p.SetClearBufBeforeLoad(true);
    }
    e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(doc.GetEEPType(), ATMEGA8);
    // 8704 is 8192 bytes up to the split plus 512 behind it.
    EXPECT_EQ(doc.GetSize(), 8704);
    EXPECT_EQ(doc.GetSplitted(), 8192);
    EXPECT_EQ(doc.GetFileBuf(), INTEL);
    EXPECT_TRUE(doc.IsBufValid());
    EXPECT_FALSE(doc.IsBufChanged());
    EXPECT_TRUE(AllFF(doc, 0, kBuf));
    EXPECT_EQ(doc.GetFileName(), nullptr);
    EXPECT_STREQ(doc.Dump(0, 1), "  000000)");
    EXPECT_STREQ(doc.Dump(0, 2), " FF FF FF FF FF FF FF FF - FF FF FF FF FF FF FF FF  ");
}

TEST(Document, SelectionRules)
{
    auto doc = MakeDoc();
    struct Case {
        int pri, sub;
        long type;
        int bankSize;
        long size, split;
    };
    // Subtype 0 may resolve to a concrete model: 3/0 becomes 0x30002 and 14/0 becomes 0xE0004,
    // while 1-style automatic types such as 11/0 keep subtype 0. The pair 25/7 still gets its type
    // code, but with size 0 and a bank size of 256. A split equal to the size, as for 14/0, means
    // nothing lies behind the split.
    const Case cases[] = {
        {0, 0, 0x10000, 256, 0xFD00, 0},
        {3, 0, AT90S1200, 1, 1088, 1024},
        {2, 0, 0x20010, 256, 4096, 0},
        {16, 0, 0x100001, 2, 16, 0},
        {16, 2, 0x100002, 2, 32, 0},
        {25, 7, BuildE2PType(25, 7), 256, 0, 0},
        {11, 0, 0xB0000, 1, 64768, 0},
        {14, 0, 0xE0004, 1, 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pri << "/" << c.sub);
        // Set anew before each selection; otherwise the IsFuseValid check below could pass without
        // the selection having dropped anything.
        doc->SetFuseBits(1);
        EXPECT_EQ(doc->SetEEProm(c.pri, c.sub), c.bankSize);
        EXPECT_EQ(doc->GetEEPType(), c.type);
        EXPECT_EQ(doc->GetSize(), c.size);
        EXPECT_EQ(doc->GetSplitted(), c.split);
        EXPECT_FALSE(doc->IsFuseValid());
    }
}

// Lock and fuse bits count as known once read or set; a register the chip cannot give back needs neither.
// A new device selection forgets what was known of the last one.
TEST(Document, LockAndFuseBitsKnownPerRegister)
{
    struct Case {
        long type;
        bool lockKnown, fuseKnown;  // on a fresh selection
    };
    const Case cases[] = {
        {ATMEGA8, false, false},
        {0xA0006, false, true},  // AT89S51: lock read, no fuses
        {0xA0005, false, true},  // AT89S52
        {0xA0003, false, false}, // AT89S8253: both read back
        {0xA0002, true, true},   // AT89S8252: lock bits only taken, no fuses
        {0xA0004, true, true},   // AT89S53
    };
    auto doc = MakeDoc();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        doc->SetLockBits(1);
        doc->SetFuseBits(1);
        doc->SetEEProm(GetE2PPriType(c.type), GetE2PSubType(c.type));
        // Valid means a value is held; known also accepts a register that cannot be read back. For
        // 0xA0002 the lock bits are therefore known here although they are not valid.
        EXPECT_FALSE(doc->IsLockValid());
        EXPECT_EQ(doc->LockBitsKnown(), c.lockKnown);
        EXPECT_EQ(doc->FuseBitsKnown(), c.fuseKnown);
        // Zero is a value like any other: setting it makes the bits known. The fuse state must not
        // move along with it.
        doc->SetLockBits(0);
        EXPECT_TRUE(doc->LockBitsKnown());
        EXPECT_EQ(doc->FuseBitsKnown(), c.fuseKnown);
        doc->SetFuseBits(0);
        EXPECT_TRUE(doc->FuseBitsKnown());
    }
}

TEST(Document, ClearBufferParts)
{
    struct Case {
        long type;
        int part;
        long from, to; // cleared range
    };
    // Part 1 reaches up to the split, part 2 from the split to the image end, and part 7 covers
    // the whole buffer, beyond the image too. Part 3 clears nothing, hence the empty range. The
    // 2416 has no split, so parts 1 and 2 both clear all 2048 bytes.
    const Case cases[] = {
        {ATMEGA8, 1, 0, 8192},   {ATMEGA8, 2, 8192, 8704}, {ATMEGA8, 3, 0, 0},
        {E2416, 1, 0, 2048},     {E2416, 2, 0, 2048},      {ATMEGA8, 7, 0, kBuf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " part " << c.part);
        auto doc = MakeDoc(c.type);
        std::memset(doc->GetBufPtr(), 0x11, kBuf);
        unsigned short crc = doc->ClearBuffer(c.part);
        // The returned CRC covers the whole image, not just the cleared part.
        EXPECT_EQ(crc, mcalc_crc(doc->GetBufPtr(), doc->GetSize()));
        EXPECT_TRUE(AllFF(*doc, c.from, c.to));
        // The bytes on either side of the range must keep 0x11; the guards skip a neighbour that
        // would lie outside the buffer.
        if (c.from > 0) {
            EXPECT_EQ(doc->GetBufPtr()[c.from - 1], 0x11);
        }
        if (c.to < kBuf) {
            EXPECT_EQ(doc->GetBufPtr()[c.to], 0x11);
        }
        EXPECT_FALSE(doc->IsBufChanged());
    }
}

TEST(Document, FillBufferBounds)
{
    auto doc = MakeDoc(E2416);
    // Only 16 bytes remain from 0x40FF0 to 0x41000, so the count of 100 is cut to 16.
    doc->FillBuffer(0x40FF0, 0xAA, 100);
    EXPECT_EQ(doc->GetBufPtr()[0x40FEF], 0xFF);
    EXPECT_EQ(doc->GetBufPtr()[0x40FF0], 0xAA);
    EXPECT_EQ(doc->GetBufPtr()[kBuf - 1], 0xAA);
    EXPECT_TRUE(doc->IsBufChanged());

    auto doc2 = MakeDoc(E2416);
    // A start outside the buffer, at its end or negative, is answered with the buffer size and
    // writes nothing.
    EXPECT_EQ(doc2->FillBuffer(kBuf, 1, 1), kBuf);
    EXPECT_EQ(doc2->FillBuffer(-1, 1, 1), kBuf);
    EXPECT_FALSE(doc2->IsBufChanged());
    EXPECT_TRUE(AllFF(*doc2, 0, kBuf));
    doc2->FillBuffer(0x100, 0x1234, 0x7FFFFFFFFFFFFFFFL); // huge count: cut at the buffer end
    // Only the low byte of the fill value is used: 0x1234 writes 0x34.
    EXPECT_EQ(doc2->GetBufPtr()[kBuf - 1], 0x34);
    // A count of 0 means up to the buffer end, not nothing.
    doc2->FillBuffer(0, 0x12, 0);
    EXPECT_EQ(doc2->GetBufPtr()[0], 0x12);
    EXPECT_EQ(doc2->GetBufPtr()[kBuf - 1], 0x12);
}

TEST(Document, DoubleSizeAndSwap)
{
    auto doc = MakeDoc(BuildE2PType(1, 2)); // 2404: banks A, B
    unsigned char* b = doc->GetBufPtr();
    std::memset(b, 'A', 256);
    std::memset(b + 256, 'B', 256);
    doc->DoubleSize();
    EXPECT_EQ(testutil::BufBytes(*doc, 0, 1024)[0], 'A');
    // Each 256-byte bank is doubled in place, so A B becomes A A B B and not A B A B. Offset 17
    // samples the inside of a bank.
    for (int bank = 0; bank < 4; ++bank)
        EXPECT_EQ(b[bank * 256 + 17], bank < 2 ? 'A' : 'B') << bank;
    EXPECT_TRUE(doc->IsBufChanged());

    // The automatic type 0x10000 is not doubled: byte 256 stays 0xFF and the buffer does not count
    // as changed.
    auto autoDoc = MakeDoc(0x10000);
    autoDoc->GetBufPtr()[0] = 1;
    autoDoc->DoubleSize();
    EXPECT_EQ(autoDoc->GetBufPtr()[256], 0xFF);
    EXPECT_FALSE(autoDoc->IsBufChanged());

    // Twice the largest image does not fit: nothing moves.
    auto big = MakeDoc(0x30037);
    big->GetBufPtr()[0] = 1;
    big->DoubleSize();
    EXPECT_EQ(big->GetBufPtr()[1], 0xFF);

    auto odd = MakeDoc(BuildE2PType(1, 1));
    odd->GetBufPtr()[0] = 1;
    odd->GetBufPtr()[1] = 2;
    odd->SwapBytes();
    EXPECT_EQ(odd->GetBufPtr()[0], 2);
    EXPECT_EQ(odd->GetBufPtr()[1], 1);
    EXPECT_TRUE(odd->IsBufChanged());
}

TEST(Document, DumpModes)
{
    auto doc = MakeDoc(BuildE2PType(1, 1));
    unsigned char* b = doc->GetBufPtr();
    // Row 1 starts at byte 16. The 13 characters are followed by 0x01 and 0x7F, which the text
    // column shows as dots, and by 0x7E, which is still printable.
    for (int i = 0; i < 16; ++i)
        b[16 + i] = static_cast<unsigned char>("Hello, world!\x01\x7F~"[i]);
    EXPECT_STREQ(doc->Dump(1, 0),
                 "  000010) 48 65 6C 6C 6F 2C 20 77 - 6F 72 6C 64 21 01 7F 7E    Hello, world!..~\n");
    EXPECT_STREQ(doc->Dump(1, 3), "  Hello, world!..~\n");
    EXPECT_STREQ(doc->Dump(15, 1), "  0000F0)");
    // A 256-byte image has rows 0 to 15. This check depends on the call before it, whose address
    // text comes back although mode 2 asks for hex bytes.
    EXPECT_STREQ(doc->Dump(16, 2), "  0000F0)"); // past the image: the previous text
}

TEST(Document, TextsAreCutAndTerminated)
{
    auto doc = MakeDoc();
    doc->SetStringID("123456789012345678901234567890");
    char out[64];
    // The 30 characters are cut to 27; the null below leaves this text in place.
    EXPECT_STREQ(doc->GetStringID(out), "123456789012345678901234567");
    doc->SetStringID(nullptr);
    EXPECT_STREQ(doc->GetStringID(nullptr), "123456789012345678901234567");
    doc->SetComment(std::string(200, 'n').c_str());
    EXPECT_EQ(std::strlen(doc->GetComment(nullptr)), 85u);
}

TEST(Document, TypesAndRelocations)
{
    auto doc = MakeDoc();
    // Type 3 is refused with 0, whereas 4 and 2 are accepted with 1.
    EXPECT_EQ(doc->SetLoadType(3), 0);
    EXPECT_EQ(doc->GetLoadType(), 7);
    EXPECT_EQ(doc->SetLoadType(4), 1);
    EXPECT_EQ(doc->SetSaveType(2), 1);
    // An offset equal to the buffer size is handed back as the result, and the relocation reads 0.
    EXPECT_EQ(doc->SetLoadRelocation(kBuf), kBuf);
    EXPECT_EQ(doc->GetLoadRelocation(), 0);
    doc->SetSaveRelocation(0x100);
    EXPECT_EQ(doc->GetSaveRelocation(), 0x100);
    doc->SetFileBuf(9);
    EXPECT_EQ(doc->GetFileBuf(), E2P);
}

TEST(Document, FileNameIsRecordedAsLastFile)
{
    auto doc = MakeDoc();
    // The load type is set before the name because both are recorded together as the last file.
    doc->SetLoadType(2);
    doc->SetFileName("/tmp/some file.hex");
    EXPECT_STREQ(doc->GetFileName(), "/tmp/some file.hex");
    int t;
    // A new profile object reads the entry, which shows that it went into the settings and not
    // just into the document.
    EXPECT_EQ(E2Profile().GetLastFile(t), "/tmp/some file.hex");
    EXPECT_EQ(t, 2);
    doc->SetFileName(nullptr);
    EXPECT_EQ(doc->GetFileName(), nullptr);
}

// The configuration word travels between the lock bits and the PIC hex-file layout.
TEST(Document, PicConfigurationWord)
{
    const std::string path = testutil::TempPath("pic.hex");
    // Two bytes at 0x400E, low byte first, give the word 0x3FF1. The lock bits hold its 14-bit
    // complement: 0x3FFF minus 0x3FF1 is 0x000E.
    testutil::WriteFile(path, ":02400E00F13F80\n:00000001FF\n");
    auto doc = MakeDoc(PIC16F84A);
    doc->SetFileName(path.c_str());
    EXPECT_GT(doc->Load(), 0);
    EXPECT_EQ(doc->GetFileBuf(), INTEL);
    EXPECT_EQ(doc->GetLockBits(), 0x000Eu);
    ASSERT_EQ(doc->Save(), 0x4280); // data EEPROM words end the image
    // ID locations and configuration word form the record at 0x4000.
    auto configRecord = [](unsigned config) {
        // The configuration word is at 0x400E, 14 bytes into the record, so 14 blank bytes precede
        // it.
        Bytes rec(14, 0xFF);
        rec.push_back(config & 0xFF);
        rec.push_back(config >> 8);
        return golden::Ihex(0x4000, 0, rec);
    };
    EXPECT_NE(testutil::ReadFile(path).find(configRecord(0x3FF1)), std::string::npos);

    struct Case {
        long type;
        unsigned lock;
        unsigned config;
    };
    // Save inverts the lock bits within 14 bits. For the PIC16F84A, 0x10 gives 0x3FEF; since bit 4
    // is set in the lock bits, all bits from 4 up are cleared, leaving 0x000F. In the same way
    // 0x1E gives 0x3FE1 and then 0x0001.
    const Case cases[] = {
        {PIC16F84A, 0x10, 0x000F},  // one code-protect bit protects everything
        {PIC16X84, 0x1E, 0x0001},
        {PIC16F84A, 0x3FEF, 0x3FF0}, // bit 4 clear: only the low four bits count
        {PIC16F877, 0x10, 0x3FEF},   // other PIC16: the word as it is
    };
    for (const Case& c : cases) {
        auto d = MakeDoc(c.type);
        d->SetFileName(path.c_str());
        // No load has chosen a format for this new document, so it is set by hand.
        d->SetFileBuf(INTEL);
        d->SetLockBits(c.lock);
        d->Save();
        EXPECT_NE(testutil::ReadFile(path).find(configRecord(c.config)), std::string::npos) << std::hex << c.config;
    }
}

TEST(Document, SaveLeavesOnlyTheImage)
{
    auto doc = MakeDoc(E2416);
    std::memset(doc->GetBufPtr(), 0x5A, kBuf); // leftovers of a larger image
    doc->SetFileName(testutil::TempPath("leftover.hex").c_str());
    doc->SetFileBuf(INTEL);
    EXPECT_EQ(doc->Save(), 2048);
    // Saving also changes the buffer: everything behind the image is set to 0xFF.
    EXPECT_TRUE(AllFF(*doc, 2048, kBuf));
    EXPECT_EQ(doc->GetBufPtr()[2047], 0x5A);
    EXPECT_FALSE(doc->IsBufChanged());
}

namespace {

struct FakeWindow : e2DocWindow {
    std::vector<std::string> calls;
    e2AppWinInfo* doc = nullptr;
    void SetDocument(e2AppWinInfo* d) override { doc = d; calls.push_back("SetDocument"); }
    void PostInit() override { calls.push_back("PostInit"); }
    void About() override { calls.push_back("About"); }
    void Notice(const char* title, const char* text) override { calls.push_back(std::string(title) + ": " + text); }
};

// Logs only the driver and port calls; the tests set their results through driver and port before
// the document is built, as its constructor already makes the calls.
struct FakeHost : e2DocHost {
    E2Profile profile;
    std::vector<std::string> calls;
    int runMode = 1, driver = 0, port = 0;
    bool script = false;
    E2Profile& Settings() override { return profile; }
    int OpenBus(BusIO*) override { return 0; }
    int SleepBus() override { return 0; }
    int LoadDriver(int) override { calls.push_back("LoadDriver"); return driver; }
    int OpenPort(int) override { calls.push_back("OpenPort"); return port; }
    void ClosePort() override { calls.push_back("ClosePort"); }
    void CheckEvents() override {}
    int GetRunMode() override { return runMode; }
    bool StartedWithScript() override { return script; }
    void SetCurrentBus(BusIO*) override {}
};

} // namespace

TEST(Document, WindowAndApplicationAtStart)
{
    testutil::UsePrivateSettings("doc-start.ini");
    using V = std::vector<std::string>;
    {
        // Window and host are declared before the document so that they outlive it.
        FakeWindow w;
        FakeHost h;
        h.driver = 1;
        h.port = -17;
        e2AppWinInfo doc(&w, nullptr, nullptr, &h);
        EXPECT_EQ(w.doc, &doc);
        // A failed driver does not stop the start: the port is still tried, its own failure gets a
        // second notice, and PostInit comes last in any case.
        EXPECT_EQ(w.calls, (V{"SetDocument", "About", "Notice: Load I/O driver failed.",
                              "Notice: I/O access denied. Run as root, or change the interface", "PostInit"}));
        EXPECT_EQ(h.calls, (V{"LoadDriver", "OpenPort", "ClosePort"}));
    }
    {
        // Started with a script and a file that no format can read: no about box, the file is forgotten
        // by the document and never becomes the last file of the settings.
        FakeWindow w;
        FakeHost h;
        h.script = true;
        const std::string missing = testutil::TempPath("no-such-file.hex");
        e2AppWinInfo doc(&w, missing.c_str(), nullptr, &h);
        EXPECT_EQ(w.calls, (V{"SetDocument", "PostInit"}));
        // With a script start and a driver result of 0, the constructor does not open the port.
        EXPECT_EQ(h.calls, (V{"LoadDriver"}));
        EXPECT_EQ(doc.GetFileName(), nullptr);
        int t;
        EXPECT_EQ(h.profile.GetLastFile(t), "");
    }
    {
        // Any other run mode: no driver, no port, but the file is loaded.
        const std::string file = testutil::TempPath("start.bin");
        testutil::WriteFile(file, "AB");
        FakeWindow w;
        FakeHost h;
        h.runMode = 0;
        e2AppWinInfo doc(&w, file.c_str(), nullptr, &h);
        EXPECT_TRUE(h.calls.empty());
        EXPECT_STREQ(doc.GetFileName(), file.c_str());
        EXPECT_EQ(doc.GetBufPtr()[1], 'B');
    }
}
