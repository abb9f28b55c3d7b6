// The programmer's own image format: a 152-byte header with type, registers, texts and CRCs, then the image.
#pragma once

#include "filebuf.h"

class e2pFileBuf : public FileBuf {
public:
    explicit e2pFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, E2P) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;
};

// Header layout (little-endian, packed).
namespace e2p {
constexpr int kHeaderSize = 152;
constexpr char kMagic[8] = {'E', '2', 'P', '!', 'T', 'a', 'r', 'v'};
constexpr int kFuseLo = 8, kLockLo = 9, kType = 10, kSize = 14, kRollOver = 18, kFuseHi = 19, kLockHi = 21,
              kVersion = 23, kSplitLo = 24, kId = 26, kIdField = 32, kNote = 58, kNoteField = 86,
              kSplitHi = 144, kImageCrc = 148, kHeaderCrc = 150;
constexpr int kVersionWritten = 2;
} // namespace e2p
