#include "csmfbuf.h"

#include "hexrecord.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

const char csm_header[] = "REFERENCE\t=\t=\nCHASSIS\t=\t=\nMODEL\t=\t=\nSERIAL\t=\t=\nCUSTOMER\tNAME\t=\t=\n"
                          "DATE\t=\t=\nSTREET\t=\t=\nCITY\t=\t=\nSTATE\t=\t=\nZIP\t=\t=\nPHONE\tNUMBER\t=\t=\n"
                          "CUSTOMER\tCOMPLAINT\t=\t=";

namespace {

// A number as "%x" takes one from line[i] on: white space, a sign, a "0x", hex digits. Advances i past it;
// false when there is none. Tells how many numbers a line holds, as the format's lines were always read.
bool ScanfNumber(std::string_view line, size_t& i)
{
    size_t j = i;
    while (j < line.size() && (IsBlankChar(line[j]) || line[j] == '\n' || line[j] == '\v' || line[j] == '\f'))
        ++j;
    if (j < line.size() && (line[j] == '+' || line[j] == '-'))
        ++j;
    if (j + 2 < line.size() && line[j] == '0' && (line[j + 1] == 'x' || line[j + 1] == 'X') && HexDigit(line[j + 2]) >= 0)
        j += 2;
    const size_t digits = j;
    while (j < line.size() && HexDigit(line[j]) >= 0)
        ++j;
    if (j == digits)
        return false;
    i = j;
    return true;
}

// Hex digits from line[i] on; false when there is none. A number beyond 32 bits reads as 2^32.
bool HexNumber(std::string_view line, size_t& i, long long& value)
{
    const size_t first = i;
    value = 0;
    for (int d; i < line.size() && (d = HexDigit(line[i])) >= 0; ++i)
        value = std::min(value * 16 + d, 0x100000000LL);
    return i > first;
}

enum class Scan { Open, Reference, Close, Done };

// Finds the end of the header; `rest` is what follows the closing quote on its line.
Scan Advance(Scan state, std::string_view line, std::string& rest)
{
    size_t pos = 0;
    if (state == Scan::Open) {
        size_t q = line.find('"');
        if (q == std::string_view::npos)
            return state;
        state = Scan::Reference;
        pos = q + 1;
    }
    if (state == Scan::Reference) {
        size_t ref = line.find("REFERENCE", pos);
        if (ref == std::string_view::npos)
            return state;
        size_t q = line.find('"', ref);
        if (q != std::string_view::npos) {
            rest = std::string(line.substr(q + 1));
            return Scan::Done;
        }
        return Scan::Close;
    }
    size_t q = line.find('"');
    if (q == std::string_view::npos)
        return state;
    rest = std::string(line.substr(q + 1));
    return Scan::Done;
}

// The shape of a CSM file: its first non-blank line opens the header with a double quote, and the
// header's first field, "REFERENCE", follows on that line or the next.
bool HasCsmShape(LineReader& lines)
{
    std::string_view line;
    bool quoted = false;
    while (lines.Next(line)) {
        const size_t i = line.find_first_not_of(" \t\r");
        if (i == std::string_view::npos)
            continue;
        size_t at = i;
        if (!quoted) {
            if (line[i] != '"')
                return false;
            quoted = true;
            at = line.find_first_not_of(" \t\r", i + 1);
            if (at == std::string_view::npos)
                continue;
        }
        return line.compare(at, 9, "REFERENCE") == 0;
    }
    return false;
}

} // namespace

CsmDataLine ReadCsmDataLine(std::string_view line)
{
    CsmDataLine d;
    size_t i = 0;
    if (!ScanfNumber(line, i))
        return d;
    d.kind = CsmDataLine::Single;
    if (!ScanfNumber(line, i))
        return d;
    // Two numbers: the line is meant as "address value". Only hex digits count, and the value must be one
    // byte: a sign, a "0x", a number running into other characters or a value above FF makes it damaged,
    // never a byte dropped, put at a wrapped address or cut to its low byte.
    d.kind = CsmDataLine::Damaged;
    i = 0;
    while (i < line.size() && IsBlankChar(line[i]))
        ++i;
    long long value = 0;
    if (!HexNumber(line, i, d.address) || i == line.size() || !IsBlankChar(line[i]))
        return d;
    while (i < line.size() && IsBlankChar(line[i]))
        ++i;
    if (!HexNumber(line, i, value) || value > 0xFF || (i < line.size() && !IsBlankChar(line[i])))
        return d;
    d.value = static_cast<unsigned int>(value);
    d.kind = CsmDataLine::Data;
    while (i < line.size() && IsBlankChar(line[i]))
        ++i;
    d.exact = i == line.size();
    return d;
}

