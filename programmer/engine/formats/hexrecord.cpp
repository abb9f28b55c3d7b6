/*
 * Turns lines of hex text into checked record bytes, and moves text between files and memory in
 * large blocks. A load takes lines from LineReader::Next, may test the first with HasRecordShape,
 * and passes them to a record decoder, which relies on DecodeHexBytes and the kHex table. Next
 * hands out views into its block and copies only a line that runs over the block's end.
 */
#include "hexrecord.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<signed char, 256> MakeHexTable()
{
    std::array<signed char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = -1;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        t['A' + i] = static_cast<signed char>(10 + i);
        t['a' + i] = static_cast<signed char>(10 + i);
    }
    return t;
}

constexpr std::array<signed char, 256> kHex = MakeHexTable();

} // namespace

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexDigit(char c)
{
    // The cast keeps characters above 0x7F from becoming a negative index where char is signed.
    return kHex[static_cast<unsigned char>(c)];
}

bool DecodeHexBytes(std::string_view line, size_t pos, size_t n, unsigned char* out)
{
    // The first test keeps the subtraction from wrapping, and dividing avoids an overflow of 2 *
    // n. In ":00000001FF" from position 1, 10 characters remain, enough for 5 bytes.
    if (pos > line.size() || (line.size() - pos) / 2 < n)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data()) + pos;
    int bad = 0;
    for (size_t i = 0; i < n; ++i, p += 2) {
        const int hi = kHex[p[0]], lo = kHex[p[1]];
        // Errors are gathered without a branch and tested once at the end, so after a false result
        // out may hold meaningless bytes.
        bad |= hi | lo; // a -1 sets the sign bit
        out[i] = static_cast<unsigned char>((hi & 0xF) << 4 | (lo & 0xF));
    }
    return bad >= 0;
}

size_t DecodeIntelRecord(std::string_view line, size_t pos, unsigned char* rec)
{
    // The count byte is decoded alone first, since it tells how many bytes the second call must
    // read. 00 00 00 01 FF has count 0, hence 5 bytes, and sums to 0x100, whose low byte is 0.
    if (!DecodeHexBytes(line, pos, 1, rec) || !DecodeHexBytes(line, pos, 5u + rec[0], rec))
        return 0;
    const size_t n = 5u + rec[0];
    unsigned int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += rec[i];
    return (sum & 0xFF) == 0 ? n : 0;
}

size_t DecodeSrecBytes(std::string_view line, unsigned char* rec)
{
    // Position 2 skips the "S" and the type digit. For S9030000FC the count 3 gives 4 bytes, and
    // 03 + 00 + 00 + FC = 0xFF.
    if (!DecodeHexBytes(line, 2, 1, rec) || !DecodeHexBytes(line, 2, rec[0] + 1u, rec))
        return 0;
    const size_t n = rec[0] + 1u;
    unsigned int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += rec[i];
    return (sum & 0xFF) == 0xFF ? n : 0;
}

int SrecAddressBytes(char type)
{
    switch (type) {
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    // Any other character gets 2 as well, so the result does not show whether the type digit is
    // valid.
    default: return 2;
    }
}

bool HasRecordShape(std::string_view line, std::string_view lead, size_t minDigits)
{
    size_t i = 0;
    while (i < line.size() && IsBlankChar(line[i]))
        ++i;
    if (line.compare(i, lead.size(), lead) != 0)
        return false;
    i += lead.size();
    size_t digits = 0;
    while (i < line.size() && HexDigit(line[i]) >= 0) {
        ++i;
        ++digits;
    }
    while (i < line.size() && IsBlankChar(line[i]))
        ++i;
    // Something left over, such as a second field after a blank, means the line is no plain
    // record.
    return i == line.size() && digits >= minDigits;
}

bool IsBlankLine(std::string_view line)
{
    for (char c : line)
        if (!IsBlankChar(c))
            return false;
    return true;
}

bool LineReader::Fill()
{
    // Called once the block is used up, because reading overwrites it. A short read marks the end,
    // yet its characters are still handed out.
    if (eof)
        return false;
    const size_t want = fills++ == 0 ? kFirstBlock : kBlock;
    len = std::fread(block.get(), 1, want, file);
    pos = 0;
    if (len < want)
        eof = true;
    return len > 0;
}

bool LineReader::Next(std::string_view& line)
{
    if (tooLong)
        return false;
    longLine.clear();
    // Tells a last line without line feed from the plain end of the file.
    bool any = false;
    for (;;) {
        if (pos >= len && !Fill())
            break;
        const char* start = block.get() + pos;
        // The line may take `left` more characters, then its line feed must come.
        const size_t left = kMaxLine - longLine.size();
        // With 2000 characters collected, left is 48 and 49 are searched, so a line of exactly
        // 2048 still finds its line feed.
        const size_t look = std::min(len - pos, left + 1);
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', look));
        if (nl) {
            const size_t n = static_cast<size_t>(nl - start);
            pos += n + 1;
            if (longLine.empty() && !any) {
                line = std::string_view(start, n);
                return true;
            }
            longLine.append(start, n);
            line = longLine;
            return true;
        }
        if (look > left) {
            tooLong = true;
            return false;
        }
        longLine.append(start, look);
        any = true;
        pos += look;
    }
    if (!any)
        return false;
    line = longLine;
    return true;
}

void LineReader::Rewind()
{
    std::rewind(file);
    fills = 0;
    // An empty block makes the next call to Next read from the file again.
    pos = len = 0;
    eof = false;
    tooLong = false;
    longLine.clear();
}

bool BlockWriter::Flush()
{
    if (used > 0) {
        if (ok && std::fwrite(out.get(), 1, used, file) != used)
            ok = false;
        // Emptied even after a failure, so Reserve keeps having room; ok stays false and later
        // output is dropped. The destructor cannot report this, so a save must check Flush itself.
        used = 0;
    }
    return ok;
}
