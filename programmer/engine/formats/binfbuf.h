// Raw binary: the bytes of the saved part and nothing else.
#pragma once

#include "filebuf.h"

class binFileBuf : public FileBuf {
public:
    explicit binFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, BIN) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;
};
