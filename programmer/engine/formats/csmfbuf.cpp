#include "csmfbuf.h"

#include <cstring>
#include <memory>
#include <string>

const char csm_header[] = "REFERENCE\t=\t=\nCHASSIS\t=\t=\nMODEL\t=\t=\nSERIAL\t=\t=\nCUSTOMER\tNAME\t=\t=\n"
                          "DATE\t=\t=\nSTREET\t=\t=\nCITY\t=\t=\nSTATE\t=\t=\nZIP\t=\t=\nPHONE\tNUMBER\t=\t=\n"
                          "CUSTOMER\tCOMPLAINT\t=\t=";

namespace {


enum class Scan { Open, Reference, Close, Done };

// Finds the end of the header; `rest` is what follows the closing quote on its line.
Scan Advance(Scan state, const std::string& line, std::string& rest)
{
    size_t pos = 0;
    if (state == Scan::Open) {
        size_t q = line.find('"');
        if (q == std::string::npos)
            return state;
        state = Scan::Reference;
        pos = q + 1;
    }
    if (state == Scan::Reference) {
        size_t ref = line.find("REFERENCE", pos);
        if (ref == std::string::npos)
            return state;
        size_t q = line.find('"', ref);
        if (q != std::string::npos) {
            rest = line.substr(q + 1);
            return Scan::Done;
        }
        return Scan::Close;
    }
    size_t q = line.find('"');
    if (q == std::string::npos)
        return state;
    rest = line.substr(q + 1);
    return Scan::Done;
}

} // namespace

int csmFileBuf::Load(int type, long /*relocation*/)
{
    recognised = false;
    FilePtr f = OpenFile("r");
    if (!f)
        return -3;

    std::string line, rest;
    Scan state = Scan::Open;
    while (state != Scan::Done) {
        if (!ReadLine(f.get(), line))
            return -5;
        state = Advance(state, line, rest);
    }

    unsigned char* buf = GetBufPtr();
    const long cap = GetBufSize();
    const long split = GetSplitted();
    auto store = [&](unsigned int a, unsigned int v) {
        const long addr = static_cast<int>(a);
        if (addr < 0)
            return;
        const unsigned char byte = static_cast<unsigned char>(v & 0xFF);
        if (type == ALL_TYPE) {
            if (addr < cap)
                buf[addr] = byte;
        } else if (type == PROG_TYPE) {
            if (addr < (split > 0 ? split : cap))
                buf[addr] = byte;
        } else if (type == DATA_TYPE) {
            long s = split < 0 ? 0 : split;
            if (addr < cap - s)
                buf[s + addr] = byte;
        }
    };
    unsigned int a = 0, v = 0;
    auto parse = [&](const std::string& text) { return std::sscanf(text.c_str(), "%x %x", &a, &v); };

    // The writer puts the first data line right behind the closing quote; the line after the header is
    // skipped only when neither it nor the quote line holds data, so files of both layouts keep every byte.
    int last = 0;
    const bool quoteLineData = parse(rest) == 2;
    if (quoteLineData) {
        last = static_cast<int>(a);
        store(a, v);
    }
    if (!ReadLine(f.get(), line))
        return quoteLineData ? last : -5;
    int n = parse(line);
    if (n != 2 && !quoteLineData)
        n = ReadLine(f.get(), line) ? parse(line) : 0; // the skipped line
    for (;;) {
        if (n >= 1)
            last = static_cast<int>(a);
        if (n != 2)
            break;
        store(a, v);
        n = ReadLine(f.get(), line) ? parse(line) : 0;
    }
    return last;
}

int csmFileBuf::Save(int type, long /*relocation*/)
{
    long first, length;
    if (!SaveRange(type, false, first, length))
        return 0;
    if (length <= 0)
        return -8;
    FilePtr f = OpenFile("w");
    if (!f)
        return -4;
    const unsigned char* part = GetBufPtr() + first;
    std::fprintf(f.get(), "\"\n%s\n\"", csm_header);
    for (long i = 0; i < length; ++i)
        std::fprintf(f.get(), "%lx %x\n", i, part[i]);
    return EndSave(f, static_cast<int>(length));
}
