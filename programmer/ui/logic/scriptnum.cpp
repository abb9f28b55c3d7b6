/*
 * Turns script tokens into numbers. Both public functions only choose a base and a starting offset
 * for ParseDigits, which writes the result on success alone: a refused token leaves the caller's
 * value unchanged.
 */
#include "scriptnum.h"

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool ParseDigits(const std::string& text, size_t from, unsigned base, uint32_t& value) {
    if (from >= text.size()) return false;
    uint64_t v = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const int d = DigitValue(text[i]);
        if (d >= static_cast<int>(base)) return false;
        v = v * base + static_cast<unsigned>(d);
        // Tested after each digit, so the 64-bit v cannot wrap.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool ParseScriptNumber(const std::string& text, uint32_t& value) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseDigits(text, 2, 16, value);
    // "010" gives 8 and "08" is refused; a lone "0" goes on to decimal.
    if (text.size() >= 2 && text[0] == '0') return ParseDigits(text, 1, 8, value);
    return ParseDigits(text, 0, 10, value);
}

bool ParseScriptDecimal(const std::string& text, uint32_t& value) { return ParseDigits(text, 0, 10, value); }
