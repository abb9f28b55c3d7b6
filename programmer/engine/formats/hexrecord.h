// Bounded parsing of the hexadecimal fields of Intel HEX and S-record lines.
#pragma once

#include <string>
#include <vector>

// Reads `n` byte pairs from line[pos..]; false when the line ends early or a character is no hex digit.
bool ReadHexBytes(const std::string& line, size_t pos, size_t n, std::vector<unsigned char>& out);

// Value of the hexadecimal digit c, -1 for any other character.
int HexDigit(char c);
