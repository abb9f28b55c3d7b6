#include "wholetext.h"

#include "csmfbuf.h"
#include "e2types.h"
#include "hexrecord.h"

#include <string_view>

namespace {

std::string_view Trimmed(std::string_view line)
{
    size_t from = 0, to = line.size();
    while (from < to && IsBlankChar(line[from]))
        ++from;
    while (to > from && IsBlankChar(line[to - 1]))
        --to;
    return line.substr(from, to - from);
}

// NUL, 0xFF, DEL and the control bytes but TAB and CR (the line feeds are gone already).
bool HasForeignByte(std::string_view line)
{
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0xFF || c == 0x7F || (c < 0x20 && c != '\t' && c != '\r'))
            return true;
    }
    return false;
}

// The lines of a file without the blanks around them. Reading ends at a line with a byte no text of these
// formats holds, or one longer than any record; Whole() tells whether it ran to the end of the file.
class TextLines {
public:
    explicit TextLines(FILE* f) : lines(f) {}
    bool Next(std::string_view& text)
    {
        std::string_view line;
        if (foreign || !lines.Next(line))
            return false;
        foreign = HasForeignByte(line);
        text = Trimmed(line);
        return !foreign;
    }
    bool Whole() const { return !foreign && !lines.TooLong(); }

private:
    LineReader lines;
    bool foreign = false;
};

bool WholeIntelHex(TextLines& lines)
{
    bool data = false, ended = false;
    unsigned char rec[5 + 255];
    std::string_view t;
    while (lines.Next(t)) {
        if (t.empty())
            continue;
        if (ended || t[0] != ':')
            return false;
        const size_t n = DecodeIntelRecord(t, 1, rec);
        if (n == 0 || t.size() != 1 + 2 * n)
            return false;
        const unsigned count = rec[0];
        // Data; end of file; extended segment and linear address; start addresses. Nothing else.
        static const int kCount[6] = {-1, 0, 2, 4, 2, 4}; // -1: any
        const unsigned type = rec[3];
        if (type > 5 || (kCount[type] >= 0 && count != static_cast<unsigned>(kCount[type])))
            return false;
        data = data || (type == 0 && count > 0);
        ended = type == 1;
    }
    return lines.Whole() && data && ended;
}

bool WholeSrec(TextLines& lines)
{
    bool data = false, ended = false;
    unsigned char rec[256];
    std::string_view t;
    while (lines.Next(t)) {
        if (t.empty())
            continue;
        if (ended || t.size() < 2 || t[0] != 'S' || t[1] < '0' || t[1] > '9' || t[1] == '4')
            return false;
        const size_t n = DecodeSrecBytes(t, rec);
        if (n == 0 || t.size() != 2 + 2 * n)
            return false;
        const char type = t[1];
        const unsigned count = rec[0], fixed = static_cast<unsigned>(SrecAddressBytes(type)) + 1;
        if (count < fixed)
            return false;
        if (type >= '1' && type <= '3')
            data = data || count > fixed;
        else if (type >= '7') {
            if (count != fixed)
                return false;
            ended = true;
        }
    }
    return lines.Whole() && data && ended;
}

bool WholeCsm(TextLines& lines)
{
    // Before the opening quote, the header's first line, the rest of the header, the data, blank lines after it.
    enum { Open, Reference, Header, Data, Tail } at = Open;
    bool data = false;
    std::string_view t;
    while (lines.Next(t)) {
        if (at == Open) {
            if (t.empty())
                continue;
            if (t[0] != '"')
                return false;
            t = Trimmed(t.substr(1));
            at = Reference;
            if (t.empty())
                continue;
        }
        if (at == Reference) {
            if (t.compare(0, 9, "REFERENCE") != 0)
                return false;
            at = Header;
        }
        if (at == Header) {
            const size_t q = t.find('"');
            if (q == std::string_view::npos)
                continue;
            // The closing quote; a data line may stand right behind it, as the writer puts the first one.
            t = Trimmed(t.substr(q + 1));
            at = Data;
            if (t.empty())
                continue;
        }
        if (at == Data && !t.empty()) {
            const CsmDataLine d = ReadCsmDataLine(t);
            if (d.kind != CsmDataLine::Data || !d.exact)
                return false;
            data = true;
            continue;
        }
        // A blank line ends the data part; only blank lines may follow.
        if (!t.empty())
            return false;
        at = Tail;
    }
    return lines.Whole() && data;
}

} // namespace

bool IsWholeText(int fileType, FILE* f)
{
    if (!f)
        return false;
    TextLines lines(f);
    switch (fileType) {
    case INTEL: return WholeIntelHex(lines);
    case MOTOS: return WholeSrec(lines);
    case CSM: return WholeCsm(lines);
    default: return false;
    }
}
