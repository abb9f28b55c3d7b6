/*
 * Turns the three texts of a fill request into numbers and writes the result only when all of them
 * pass, so a refused entry leaves the caller's range untouched.
 */
#include "fillrange.h"

#include <cstdint>

#include "scriptnum.h"

namespace {

bool Field(const std::string& text, uint32_t& value) {
    return text.size() <= static_cast<size_t>(kFillFieldChars) && ParseScriptNumber(text, value);
}

}  // namespace

bool ParseFillRange(const std::string& start, const std::string& end, const std::string& value, long bufSize,
                    FillRange& out) {
    uint32_t s = 0, e = 0, v = 0;
    if (!Field(start, s) || !Field(end, e) || !Field(value, v)) return false;
    // The end address is included in the range: with 256 bytes, 0xFF is the last one accepted.
    if (v > 0xFF || s > e || static_cast<long>(e) >= bufSize) return false;
    out.start = static_cast<long>(s);
    out.end = static_cast<long>(e);
    out.value = static_cast<int>(v);
    return true;
}
