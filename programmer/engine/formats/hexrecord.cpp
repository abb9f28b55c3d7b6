#include "hexrecord.h"

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ReadHexBytes(const std::string& line, size_t pos, size_t n, std::vector<unsigned char>& out)
{
    out.clear();
    if (pos > line.size() || (line.size() - pos) / 2 < n)
        return false;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        int hi = HexDigit(line[pos + 2 * i]);
        int lo = HexDigit(line[pos + 2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return true;
}
