// What each reader makes of files: results, error codes and the bytes it touches.
#include "binfbuf.h"
#include "csmfbuf.h"
#include "e2pfbuf.h"
#include "golden.h"
#include "hexrecord.h"
#include "intfbuf.h"
#include "motsfbuf.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>

using testutil::Bytes;
using testutil::MakeDoc;

namespace {

// The buffer's size, 266240 bytes, so 0x40FFF is the last offset that fits.
constexpr long kBuf = 0x41000;
constexpr long ATMEGA2560 = 0x30037, PIC16F84A = 0xB0001, E2416 = 0x10008;

// Loads `text` with the format of `format` directly (no detection), into a fresh document.
struct Loaded {
    std::unique_ptr<e2AppWinInfo> doc;
    int result;
    // Copied after Load, because the reader itself is gone once LoadText returns. It tells a
    // damaged file of the format from a file that is not of the format, where both give -5.
    bool recognised = false;
};

// Writes the text to a file of its own, names that file in a new document and runs one reader's
// Load on it. The part is chosen by memType: 7 takes the whole image, 1 the program part, 2 the
// data part and 4 the configuration. A format without a case of its own is read as binary.
Loaded LoadText(int format, const std::string& text, int memType = 7, long reloc = 0, long type = ATMEGA2560)
{
    static int n = 0;
    const std::string path = testutil::TempPath("in" + std::to_string(++n));
    testutil::WriteFile(path, text);
    Loaded l{MakeDoc(type), 0};
    l.doc->SetFileName(path.c_str());
    std::unique_ptr<FileBuf> fb;
    switch (format) {
    case E2P: fb = std::make_unique<e2pFileBuf>(l.doc.get()); break;
    case INTEL: fb = std::make_unique<IntelFileBuf>(l.doc.get()); break;
    case MOTOS: fb = std::make_unique<MotorolaSFileBuf>(l.doc.get()); break;
    case CSM: fb = std::make_unique<csmFileBuf>(l.doc.get()); break;
    default: fb = std::make_unique<binFileBuf>(l.doc.get()); break;
    }
    l.result = fb->Load(memType, reloc);
    l.recognised = fb->Recognised();
    return l;
}

// Counts the bytes that differ from 0xFF, which is what a fresh document's buffer holds. A loaded
// 0xFF therefore does not count: the 256 bytes 00 to FF give 255.
int Changed(const e2AppWinInfo& doc)
{
    int n = 0;
    for (long i = 0; i < kBuf; ++i)
        n += doc.GetBufPtr()[i] != 0xFF;
    return n;
}

// Values run upwards and wrap after 0xFF, since the cast keeps the low byte: Seq(0xFE, 4) gives
// FE, FF, 00, 01.
Bytes Seq(unsigned from, size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(from + i);
    return b;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

} // namespace

// A good load returns the highest address read plus one, so 16 bytes at 0 give 16. The change
// count is checked beside the result because this reader, called directly, keeps the records
// stored before a failing one.
TEST(IntelReader, ResultsAndErrors)
{
    using golden::Ihex;
    const std::string r0 = Ihex(0, 0, Seq(1, 16)), r1 = Ihex(0x10, 0, Seq(2, 16));
    std::string bad = Ihex(0x20, 0, Seq(3, 16));
    // The last character is the line feed, so this is the checksum's low digit: 28 becomes 29,
    // which is still valid hex.
    bad[bad.size() - 2] ^= 1; // wrong checksum
    struct Case {
        const char* what;
        std::string text;
        long reloc;
        int result;
        int changed;
    };
    // The same overrun gives two codes: 0x40000 + 0xFFF0 lies past 0x41000, which is -5 as the
    // first record but -30 once a record has been stored. In the CRLF case the record is 44
    // characters long, so inserting at 43 puts the carriage return just before the line feed. The
    // 255-byte record is the longest a two-digit count allows and ends at 0x100 + 255 = 0x1FF.
    const Case cases[] = {
        {"end record only", ":00000001FF\n", 0, 1, 0},
        {"bad first record", bad, 0, -5, 0},
        {"bad third record", r0 + r1 + bad, 0, -5, 32},
        {"crosses the buffer end, first", Ihex(0xFFF0, 0, Bytes(16, 0)), 0x40000, -5, 0},
        {"crosses the buffer end, later", r0 + Ihex(0xFFF0, 0, Bytes(16, 0)), 0x40000, -30, 16},
        {"start past the buffer", r0, kBuf + 1, -2, 0},
        {"no final line feed", r0 + ":00000001FF", 0, 16, 16},
        {"CRLF", Ihex(0, 0, Seq(1, 16)).insert(43, "\r") + ":00000001FF\r\n", 0, 16, 16},
        {"text before the colon, unknown types", "junk" + r0 + Ihex(0, 3, {1, 2, 3, 4}) + Ihex(0, 5, {0, 0, 1, 0}), 0, 16, 16},
        {"line ends inside a record", ":1000000001020304\n", 0, -5, 0},
        {"non-hex digit", ":0100000G01FE\n", 0, -5, 0},
        {"segment record with a wrong count", r0 + Ihex(0, 2, {0x10}), 0, -5, 16},
        {"no records", "hello\nworld\n", 0, -5, 0},
        {"empty file", "", 0, -5, 0},
        {"255-byte record", Ihex(0x100, 0, Bytes(255, 0x42)), 0, 0x1FF, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = LoadText(INTEL, c.text, 7, c.reloc);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(Changed(*l.doc), c.changed);
    }
}

TEST(IntelReader, AddressRecords)
{
    using golden::Ihex;
    // Type 4 supplies the upper 16 bits of the address: 0x0001 gives 0x10000, plus 0x1234 is
    // 0x11234, and the result is one more.
    Loaded l = LoadText(INTEL, Ihex(0, 4, {0x00, 0x01}) + Ihex(0x1234, 0, {0xAB}) + ":00000001FF\n");
    EXPECT_EQ(l.result, 0x11235);
    EXPECT_EQ(l.doc->GetBufPtr()[0x11234], 0xAB);
    // A segment counts in 16-byte paragraphs, whatever its low bits.
    l = LoadText(INTEL, Ihex(0, 2, {0x12, 0x34}) + Ihex(0x0010, 0, {0xCD}));
    EXPECT_EQ(l.result, 0x12351);
    EXPECT_EQ(l.doc->GetBufPtr()[0x12350], 0xCD);
    l = LoadText(INTEL, Ihex(0, 2, {0x00, 0x01}) + Ihex(0x0000, 0, {0xEF}));
    EXPECT_EQ(l.result, 0x11);
    EXPECT_EQ(l.doc->GetBufPtr()[0x10], 0xEF);
    // Address 0 staying blank shows that the segment of 1 moved the byte by 16.
    EXPECT_EQ(l.doc->GetBufPtr()[0], 0xFF);
    // The data part loads from the split; the note and roll-over belong to no hex file.
    l = LoadText(INTEL, Ihex(0x0002, 0, {0x5A}), 2);
    EXPECT_EQ(l.doc->GetBufPtr()[262144 + 2], 0x5A);
    EXPECT_STREQ(l.doc->GetComment(nullptr), "");
    l = LoadText(INTEL, Ihex(0, 0, {1}), 2, 0, 0x10008); // 2416 has split 0: data part starts at 0
    EXPECT_EQ(l.doc->GetBufPtr()[0], 1);
}

// The result is again the highest address plus one, but the edges differ from HEX: an empty file
// gives 0 instead of -5. Good records before a bad checksum stay in the buffer.
TEST(SrecReader, ResultsAndErrors)
{
    using golden::Srec;
    std::string bad = Srec('1', 0x20, 2, Seq(3, 16));
    bad[bad.size() - 2] ^= 1;
    struct Case {
        const char* what;
        std::string text;
        int result;
        int changed;
    };
    std::string s1;
    // Sixteen records whose bytes equal their addresses. The final 0xFF looks like blank memory,
    // hence 255 changes for a result of 256.
    for (unsigned a = 0; a < 0x100; a += 16)
        s1 += Srec('1', a, 2, Seq(a, 16));
    // S1020000FD carries a correct checksum (02 + 00 + 00 + FD = FF), so it is refused for its
    // count alone: two address bytes and a checksum need at least 3. S1FF promises 255 bytes that
    // the line does not have. The S0 and S5 records store nothing, which leaves the single byte at
    // 5 and a result of 6.
    const Case cases[] = {
        {"header and end only", "S0030000FC\nS9030000FC\n", 1, 0},
        {"empty file", "", 0, 0},
        {"S1 0x0000..0x00FF", s1 + "S9030000FC\n", 256, 255},
        {"bad checksum after good records", Srec('1', 0, 2, Seq(1, 16)) + bad, -5, 16},
        {"32-bit address with the sign bit", Srec('3', 0x80000000UL, 4, {1}), -32, 0},
        {"line ends early", "S1FF\n", -5, 0},
        {"count shorter than the address", "S1020000FD\n", -5, 0},
        {"not a record", "hello\n", -5, 0},
        {"junk after the end record", "S9030000FC\nxyz\n", -5, 0},
        {"blank lines are empty records", "\n\r\n" + Srec('2', 0x10000, 3, {7}), 0x10001, 1},
        {"S0 with data, S5 count", Srec('0', 0, 2, {'h', 'i'}) + Srec('1', 5, 2, {9}) + Srec('5', 1, 2, {}), 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = LoadText(MOTOS, c.text);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(Changed(*l.doc), c.changed);
    }
}

// When the lowest address lies beyond the buffer, it is subtracted from the records: with
// 0x08000000 taken off, data ending at 0x08001000 gives a result of 0x1000.
TEST(SrecReader, RecordsOutsideTheBufferAreMovedDown)
{
    using golden::Srec;
    std::string text;
    for (unsigned long a = 0x08000000; a < 0x08001000; a += 16)
        text += Srec('3', a, 4, Seq(static_cast<unsigned>(a >> 4), 16));
    Loaded l = LoadText(MOTOS, text + "S70500000000FA\n");
    EXPECT_EQ(l.result, 0x1000);
    EXPECT_EQ(l.doc->GetBufPtr()[0], 0x00);
    // The last record starts with 0xFF and wraps, so its sixteenth byte is 0xFF + 15 = 0x10E, kept
    // as 0x0E.
    EXPECT_EQ(l.doc->GetBufPtr()[0xFFF], static_cast<unsigned char>((0x08000FF0 >> 4) + 15));
    EXPECT_EQ(Changed(*l.doc), 0x1000 - 16); // sixteen bytes of the pattern are 0xFF

    // Moved by its lowest record, wherever that stands in the file.
    l = LoadText(MOTOS, Srec('2', 0x50000, 3, {0x22}) + Srec('2', 0x48000, 3, {0x11}));
    EXPECT_EQ(l.result, 0x8001);
    EXPECT_EQ(l.doc->GetBufPtr()[0], 0x11);
    EXPECT_EQ(l.doc->GetBufPtr()[0x8000], 0x22);
    EXPECT_EQ(Changed(*l.doc), 2);

    // An image that starts inside the buffer is never moved: when the rest does not fit it is refused, and
    // nothing the first pass stored stays behind.
    struct Refused {
        const char* what;
        std::string text;
        long reloc;
    };
    std::string at40F00;
    for (unsigned long a = 0x40F00; a < 0x41100; a += 16)
        at40F00 += Srec('2', a, 3, Seq(static_cast<unsigned>(a), 16));
    // In the last case the move alone would do: 0x140FF0 becomes 0x40FF0, and its 16 bytes end
    // exactly at 0x41000. The relocation of 0x100 pushes them out, so the check has to include it.
    const Refused refused[] = {
        {"0x30000 and 0x48000", Srec('2', 0x30000, 3, {0x11}) + Srec('2', 0x48000, 3, {0x22}), 0},
        {"512 bytes from 0x40F00", at40F00, 0},
        {"too far apart even moved", Srec('3', 0x100, 4, {1}) + Srec('3', 0x100000, 4, {2}), 0},
        {"above the buffer, beyond it once relocated", Srec('3', 0x100000, 4, Bytes(16, 1)) +
                                                           Srec('3', 0x100000 + 0x40FF0, 4, Bytes(16, 2)), 0x100},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        l = LoadText(MOTOS, c.text, 7, c.reloc);
        EXPECT_EQ(l.result, -30);
        EXPECT_EQ(Changed(*l.doc), 0);
    }
}

// A quoted header holding REFERENCE comes first, then pairs of hexadecimal address and value.
// Unlike in the HEX reader, a refusal leaves no byte behind, even after good lines.
TEST(CsmReader, DataLines)
{
    const std::string head = "\"\nREFERENCE\t=\t=\nMODEL\t=\t=\n\"\n";
    struct Case {
        const char* what;
        std::string text;
        int result;
        int changed;
    };
    // One line after the header may be something other than data. Later, a word in place of data
    // ends the reading without an error: "stop" after address 1 leaves "2 c" unread and the result
    // is 2. An address that is plain hex but too large gives -30, while a sign, a 0x prefix or an
    // oversized value gives -5. The nine-digit address would become 5 if it were cut to 32 bits.
    const Case cases[] = {
        // The result is the end of the data read (the highest address + 1), so a value at 0 alone loads.
        {"data after the skipped line", head + "skipped\n0 12\n1 34\n2 56\n", 3, 3},
        {"data right after the header line", head + "0 12\n1 34\n2 56\n", 3, 3},
        {"only address 0", head + "x\n0 12\n", 1, 1},
        {"address without value", head + "x\n10\n11 5\n", -5, 0},
        {"address without value after data", head + "x\n0 1\n10\n", -5, 0},
        {"first data behind the closing quote", "\"\nREFERENCE\t=\t=\n\"0 a\n1 b\nstop\n2 c\n", 2, 2},
        {"quote and REFERENCE on one line", "\"REFERENCE\"\nx\n3 4\n", 4, 1},
        {"header but no data", head + "x\n\n", 0, 0},
        {"header never closed", "\"\nREFERENCE\n0 1\n", -5, 0},
        {"nothing after the header", head, -5, 0},
        {"no header", "0 12\n1 34\n", -5, 0},
        // Numbers at the edges of what a data line may hold load; beyond them the file is refused, never a
        // byte dropped, put at a wrapped address or cut to its low byte.
        {"value FF, also with a leading zero", head + "0 FF\n1 0fe\n", 2, 1}, // FF is the blank value
        {"the buffer's last address, 8 digits", head + "0 1\n00040FFF 5a\n", 0x41000, 2},
        {"trailing blanks and a CR", head + "0 12 \t\r\n", 1, 1},
        {"address FFFFFFFF", head + "0 11\n1 22\nFFFFFFFF 33\n", -30, 0},
        {"address 80000000", head + "0 11\n80000000 33\n", -30, 0},
        {"nine-digit address", head + "0 11\n100000005 33\n", -30, 0},
        {"address -1", head + "0 11\n1 22\n-1 33\n", -5, 0},
        {"address +5", head + "0 11\n+5 33\n", -5, 0},
        {"address 0x5", head + "0 11\n0x5 33\n", -5, 0},
        {"value 1FF", head + "0 11\n1 1FF\n", -5, 0},
        {"value 0x33", head + "0 11\n1 0x33\n", -5, 0},
        {"value -1", head + "0 11\n1 -1\n", -5, 0},
        {"value on the closing-quote line above FF", "\"\nREFERENCE\t=\t=\n\"0 100\n1 2\n", -5, 0},
        {"a word behind the closing quote is no data", "\"\nREFERENCE\t=\t=\n\"end\n0 12\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = LoadText(CSM, c.text);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(Changed(*l.doc), c.changed);
    }
    Loaded l = LoadText(CSM, head + "0 12\n1 34\n", 2);
    EXPECT_EQ(l.doc->GetBufPtr()[262144 + 1], 0x34); // data part

    // An address beyond the buffer refuses the file, whatever part is loaded, and stores none of it.
    const struct {
        const char* what;
        std::string text;
        int memType;
    } beyond[] = {
        {"whole image", head + "x\n00 11\n01 22\n50000 33\n", 7},
        {"program part", head + "x\n00 11\n41000 22\n", 1},
        {"data part", head + "x\n00 11\n41000 22\n", 2},
    };
    for (const auto& c : beyond) {
        SCOPED_TRACE(c.what);
        // Addresses are hex, so 41000 is the first one past the buffer. E2416 has no split and so
        // no room for a program part, yet the result is still -30.
        l = LoadText(CSM, c.text, c.memType, 0, E2416);
        EXPECT_EQ(l.result, -30);
        EXPECT_EQ(Changed(*l.doc), 0);
    }
}

// A line longer than any record ends the reading at once: as a file's first line it makes the file no text
// of the format, later it makes the file damaged. A line of the longest length taken is still read.
TEST(TextReaders, ALineLongerThanAnyRecordIsNoRecord)
{
    using golden::Ihex;
    using golden::Srec;
    // The first is one character over the limit even before a prefix is added, the second exactly
    // at it; the line feed is not counted.
    const std::string over(LineReader::kMaxLine + 1, '0'), blanks(LineReader::kMaxLine, ' ');
    std::string longestSrec = Srec('1', 1, 2, {2});
    // Otherwise the record's line feed would stand before the padding and split the line in two.
    longestSrec.pop_back();
    longestSrec.resize(LineReader::kMaxLine, ' '); // blanks behind a record are not read
    const std::string csmHead = "\"\nREFERENCE\t=\t=\n\"\n";
    // Both kinds of failure return -5, so the flag carries the distinction. In the passing HEX
    // case the result of 2 comes from the record behind the long blank line, which shows that
    // reading went on.
    const struct {
        const char* what;
        int format;
        std::string text;
        int result;
        bool recognised;
    } cases[] = {
        {"HEX, first line", INTEL, ":" + over + "\n" + Ihex(0, 0, {1}), -5, false},
        {"HEX, after a record", INTEL, Ihex(0, 0, {1}) + ":" + over + "\n", -5, true},
        {"HEX, the longest line", INTEL, Ihex(0, 0, {1}) + blanks + "\n" + Ihex(1, 0, {2}), 2, true},
        {"S-record, first line", MOTOS, "S1" + over, -5, false},
        {"S-record, after a record", MOTOS, Srec('1', 0, 2, {1}) + "S1" + over, -5, true},
        {"S-record, the longest line", MOTOS, Srec('1', 0, 2, {1}) + longestSrec + "\n", 2, true},
        {"CSM, first line", CSM, "\"REFERENCE" + over + "\"\n0 1\n", -5, false},
        {"CSM, in the header", CSM, "\"\nREFERENCE\n" + over + "\n\"\n0 1\n", -5, true},
        {"CSM, in the data", CSM, csmHead + "0 1\n" + over + "\n", -5, true},
        {"CSM, the longest line", CSM, csmHead + "0 1\n" + blanks + "\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = LoadText(c.format, c.text);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(l.recognised, c.recognised);
    }
}

// The binary reader returns 1 for success, not a length, and loads as much of the file as there is
// room for. A part of size zero gives 0, while a relocation to the end of a part gives -2.
TEST(BinaryReader, Rooms)
{
    const std::string data = AsText(Seq(0, 3000));
    Loaded l = LoadText(BIN, data, 7, kBuf - 256);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(Changed(*l.doc), 255); // bytes 0..255 of the file, one of them 0xFF
    // The cell behind this one receives file byte 255, which is 0xFF and cannot be told from
    // blank, so the byte before it is checked.
    EXPECT_EQ(l.doc->GetBufPtr()[kBuf - 2], 254);

    l = LoadText(BIN, data, 1, 0, E2416); // program part of a chip without split
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(Changed(*l.doc), 0);
    l = LoadText(BIN, data, 7, 0, E2416);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.doc->GetBufPtr()[2999], static_cast<unsigned char>(2999));
    l = LoadText(BIN, data, 2, 0x200, ATMEGA2560);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.doc->GetBufPtr()[262144 + 0x200 + 1], 1);
    l = LoadText(BIN, data, 1, 262144, ATMEGA2560);
    EXPECT_EQ(l.result, -2);
    l = LoadText(BIN, "", 7);
    EXPECT_EQ(l.result, 0);

    // A file whose size cannot be told is not read.
    auto doc = MakeDoc(E2416);
    // The path names a directory. LoadText cannot set this up, as it writes a regular file first,
    // so the reader is called directly.
    doc->SetFileName(testutil::TempDir().c_str());
    EXPECT_EQ(binFileBuf(doc.get()).Load(7, 0), -3);
}

// The files are loaded into a document of another device, so the type, split, lock and fuse values
// seen afterwards must come from the header.
TEST(E2pReader, HeaderChecksAndVersions)
{
    golden::E2pHeader h;
    h.version = 1;
    h.type = ATMEGA2560;
    h.size = 266240;
    // 4464 + 65536 = 70000: version 1 must give 4464 and version 2 the full 70000.
    h.split = 4464 | (1L << 16); // the high half counts from version 2 on
    h.lock = 0x123456;
    h.fuse = 0x654321;
    h.rollOver = 5;
    h.id = "ATmega2560";
    h.note = "Versuch 3";
    Bytes image(266240);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 13);
    Bytes file = golden::E2pFile(h, image);
    Loaded l = LoadText(E2P, AsText(file), 7, 0, E2416);
    EXPECT_EQ(l.result, 266240);
    EXPECT_EQ(l.doc->GetEEPType(), ATMEGA2560);
    EXPECT_EQ(l.doc->GetSplitted(), 4464);
    EXPECT_EQ(l.doc->GetLockBits(), 0x123456u);
    EXPECT_EQ(l.doc->GetFuseBits(), 0x654321u);
    EXPECT_TRUE(l.doc->IsFuseValid());
    EXPECT_EQ(l.doc->GetRollOver(), 5);
    EXPECT_STREQ(l.doc->GetStringID(nullptr), "ATmega2560");
    EXPECT_STREQ(l.doc->GetComment(nullptr), "Versuch 3");
    EXPECT_EQ(testutil::BufBytes(*l.doc, 0, 266240), image);

    h.version = 2;
    l = LoadText(E2P, AsText(golden::E2pFile(h, image)), 4, 0, E2416); // configuration only
    EXPECT_EQ(l.result, 266240);
    EXPECT_EQ(l.doc->GetSplitted(), 70000);
    EXPECT_EQ(Changed(*l.doc), 0);

    // Version 0 of a PIC: the lock bits are the 16-bit value at offset 8, the fuse bits stay unknown.
    golden::E2pHeader p;
    p.version = 0;
    p.type = PIC16F84A;
    p.size = 2112;
    p.split = 2048;
    p.lock = 0x3F;
    p.fuse = 0xF1;
    l = LoadText(E2P, AsText(golden::E2pFile(p, Bytes(2112, 0x3F))), 7, 0, E2416);
    EXPECT_EQ(l.result, 2112);
    // The 0x3F set as lock forms the high byte and the 0xF1 set as fuse the low byte.
    EXPECT_EQ(l.doc->GetLockBits(), 0x3FF1u);
    EXPECT_FALSE(l.doc->IsFuseValid());
}

// Two codes separate the damage: -5 where the magic, the length or the header's size and split
// cannot be right, -6 where the note, the image or extra bytes do not match the header. In either
// case device and buffer must stay as they were.
TEST(E2pReader, DamagedFilesLeaveTheDocumentAlone)
{
    golden::E2pHeader h;
    h.type = 0x10001;
    h.size = 256;
    Bytes good = golden::E2pFile(h, Bytes(256, 0x11));
    // Varies what the header claims while the image behind it stays 256 bytes, so a size of 257
    // asks for one byte more than there is.
    auto withSize = [&](long size, long split) {
        golden::E2pHeader x = h;
        x.size = size;
        x.split = split;
        Bytes f = golden::E2pFile(x, Bytes(256, 0x11));
        return AsText(f);
    };
    Bytes noteChanged = good;
    noteChanged[60] ^= 1;
    Bytes imageChanged = good;
    imageChanged[200] ^= 1;
    Bytes longer = good;
    longer.push_back(0);
    std::string badMagic = AsText(good);
    badMagic[7] = 'x';
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"shorter than the header", AsText(good).substr(0, 151), -5},
        {"other magic", badMagic, -5},
        {"note changed", AsText(noteChanged), -6},
        {"image changed", AsText(imageChanged), -6},
        {"bytes behind the image", AsText(longer), -6},
        {"size zero", withSize(0, 0), -5},
        {"negative size", withSize(-256, 0), -5},
        {"size beyond the file", withSize(257, 0), -5},
        {"size beyond the buffer", withSize(kBuf + 1, 0), -5},
        {"split beyond the size", withSize(256, 300), -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = LoadText(E2P, c.text, 7, 0, E2416);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(l.doc->GetEEPType(), E2416);
        EXPECT_EQ(Changed(*l.doc), 0);
    }
}
