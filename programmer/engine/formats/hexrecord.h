// Hexadecimal fields of Intel HEX and S-record lines: table lookups for reading, a pair table for writing,
// and a buffered line reader. Every text format reads through these, so they are kept branch-light.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Value of the hexadecimal digit c, -1 for any other character.
int HexDigit(char c);

// Reads `n` byte pairs from line[pos..] into out[0..n); false when the line ends early or a character is
// no hex digit. `out` must hold n bytes.
bool DecodeHexBytes(std::string_view line, size_t pos, size_t n, unsigned char* out);

// The bytes of an Intel HEX record whose digits begin at line[pos] (right after its colon) into rec, which
// holds 5 + 255 bytes: count, address, type, data, checksum. Their number (5 + count), or 0 when the record
// breaks off, holds a character that is no hex digit, or its sum is not 0. What follows it is not read.
size_t DecodeIntelRecord(std::string_view line, size_t pos, unsigned char* rec);

// The bytes of an S-record line ("S", its type digit, then hex digits) from its count on into rec, which
// holds 256 bytes: count, address, data, checksum. Their number (count + 1), or 0 when the record breaks
// off, holds a character that is no hex digit, or its ones' complement sum is wrong. What follows it is not
// read.
size_t DecodeSrecBytes(std::string_view line, unsigned char* rec);

// Address bytes of an S-record type digit: 2 for S0, S1, S5, S9; 3 for S2, S6, S8; 4 for S3, S7.
int SrecAddressBytes(char type);

// The two upper-case hex digits of every byte value, as one table: one load and one store per byte.
struct HexPairTable {
    char pair[256][2];
};

constexpr HexPairTable MakeHexPairTable()
{
    HexPairTable t{};
    const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
        t.pair[i][0] = digits[i >> 4];
        t.pair[i][1] = digits[i & 0xF];
    }
    return t;
}

inline constexpr HexPairTable kHexPairs = MakeHexPairTable();

// Appends the two upper-case hex digits of b (its low 8 bits).
inline char* PutHexByte(char* p, unsigned b)
{
    const char* pair = kHexPairs.pair[b & 0xFF];
    p[0] = pair[0];
    p[1] = pair[1];
    return p + 2;
}

// True when the line is, after optional blanks, only `lead` followed by at least `minDigits` hex digits
// (a carriage return or blanks may end it). The shape by which a text format is recognised.
bool HasRecordShape(std::string_view line, std::string_view lead, size_t minDigits);

// True for the blanks the text formats allow around their fields: space, tab, carriage return.
bool IsBlankChar(char c);

// True when the line holds only blanks (spaces, tabs, carriage returns).
bool IsBlankLine(std::string_view line);

// Reads a file line by line in large blocks. A line is handed out without its line feed and stays valid
// until the next call. A line longer than kMaxLine ends the reading: Next gives false and TooLong() true,
// which the text formats take as "not this format" when probing and as a damaged file when loading. So a
// file without line feeds (or /dev/zero) costs one block, not its size in memory and time.
class LineReader {
public:
    // The longest record of the text formats is 521 characters (an Intel HEX record of 255 bytes), a CSM
    // header line 1023; the rest is room for blanks around them.
    static constexpr size_t kMaxLine = 2048;

    explicit LineReader(FILE* f) : file(f) {}
    bool Next(std::string_view& line);
    // True once Next stopped at a line longer than kMaxLine.
    bool TooLong() const { return tooLong; }
    // Back to the start of the file.
    void Rewind();

private:
    bool Fill();

    static constexpr size_t kBlock = 1 << 16;
    static constexpr size_t kFirstBlock = 1 << 12; // a file of another format is refused at its first line
    static_assert(kFirstBlock > kMaxLine, "a line that is too long shows in the first block");

    FILE* file;
    std::unique_ptr<char[]> block{new char[kBlock]}; // left uninitialised: pages never read stay untouched
    size_t fills = 0;
    size_t pos = 0, len = 0;
    bool eof = false;
    bool tooLong = false;
    std::string longLine; // a line that runs over the end of a block
};

// Collects output and writes it in large blocks; false once a write failed.
class BlockWriter {
public:
    explicit BlockWriter(FILE* f) : file(f), out(new char[kBlock + kSlack]) {}
    ~BlockWriter() { Flush(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Room for up to `n` (at most kSlack) more characters; write them and then call Commit with the end.
    char* Reserve(size_t n)
    {
        if (used + n > kBlock + kSlack)
            Flush();
        return out.get() + used;
    }
    void Commit(const char* end) { used = static_cast<size_t>(end - out.get()); }
    void Put(std::string_view s)
    {
        char* p = Reserve(s.size());
        Commit(p + s.copy(p, s.size()));
    }
    bool Flush();

    static constexpr size_t kSlack = 1024;

private:
    static constexpr size_t kBlock = 1 << 16;
    FILE* file;
    std::unique_ptr<char[]> out;
    size_t used = 0;
    bool ok = true;
};
