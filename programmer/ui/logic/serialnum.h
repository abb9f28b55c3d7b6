// Writing a serial number into the image, without a display. Numbers are unsigned 32-bit; the next number
// is refused when it would wrap to 0 (which the settings cannot hold either), so a run of chips never ends
// up with the same number.
#pragma once
#include <cstdint>
#include <string>

struct SerialPlacement {
    long address = 0;    // from the start of the buffer (the data memory's split already added)
    int size = 1;        // bytes, 1..4
    bool bigEndian = true;
};

// The sizes a number can be written with, and what is said of any other.
inline bool SerialSizeFits(long size) { return size >= 1 && size <= 4; }
extern const char kSerialSizeText[];

// 0 written; -2 a size outside 1..4 or a location outside the chip (`devSize` bytes), with the reason in
// `why`. Only the `size` low-order bytes of the value are stored.
int PlaceSerialNumber(unsigned char* buf, long devSize, const SerialPlacement& at, uint32_t value, std::string& why);

// The number that follows `value`; false when there is none (0xFFFFFFFF).
bool NextSerialNumber(uint32_t value, uint32_t& next);
