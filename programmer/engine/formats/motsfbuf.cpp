#include "motsfbuf.h"

#include "hexrecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Longest record written: 'S', type, count, 4 address bytes, 16 data bytes... up to 255 bytes, checksum, LF.
constexpr size_t kMaxRecordChars = 2 + 2 * 256 + 1;

char* FormatRecord(char* p, char type, unsigned long address, const unsigned char* data, unsigned count)
{
    const int aw = SrecAddressBytes(type);
    const unsigned n = count + static_cast<unsigned>(aw) + 1;
    unsigned sum = n;
    *p++ = 'S';
    *p++ = type;
    p = PutHexByte(p, n & 0xFF);
    for (int i = aw - 1; i >= 0; --i) {
        const unsigned b = (address >> (8 * i)) & 0xFF;
        sum += b;
        p = PutHexByte(p, b);
    }
    for (unsigned i = 0; i < count; ++i) {
        sum += data[i];
        p = PutHexByte(p, data[i]);
    }
    p = PutHexByte(p, ~sum & 0xFF);
    *p++ = '\n';
    return p;
}

// 'S', a record digit and hex digits: the shape of an S-record file's first line.
bool IsSrecShape(std::string_view line)
{
    size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string_view::npos || i + 1 >= line.size() || line[i] != 'S' || line[i + 1] < '0' ||
        line[i + 1] > '9')
        return false;
    return HasRecordShape(line.substr(i), line.substr(i, 2), 1);
}

} // namespace

void MotorolaSFileBuf::Reset()
{
    lastWritten = -1;
    maxAddress = 0;
    minAddress = 0x7FFFFFFF;
}

int MotorolaSFileBuf::ParseRecord(std::string_view line, long start, long end, long offset, int noStore)
{
    if (line.empty() || line[0] == '\r' || line[0] == '\n')
        return 0;
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return -5;
    const char type = line[1];
    unsigned char rec[256];
    if (DecodeSrecBytes(line, rec) == 0)
        return -5;
    const unsigned int count = rec[0];
    const bool data = type >= '1' && type <= '3';
    const unsigned int addrBytes = data ? static_cast<unsigned int>(SrecAddressBytes(type)) : 0;
    if (count < addrBytes + 1)
        return -5;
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
            const long long target = static_cast<long long>(start) + address - offset;
            const long long n = count - addrBytes - 1;
            // Bytes up to the end are stored before the record is refused, as a byte-wise store would.
            const long long room = std::max(0LL, std::min(n, static_cast<long long>(end) - target));
            if (room > 0) {
                if (room == 16) // nearly every record: a copy of known size needs no call
                    std::memcpy(buf + target, rec + 1 + addrBytes, 16);
                else
                    std::memcpy(buf + target, rec + 1 + addrBytes, static_cast<size_t>(room));
                if (target + room - 1 > lastWritten)
                    lastWritten = static_cast<long>(target + room - 1);
            }
            if (room < n)
                return -30;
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
    // Kept so that a refused file leaves nothing of what the first pass stored; taken before the first
    // record that could store anything, so that files of other formats do not pay for it.
    std::vector<unsigned char> before;
    int error = 0;
    bool outside = false;
    bool firstLine = true;
    LineReader lines(f.get());
    std::string_view line;
    while (lines.Next(line)) {
        if (firstLine && !IsBlankLine(line)) {
            // Recognised by its shape alone, so that a damaged file is refused instead of read as binary.
            recognised = IsSrecShape(line);
            firstLine = false;
        }
        if (before.empty() && !line.empty() && line[0] == 'S')
            before.assign(buf, buf + end);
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
    // A line longer than any record: not this format when it is the first, a damaged file later.
    if (!error && lines.TooLong())
        error = -5;
    if (!error && outside) {
        // Only an image linked wholly above the buffer (its lowest record beyond the end) is moved down to
        // the load start. Records that fit at their own addresses are kept there or not at all: moving
        // them would put the program at addresses it was not linked for.
        if (start + minAddress < end || maxAddress - minAddress > end) {
            std::copy(before.begin(), before.end(), buf);
            return -30;
        }
        const long offset = minAddress;
        Reset();
        lines.Rewind();
        while (lines.Next(line)) {
            int e = ParseRecord(line, start, end, offset, 0);
            if (e != 0) {
                error = e;
                break;
            }
        }
        // The first pass read every line, so only a file changed since then ends here; it must not load half.
        if (!error && lines.TooLong())
            error = -5;
        if (error == -30)
            std::copy(before.begin(), before.end(), buf);
    }
    if (error)
        return error;
    ForgetHeader();
    storedData = lastWritten >= 0;
    if (lastWritten >= 0)
        return static_cast<int>(lastWritten + 1 - start);
    return recordCount > 0 ? 1 : 0;
}

int MotorolaSFileBuf::WriteRecord(FILE* f, const unsigned char* buf, long address, long count, int recordType)
{
    char text[kMaxRecordChars];
    const unsigned n = static_cast<unsigned>(std::min(std::max(count, 0L), 250L));
    char* e = FormatRecord(text, static_cast<char>(recordType), static_cast<unsigned long>(address), buf + address, n);
    const size_t len = static_cast<size_t>(e - text);
    return std::fwrite(text, 1, len, f) == len ? 0 : -7;
}

int MotorolaSFileBuf::Save(int type, long /*relocation*/)
{
    SaveFile out;
    const unsigned char* part = nullptr;
    long length = 0;
    if (int r = BeginHexSave(type, out, part, length); r <= 0)
        return r;

    const char dataType = length <= 0xFFFF ? '1' : length <= 0xFFFFFF ? '2' : '3';
    const char* termination = dataType == '1' ? "S9030000FC\n" : dataType == '2' ? "S804000000FB\n" : "S70500000000FA\n";
    BlockWriter w(out.Get());
    w.Put("S0030000FC\n");
    for (long a = 0; a < length; a += 16) {
        const long n = std::min(length - a, 16L);
        if (IsBlank(part + a, n))
            continue;
        char* p = w.Reserve(kMaxRecordChars);
        w.Commit(FormatRecord(p, dataType, static_cast<unsigned long>(a), part + a, static_cast<unsigned>(n)));
    }
    w.Put(termination);
    if (!w.Flush())
        return -7;
    return EndSave(out, static_cast<int>(length));
}
