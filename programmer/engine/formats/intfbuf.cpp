#include "intfbuf.h"

#include "hexrecord.h"

#include <memory>
#include <vector>

namespace {


enum RecordType { DATA_REC = 0, EOF_REC = 1, SEGMENT_REC = 2, LINEAR_REC = 4 };

int WriteBytes(FILE* f, const unsigned char* bytes, long n)
{
    unsigned int sum = 0;
    std::fputc(':', f);
    for (long i = 0; i < n; ++i) {
        std::fprintf(f, "%02X", bytes[i]);
        sum += bytes[i];
    }
    std::fprintf(f, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return std::ferror(f) ? -7 : 0;
}

} // namespace

int IntelFileBuf::ScanHex(char** p, int digits, unsigned int& value)
{
    if (digits > 8)
        return -2;
    unsigned int v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(**p);
        if (d < 0)
            return -1;
        v = v << 4 | static_cast<unsigned int>(d);
        ++*p;
    }
    value = v;
    return 0;
}

int IntelFileBuf::ScanHex(char** p, int digits, unsigned short& value)
{
    unsigned int v = 0;
    int r = ScanHex(p, digits, v);
    if (r == 0)
        value = static_cast<unsigned short>(v);
    return r;
}

int IntelFileBuf::WriteRecord(FILE* f, const unsigned char* buf, long address, long count, int recordType)
{
    std::vector<unsigned char> rec;
    rec.push_back(static_cast<unsigned char>(count));
    rec.push_back(static_cast<unsigned char>((address >> 8) & 0xFF));
    rec.push_back(static_cast<unsigned char>(address & 0xFF));
    rec.push_back(static_cast<unsigned char>(recordType));
    rec.insert(rec.end(), buf + address, buf + address + count);
    return WriteBytes(f, rec.data(), static_cast<long>(rec.size()));
}

int IntelFileBuf::WriteAddressRecord(FILE* f, long address, bool linear)
{
    unsigned long v = linear ? static_cast<unsigned long>(address) >> 16 : static_cast<unsigned long>(address) >> 4;
    const unsigned char rec[] = {2, 0, 0, static_cast<unsigned char>(linear ? LINEAR_REC : SEGMENT_REC),
                                 static_cast<unsigned char>((v >> 8) & 0xFF), static_cast<unsigned char>(v & 0xFF)};
    return WriteBytes(f, rec, sizeof rec);
}

int IntelFileBuf::Load(int type, long relocation)
{
    FilePtr f;
    long start;
    if (int r = BeginHexLoad(type, relocation, f, start); r <= 0)
        return r;

    unsigned char* buf = GetBufPtr();
    const long long bufEnd = GetBufSize();
    long long base = 0;
    long long loadEnd = 0;
    int records = 0;
    int error = 0;
    std::string line;
    std::vector<unsigned char> rec;
    while (!error && ReadLine(f.get(), line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Count, address and type first, then the whole record with its checksum, all within the line.
        if (!ReadHexBytes(line, colon + 1, 1, rec) || !ReadHexBytes(line, colon + 1, 5u + rec[0], rec)) {
            error = -5;
            break;
        }
        unsigned int sum = 0;
        for (unsigned char b : rec)
            sum += b;
        if ((sum & 0xFF) != 0) {
            error = -5;
            break;
        }
        recognised = true; // a well-formed record: this is an Intel HEX file, whatever follows
        const unsigned int count = rec[0];
        const unsigned int addr = rec[1] << 8 | rec[2];
        const unsigned int rtype = rec[3];
        const unsigned char* data = rec.data() + 4;
        if (rtype == DATA_REC) {
            long long target = (base & ~0xFFFFLL) | addr;
            if (start + target + count > bufEnd) {
                error = -30;
                break;
            }
            std::copy(data, data + count, buf + start + target);
            loadEnd = target + count;
        } else if (rtype == SEGMENT_REC || rtype == LINEAR_REC) {
            if (count != 2) {
                error = -5;
                break;
            }
            long long v = data[0] << 8 | data[1];
            base = rtype == SEGMENT_REC ? v * 16 : v * 65536;
        }
        ++records;
        if (rtype == EOF_REC)
            break;
    }
    if (records == 0)
        return -5;
    if (error)
        return error;
    ForgetHeader();
    return loadEnd > 0 ? static_cast<int>(loadEnd) : 1;
}

int IntelFileBuf::Save(int type, long /*relocation*/)
{
    FilePtr f;
    const unsigned char* part = nullptr;
    long length = 0;
    if (int r = BeginHexSave(type, f, part, length); r <= 0)
        return r;

    for (long a = 0; a < length; a += 16) {
        long n = length - a < 16 ? length - a : 16;
        if (!IsBlank(part + a, n) && WriteRecord(f.get(), part, a, n, DATA_REC) != 0)
            return -7;
        // The segment record goes out at every 64 KB boundary, also when blank records around it are
        // left out: otherwise the data above it would load at the bottom of the segment.
        long next = a + 16;
        if (next < length && next > 0xFFFF && next % 0x10000 == 0 && WriteAddressRecord(f.get(), next, false) != 0)
            return -7;
    }
    std::fputs(":00000001FF\n", f.get());
    return EndSave(f, static_cast<int>(length));
}
