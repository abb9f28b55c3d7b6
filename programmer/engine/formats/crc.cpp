#include "crc.h"

#include <array>

namespace {

// One table step per byte instead of eight shifts: the CRC of every image save and load runs through here.
constexpr std::array<unsigned short, 256> MakeTable()
{
    std::array<unsigned short, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        t[i] = static_cast<unsigned short>(crc);
    }
    return t;
}

constexpr std::array<unsigned short, 256> kTable = MakeTable();

unsigned short CrcUpdate(unsigned short crc, const unsigned char* p, long n)
{
    unsigned c = crc;
    while (n-- > 0)
        c = (c << 8) ^ kTable[((c >> 8) ^ *p++) & 0xFF];
    return static_cast<unsigned short>(c);
}

} // namespace

unsigned short mcalc_crc(const void* data, long length)
{
    if (!data || length <= 0)
        return 0;
    return CrcUpdate(0, static_cast<const unsigned char*>(data), length);
}

unsigned short fcalc_crc(FILE* file, long start, long length)
{
    unsigned short crc = 0;
    if (!file || std::fseek(file, start, SEEK_SET) != 0)
        return crc;
    unsigned char chunk[16384];
    long left = length;
    for (;;) {
        size_t want = sizeof chunk;
        if (length > 0) {
            if (left <= 0)
                break;
            if (static_cast<long>(want) > left)
                want = static_cast<size_t>(left);
        }
        size_t got = std::fread(chunk, 1, want, file);
        crc = CrcUpdate(crc, chunk, static_cast<long>(got));
        left -= static_cast<long>(got);
        if (got < want)
            break;
    }
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return crc;
}
