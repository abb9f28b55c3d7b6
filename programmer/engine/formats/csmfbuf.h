// CSM text dump: a quoted header of service-record fields, then one "address value" line per byte.
#pragma once

#include "filebuf.h"

#include <string_view>

class csmFileBuf : public FileBuf {
public:
    explicit csmFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, CSM) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;
};

// The header fields between the quotes; their values are always left empty.
extern const char csm_header[];

// One line of the CSM data part, "address value" in hexadecimal.
struct CsmDataLine {
    // None: the line holds no number, which ends the data part. Single: one number, an address without its
    // value (or a word such as "end"). Damaged: two numbers, but not a hex address and a one-byte value.
    enum Kind { None, Single, Data, Damaged } kind = None;
    long long address = 0; // one beyond 32 bits for a longer number, so that it lies beyond every buffer
    unsigned int value = 0;
    bool exact = false;    // nothing but blanks after the value
};
CsmDataLine ReadCsmDataLine(std::string_view line);
