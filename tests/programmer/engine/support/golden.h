// Records and headers built from the published layouts, to compare the writers' output against.
#pragma once

#include "crc.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace golden {

// Intel HEX record: count, 16-bit address, type, data, two's complement checksum; upper case, LF.
inline std::string Ihex(unsigned addr, unsigned type, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> r = {static_cast<unsigned char>(data.size()), static_cast<unsigned char>(addr >> 8),
                                    static_cast<unsigned char>(addr), static_cast<unsigned char>(type)};
    r.insert(r.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string s = ":";
    char h[3];
    for (unsigned char b : r) {
        std::snprintf(h, sizeof h, "%02X", b);
        s += h;
        sum += b;
    }
    std::snprintf(h, sizeof h, "%02X", (256 - sum % 256) % 256);
    return s + h + "\n";
}

// S-record: type digit, count of address + data + checksum, address of `addrBytes`, ones' complement sum.
inline std::string Srec(char type, unsigned long addr, int addrBytes, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> r = {static_cast<unsigned char>(data.size() + addrBytes + 1)};
    for (int i = addrBytes - 1; i >= 0; --i)
        r.push_back(static_cast<unsigned char>(addr >> (8 * i)));
    r.insert(r.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string s = std::string("S") + type;
    char h[3];
    for (unsigned char b : r) {
        std::snprintf(h, sizeof h, "%02X", b);
        s += h;
        sum += b;
    }
    std::snprintf(h, sizeof h, "%02X", ~sum & 0xFF);
    return s + h + "\n";
}

struct E2pHeader {
    int version = 2;
    long type = 0;
    long size = 0;
    long split = 0;
    unsigned lock = 0, fuse = 0;
    int rollOver = 0;
    std::string id, note;
};

inline void Put16(std::vector<unsigned char>& h, size_t off, unsigned v)
{
    h[off] = v & 0xFF;
    h[off + 1] = (v >> 8) & 0xFF;
}

// A whole E2P file: the 152-byte header at its offsets, then the image.
inline std::vector<unsigned char> E2pFile(const E2pHeader& e, const std::vector<unsigned char>& image)
{
    std::vector<unsigned char> h(152, 0);
    std::memcpy(h.data(), "E2P!Tarv", 8);
    h[8] = e.fuse & 0xFF;
    h[9] = e.lock & 0xFF;
    Put16(h, 10, static_cast<unsigned>(e.type) & 0xFFFF);
    Put16(h, 12, (static_cast<unsigned long>(e.type) >> 16) & 0xFFFF);
    Put16(h, 14, static_cast<unsigned>(e.size) & 0xFFFF);
    Put16(h, 16, (static_cast<unsigned long>(e.size) >> 16) & 0xFFFF);
    h[18] = static_cast<unsigned char>(e.rollOver);
    Put16(h, 19, (e.fuse >> 8) & 0xFFFF);
    Put16(h, 21, (e.lock >> 8) & 0xFFFF);
    h[23] = static_cast<unsigned char>(e.version);
    Put16(h, 24, e.split & 0xFFFF);
    std::memcpy(h.data() + 26, e.id.data(), e.id.size());
    std::memcpy(h.data() + 58, e.note.data(), e.note.size());
    if (e.version >= 2)
        Put16(h, 144, (e.split >> 16) & 0xFFFF);
    Put16(h, 148, mcalc_crc(image.data(), static_cast<long>(image.size())));
    Put16(h, 150, mcalc_crc(h.data(), 150));
    h.insert(h.end(), image.begin(), image.end());
    return h;
}

} // namespace golden
