// The 16-bit CRC of chip images and E2P files.
#pragma once

#include <cstdio>

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final XOR
// (check value 0x31C3 for "123456789").
unsigned short mcalc_crc(const void* data, long length);

// The same CRC over `length` bytes of a file from `start`; length 0 means up to the end of the file.
// Leaves the file positioned at `start`.
unsigned short fcalc_crc(FILE* file, long start, long length);
