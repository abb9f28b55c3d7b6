// CSM text dump: a quoted header of service-record fields, then one "address value" line per byte.
#pragma once

#include "filebuf.h"

class csmFileBuf : public FileBuf {
public:
    explicit csmFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, CSM) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;
};

// The header fields between the quotes; their values are always left empty.
extern const char csm_header[];
