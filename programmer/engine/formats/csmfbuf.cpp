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
    auto store = [&](unsigned int a, unsigned int v) {
        const long addr = static_cast<int>(a);
        if (addr < 0)
            return;
        const unsigned char byte = static_cast<unsigned char>(v & 0xFF);
        if (type == ALL_TYPE || type == PROG_TYPE) {
            if (addr >= cap)
                beyond = true;
            else if (type == ALL_TYPE || addr < (split > 0 ? split : cap))
                stores.emplace_back(addr, byte);
        } else if (type == DATA_TYPE) {
            long s = split < 0 ? 0 : split;
            if (addr < cap - s)
                stores.emplace_back(s + addr, byte);
            else
                beyond = true;
        }
    };
    auto apply = [&](long long end) {
        if (beyond)
            return -30;
        for (const auto& [at, byte] : stores)
            buf[at] = byte;
        return static_cast<int>(std::min(end, static_cast<long long>(INT_MAX)));
    };
    unsigned int a = 0, v = 0;
    std::string text;
    auto parse = [&](std::string_view s) {
        text.assign(s);
        return std::sscanf(text.c_str(), "%x %x", &a, &v);
    };
    // The result is the end of the data read, as the other formats give it: the highest address + 1.
    long long end = 0;
    auto take = [&] {
        store(a, v);
        end = std::max(end, static_cast<long long>(a) + 1);
    };

    // The writer puts the first data line right behind the closing quote; the line after the header is
    // skipped only when neither it nor the quote line holds data, so files of both layouts keep every byte.
    const bool quoteLineData = parse(rest) == 2;
    if (quoteLineData)
        take();
    if (!lines.Next(line))
        return quoteLineData ? apply(end) : -5;
    int n = parse(line);
    if (n != 2 && !quoteLineData)
        n = lines.Next(line) ? parse(line) : 0; // the skipped line
    // A line that is no data ends the data part; one that reads as an address without its value is a
    // damaged data line.
    for (; n == 2; n = lines.Next(line) ? parse(line) : 0)
        take();
    if (n == 1)
        return -5;
    return apply(end);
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
