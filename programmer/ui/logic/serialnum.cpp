/*
 * Writes a serial number into a caller's buffer and works out the following one. Size and location
 * are tested before the first byte is stored, so a refusal leaves the buffer unchanged.
 */
#include "serialnum.h"

const char kSerialSizeText[] = "Seriennummer: Größe muss 1 bis 4 Bytes sein";

int PlaceSerialNumber(unsigned char* buf, long devSize, const SerialPlacement& at, uint32_t value, std::string& why) {
    if (!SerialSizeFits(at.size)) {
        why = kSerialSizeText;
        return -2;
    }
    if (at.address < 0 || at.address + at.size > devSize) {
        why = "Seriennummer: Adresse außerhalb des Device";
        return -2;
    }
    for (int i = 0; i < at.size; ++i) {
        // With size 2, 0x1234 is stored as 12 34, or as 34 12 in little-endian order.
        const int shift = 8 * (at.bigEndian ? at.size - 1 - i : i);
        buf[at.address + i] = static_cast<unsigned char>((value >> shift) & 0xFF);
    }
    return 0;
}

bool NextSerialNumber(uint32_t value, uint32_t& next) {
    if (value == 0xFFFFFFFFu) return false;
    next = value + 1;
    return true;
}