int csmFileBuf::Load(int type, long /*relocation*/)
{
    recognised = false;
    FilePtr f = OpenFile("r");
    if (!f)
        return -3;
    LineReader lines(f.get());
    recognised = HasCsmShape(lines);
    lines.Rewind();

    std::string_view line;
    std::string rest;
    Scan state = Scan::Open;
    while (state != Scan::Done) {
        if (!lines.Next(line))
            return -5;
        state = Advance(state, line, rest);
    }

    unsigned char* buf = GetBufPtr();
    const long cap = GetBufSize();
    const long split = GetSplitted();
    // Where each value goes; the buffer is written only once the whole data part has read well, so a
    // refused file leaves it as it was. An address beyond the buffer refuses the file (-30), as the other
    // formats do, instead of dropping its byte; one of the program part that lies in the data part is
    // left out, as that part is not being loaded.
    std::vector<std::pair<long, unsigned char>> stores;
    bool beyond = false;
    // The result is the end of the data read, as the other formats give it: the highest address + 1.
    long long end = 0;
    auto take = [&](const CsmDataLine& d) {
        const long long addr = d.address;
        const unsigned char byte = static_cast<unsigned char>(d.value);
        if (type == ALL_TYPE || type == PROG_TYPE) {
            if (addr >= cap)
                beyond = true;
            else if (type == ALL_TYPE || addr < (split > 0 ? split : cap))
                stores.emplace_back(static_cast<long>(addr), byte);
        } else if (type == DATA_TYPE) {
            const long s = split < 0 ? 0 : split;
            if (addr < cap - s)
                stores.emplace_back(s + static_cast<long>(addr), byte);
            else
                beyond = true;
        }
        end = std::max(end, addr + 1);
    };
    auto next = [&] { return lines.Next(line) ? ReadCsmDataLine(line) : CsmDataLine{}; };

    // The writer puts the first data line right behind the closing quote; the line after the header is
    // skipped only when neither it nor the quote line holds data, so files of both layouts keep every byte.
    CsmDataLine d = ReadCsmDataLine(rest);
    if (d.kind == CsmDataLine::Damaged)
        return -5; // a word behind the quote is no data; two numbers there are
    const bool quoteLineData = d.kind == CsmDataLine::Data;
    if (quoteLineData)
        take(d);
    const bool more = lines.Next(line);
    if (!more && !quoteLineData)
        return -5;
    d = more ? ReadCsmDataLine(line) : CsmDataLine{};
    if (more && d.kind != CsmDataLine::Data && !quoteLineData)
        d = next(); // the skipped line
    // A line that holds no number ends the data part; an address without its value, a damaged line, or a
    // line longer than any refuses the file.
    for (; d.kind == CsmDataLine::Data; d = next())
        take(d);
    if (d.kind != CsmDataLine::None || lines.TooLong())
        return -5;
    if (beyond)
        return -30;
    for (const auto& [at, byte] : stores)
        buf[at] = byte;
    return static_cast<int>(std::min(end, static_cast<long long>(INT_MAX)));
}

int csmFileBuf::Save(int type, long /*relocation*/)
{
    long first, length;
    if (!SaveRange(type, false, first, length))
        return 0;
    if (length <= 0)
        return -8;
    SaveFile out;
    if (!OpenSave(out, "w"))
        return -4;
    const unsigned char* part = GetBufPtr() + first;
    std::fprintf(out.Get(), "\"\n%s\n\"", csm_header);
    for (long i = 0; i < length; ++i)
        std::fprintf(out.Get(), "%lx %x\n", i, part[i]);
    return EndSave(out, static_cast<int>(length));
}
