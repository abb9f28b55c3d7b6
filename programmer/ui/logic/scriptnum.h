// Numbers in script arguments. Both forms take the whole token as an unsigned 32-bit value: a token with
// anything after its digits, no digits at all, a sign or more than 32 bits is refused, so a typo can never
// turn into fuse word 0 or a wrong address.
#pragma once
#include <cstdint>
#include <string>

// Automatic base: "0x"/"0X" then hexadecimal digits, a leading 0 then octal digits, else decimal.
bool ParseScriptNumber(const std::string& text, uint32_t& value);
// Decimal only (sizes, milliseconds, byte index): "0x10" is refused, not read as 0.
bool ParseScriptDecimal(const std::string& text, uint32_t& value);
