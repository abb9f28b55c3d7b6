#include "intfbuf.h"

#include "hexrecord.h"

#include <algorithm>
#include <cstring>

namespace {

enum RecordType { DATA_REC = 0, EOF_REC = 1, SEGMENT_REC = 2, LINEAR_REC = 4 };

// Longest record: colon, count, address, type, 255 data bytes, checksum, line feed.
constexpr size_t kMaxRecordChars = 1 + 2 * (5 + 255) + 1;

// Formats one record from its header bytes (count, address, type) and data; returns the end.
char* FormatRecord(char* p, unsigned count, unsigned address, unsigned type, const unsigned char* data)
{
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    *p++ = ':';
    p = PutHexByte(p, count);
    p = PutHexByte(p, (address >> 8) & 0xFF);
    p = PutHexByte(p, address & 0xFF);
    p = PutHexByte(p, type);
    for (unsigned i = 0; i < count; ++i) {
        sum += data[i];
        p = PutHexByte(p, data[i]);
    }
    p = PutHexByte(p, (0x100 - (sum & 0xFF)) & 0xFF);
    *p++ = '\n';
    return p;
}

int WriteChars(FILE* f, const char* text, size_t n)
{
    return std::fwrite(text, 1, n, f) == n ? 0 : -7;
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
    char text[kMaxRecordChars];
    const unsigned n = static_cast<unsigned>(count) & 0xFF;
    char* end = FormatRecord(text, n, static_cast<unsigned>(address) & 0xFFFF, static_cast<unsigned>(recordType) & 0xFF,
                             buf + address);
    return WriteChars(f, text, static_cast<size_t>(end - text));
}

int IntelFileBuf::WriteAddressRecord(FILE* f, long address, bool linear)
{
    unsigned long v = linear ? static_cast<unsigned long>(address) >> 16 : static_cast<unsigned long>(address) >> 4;
    const unsigned char data[] = {static_cast<unsigned char>((v >> 8) & 0xFF), static_cast<unsigned char>(v & 0xFF)};
    char text[32];
    char* end = FormatRecord(text, 2, 0, linear ? LINEAR_REC : SEGMENT_REC, data);
    return WriteChars(f, text, static_cast<size_t>(end - text));
}

int IntelFileBuf::Load(int type, long relocation)
{
    FilePtr f;
    long start;
    if (int r = BeginHexLoad(type, relocation, f, start); r <= 0)
        return r;

    unsigned char* buf = GetBufPtr();
    const long long bufEnd = GetBufSize();
    storedData = false;
    long long base = 0;
    long long loadEnd = 0;
    int records = 0;
    int error = 0;
    bool firstLine = true;
    LineReader lines(f.get());
    std::string_view line;
    unsigned char rec[5 + 255];
    while (!error && lines.Next(line)) {
        if (firstLine && !IsBlankLine(line)) {
            // Recognised by its shape alone, so that a damaged file is refused instead of read as binary.
            recognised = HasRecordShape(line, ":", 1);
            firstLine = false;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        if (DecodeIntelRecord(line, colon + 1, rec) == 0) {
            error = -5;
            break;
        }
        const unsigned int count = rec[0];
        const unsigned int addr = rec[1] << 8 | rec[2];
        const unsigned int rtype = rec[3];
        const unsigned char* data = rec + 4;
        if (rtype == DATA_REC) {
            // Segment and linear bases both add to the record's address (a segment counts in paragraphs).
            const long long target = base + addr;
            if (start + target + count > bufEnd) {
                error = -30;
                break;
            }
            // Nearly every record holds 16 bytes: a copy of known size needs no call.
            if (count == 16)
                std::memcpy(buf + start + target, data, 16);
            else
                std::memcpy(buf + start + target, data, count);
            loadEnd = target + count;
            storedData = storedData || count > 0;
        } else if (rtype == SEGMENT_REC || rtype == LINEAR_REC) {
            if (count != 2) {
                error = -5;
                break;
            }
            const long long v = data[0] << 8 | data[1];
            base = rtype == SEGMENT_REC ? v * 16 : v * 65536;
        }
        ++records;
        if (rtype == EOF_REC)
            break;
    }
    // A line longer than any record: not this format when it is the first, a damaged file later.
    if (lines.TooLong())
        error = -5;
    if (records == 0)
        return -5;
    if (error)
        return error;
    ForgetHeader();
    return loadEnd > 0 ? static_cast<int>(loadEnd) : 1;
}

int IntelFileBuf::Save(int type, long /*relocation*/)
{
    SaveFile out;
    const unsigned char* part = nullptr;
    long length = 0;
    if (int r = BeginHexSave(type, out, part, length); r <= 0)
        return r;

    BlockWriter w(out.Get());
    for (long a = 0; a < length; a += 16) {
        const long n = std::min(length - a, 16L);
        if (!IsBlank(part + a, n)) {
            char* p = w.Reserve(kMaxRecordChars);
            w.Commit(FormatRecord(p, static_cast<unsigned>(n), static_cast<unsigned>(a) & 0xFFFF, DATA_REC, part + a));
        }
        // The segment record goes out at every 64 KB boundary, also when blank records around it are
        // left out: otherwise the data above it would load at the bottom of the segment.
        const long next = a + 16;
        if (next < length && next > 0xFFFF && next % 0x10000 == 0) {
            const unsigned seg = static_cast<unsigned>(next >> 4);
            const unsigned char data[] = {static_cast<unsigned char>((seg >> 8) & 0xFF),
                                          static_cast<unsigned char>(seg & 0xFF)};
            char* p = w.Reserve(32);
            w.Commit(FormatRecord(p, 2, 0, SEGMENT_REC, data));
        }
    }
    w.Put(":00000001FF\n");
    if (!w.Flush())
        return -7;
    return EndSave(out, static_cast<int>(length));
}
