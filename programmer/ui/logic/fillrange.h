// What the fill dialog's three fields say, read back: the start and end address and the byte value.
#pragma once
#include <string>

struct FillRange {
    long start = 0, end = 0;
    int value = 0xFF;
};

// Each field is at most 8 characters and a whole number in automatic base (0x hexadecimal, a leading 0
// octal, else decimal; no sign, nothing after the digits); start and end lie in a buffer of `bufSize` bytes
// with the start not above the end; the value is a byte. Anything else is refused (false), so nothing is
// filled from a cut or misread entry.
bool ParseFillRange(const std::string& start, const std::string& end, const std::string& value, long bufSize,
                    FillRange& out);

// How many characters a fill field takes.
constexpr int kFillFieldChars = 8;
