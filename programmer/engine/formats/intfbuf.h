// Intel HEX: reads data, end, extended segment and extended linear records; writes 16-byte data records
// with an extended segment record at every 64 KB boundary.
#pragma once

#include "filebuf.h"

class IntelFileBuf : public FileBuf {
public:
    explicit IntelFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, INTEL) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;

    // Reads up to `digits` hex digits at *p and advances *p: 0 ok, -1 no hex digit, -2 more than 8 asked.
    static int ScanHex(char** p, int digits, unsigned int& value);
    static int ScanHex(char** p, int digits, unsigned short& value);
    // One record of `count` bytes from buf[address..]; the address field holds address & 0xFFFF.
    static int WriteRecord(FILE* f, const unsigned char* buf, long address, long count, int recordType);
    // Extended address record: type 02 (segment, address / 16) or, when linear, type 04 (address / 65536).
    static int WriteAddressRecord(FILE* f, long address, bool linear);
};
