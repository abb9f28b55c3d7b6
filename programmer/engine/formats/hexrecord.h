// Hexadecimal fields of Intel HEX and S-record lines: table lookups for reading, a pair table for writing,
// and a buffered line reader. Every text format reads through these, so they are kept branch-light.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Value of the hexadecimal digit c, -1 for any other character.
int HexDigit(char c);

// Reads `n` byte pairs from line[pos..] into out[0..n); false when the line ends early or a character is
// no hex digit. `out` must hold n bytes.
bool DecodeHexBytes(std::string_view line, size_t pos, size_t n, unsigned char* out);

// Reads `n` byte pairs from line[pos..]; false when the line ends early or a character is no hex digit.
bool ReadHexBytes(const std::string& line, size_t pos, size_t n, std::vector<unsigned char>& out);

// Appends the two upper-case hex digits of b.
inline char* PutHexByte(char* p, unsigned b)
{
    static const char digits[] = "0123456789ABCDEF";
    p[0] = digits[(b >> 4) & 0xF];
    p[1] = digits[b & 0xF];
    return p + 2;
}

// True when the line is, after optional blanks, only `lead` followed by at least `minDigits` hex digits
// (a carriage return or blanks may end it). The shape by which a text format is recognised.
bool HasRecordShape(std::string_view line, std::string_view lead, size_t minDigits);

// True when the line holds only blanks (spaces, tabs, carriage returns).
bool IsBlankLine(std::string_view line);

// Reads a file line by line in large blocks. A line is handed out without its line feed and stays valid
// until the next call.
class LineReader {
public:
    explicit LineReader(FILE* f) : file(f) {}
    bool Next(std::string_view& line);
    // Back to the start of the file.
    void Rewind();

private:
    bool Fill();

    FILE* file;
    std::vector<char> block = std::vector<char>(1 << 16);
    size_t pos = 0, len = 0;
    bool eof = false;
    std::string longLine; // a line that runs over the end of a block
};

// Collects output and writes it in large blocks; false once a write failed.
class BlockWriter {
public:
    explicit BlockWriter(FILE* f) : file(f) { out.reserve(kBlock + 1024); }
    ~BlockWriter() { Flush(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Room for `n` more characters; write them and then call Commit with the end pointer.
    char* Reserve(size_t n)
    {
        if (out.size() + n > kBlock)
            Flush();
        size_t at = out.size();
        out.resize(at + n);
        return &out[at];
    }
    void Commit(const char* end) { out.resize(static_cast<size_t>(end - out.data())); }
    void Put(std::string_view s)
    {
        char* p = Reserve(s.size());
        s.copy(p, s.size());
    }
    bool Flush();
    bool Ok() const { return ok; }

private:
    static constexpr size_t kBlock = 1 << 16;
    FILE* file;
    std::string out;
    bool ok = true;
};
