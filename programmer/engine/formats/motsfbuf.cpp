#include "motsfbuf.h"

#include "hexrecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {


// Address bytes of the data and termination record types.
int AddressBytes(char type)
{
    switch (type) {
    case '1': case '9': return 2;
    case '2': case '8': return 3;
    case '3': case '7': return 4;
    default: return 2;
    }
}

} // namespace

void MotorolaSFileBuf::Reset()
{
    lastWritten = -1;
    maxAddress = 0;
    minAddress = 0x7FFFFFFF;
}

int MotorolaSFileBuf::ParseRecord(const std::string& line, long start, long end, long offset, int noStore)
{
    if (line.empty() || line[0] == '\r' || line[0] == '\n')
        return 0;
    if (line.size() < 2 || line[0] != 'S' || HexDigit(line[1]) < 0 || HexDigit(line[1]) > 9)
        return -5;
    const char type = line[1];
    std::vector<unsigned char> rec;
    if (!ReadHexBytes(line, 2, 1, rec))
        return -5;
    const unsigned int count = rec[0];
    const bool data = type >= '1' && type <= '3';
    const unsigned int addrBytes = data ? static_cast<unsigned int>(AddressBytes(type)) : 0;
    if (count < addrBytes + 1 || !ReadHexBytes(line, 2, count + 1u, rec))
        return -5;
    unsigned int sum = 0;
    for (unsigned char b : rec)
        sum += b;
    if ((sum & 0xFF) != 0xFF)
        return -5;
    recognised = true; // a well-formed record: this is an S-record file, whatever follows
    if (data) {
        uint32_t a = 0;
        for (unsigned int i = 0; i < addrBytes; ++i)
            a = a << 8 | rec[1 + i];
        // 32-bit addresses count as signed: 0x80000000 and above lie below any offset.
        const long address = static_cast<int32_t>(a);
        if (address > maxAddress)
            maxAddress = address;
        if (address < minAddress)
            minAddress = address;
        if (address < offset)
            return -32;
        if (!noStore) {
            unsigned char* buf = GetBufPtr();
            long long target = static_cast<long long>(start) + address - offset;
            const unsigned int n = count - addrBytes - 1;
            for (unsigned int i = 0; i < n; ++i, ++target) {
                if (target >= end)
                    return -30;
                buf[target] = rec[1 + addrBytes + i];
                if (target > lastWritten)
                    lastWritten = static_cast<long>(target);
            }
        }
    }
    ++recordCount;
    return 0;
}

int MotorolaSFileBuf::Load(int type, long relocation)
{
    FilePtr f;
    long start;
    if (int r = BeginHexLoad(type, relocation, f, start); r <= 0)
        return r;
    Reset();
    recordCount = 0;

    const long end = GetBufSize();
    unsigned char* buf = GetBufPtr();
    // Kept so that a moved second pass leaves no stray copies of what the first pass stored.
    std::vector<unsigned char> before(buf, buf + end);
    int error = 0;
    bool outside = false;
    std::string line;
    while (ReadLine(f.get(), line)) {
        int e = ParseRecord(line, start, end, 0, outside ? 1 : 0);
        if (e == -30 && !outside) {
            outside = true;
            continue;
        }
        if (e != 0) {
            error = e;
            break;
        }
    }
    if (!error && outside) {
        if (maxAddress - minAddress > end)
            return -30;
        const long offset = minAddress;
        std::copy(before.begin(), before.end(), buf);
        Reset();
        std::rewind(f.get());
        while (ReadLine(f.get(), line)) {
            int e = ParseRecord(line, start, end, offset, 0);
            if (e != 0) {
                error = e;
                break;
            }
        }
    }
    if (error)
        return error;
    ForgetHeader();
    if (lastWritten >= 0)
        return static_cast<int>(lastWritten + 1 - start);
    return recordCount > 0 ? 1 : 0;
}

int MotorolaSFileBuf::WriteRecord(FILE* f, const unsigned char* buf, long address, long count, int recordType)
{
    const int aw = AddressBytes(static_cast<char>(recordType));
    const unsigned int n = static_cast<unsigned int>(count + aw + 1);
    unsigned int sum = n;
    std::fprintf(f, "S%c%02X", recordType, n);
    for (int i = aw - 1; i >= 0; --i) {
        unsigned int b = (static_cast<unsigned long>(address) >> (8 * i)) & 0xFF;
        std::fprintf(f, "%02X", b);
        sum += b;
    }
    for (long i = 0; i < count; ++i) {
        std::fprintf(f, "%02X", buf[address + i]);
        sum += buf[address + i];
    }
    std::fprintf(f, "%02X\n", ~sum & 0xFF);
    return std::ferror(f) ? -7 : 0;
}

int MotorolaSFileBuf::Save(int type, long /*relocation*/)
{
    FilePtr f;
    const unsigned char* part = nullptr;
    long length = 0;
    if (int r = BeginHexSave(type, f, part, length); r <= 0)
        return r;

    const char dataType = length <= 0xFFFF ? '1' : length <= 0xFFFFFF ? '2' : '3';
    const char* termination = dataType == '1' ? "S9030000FC\n" : dataType == '2' ? "S804000000FB\n" : "S70500000000FA\n";
    std::fputs("S0030000FC\n", f.get());
    for (long a = 0; a < length; a += 16) {
        long n = length - a < 16 ? length - a : 16;
        if (!IsBlank(part + a, n) && WriteRecord(f.get(), part, a, n, dataType) != 0)
            return -7;
    }
    std::fputs(termination, f.get());
    return EndSave(f, static_cast<int>(length));
}
