#include "crc.h"

#include <array>

namespace {

// One table step per byte instead of eight shifts: the CRC of every image save and load runs through here.
// Slicing by sixteen: T[k][b] is the CRC of byte b followed by k zero bytes, so sixteen bytes take sixteen
// independent lookups instead of a chain of sixteen. Every image load and save runs its CRC through here.
constexpr int kSlices = 16;
using Tables = std::array<std::array<unsigned short, 256>, kSlices>;

constexpr Tables MakeTables()
{
    Tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        t[0][i] = static_cast<unsigned short>(crc);
    }
    for (int k = 1; k < kSlices; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned prev = t[k - 1][i];
            t[k][i] = static_cast<unsigned short>(((prev << 8) & 0xFFFF) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Tables kTables = MakeTables();

unsigned short CrcUpdate(unsigned short crc, const unsigned char* p, long n)
{
    unsigned c = crc;
    // The register's two bytes fold into the first two bytes of each group.
    for (; n >= kSlices; n -= kSlices, p += kSlices)
        c = kTables[15][p[0] ^ (c >> 8)] ^ kTables[14][p[1] ^ (c & 0xFF)] ^ kTables[13][p[2]] ^
            kTables[12][p[3]] ^ kTables[11][p[4]] ^ kTables[10][p[5]] ^ kTables[9][p[6]] ^ kTables[8][p[7]] ^
            kTables[7][p[8]] ^ kTables[6][p[9]] ^ kTables[5][p[10]] ^ kTables[4][p[11]] ^ kTables[3][p[12]] ^
            kTables[2][p[13]] ^ kTables[1][p[14]] ^ kTables[0][p[15]];
    while (n-- > 0)
        c = ((c << 8) & 0xFFFF) ^ kTables[0][((c >> 8) ^ *p++) & 0xFF];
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
