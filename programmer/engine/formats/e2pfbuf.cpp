/*
 * Stores a device image behind a fixed header that also carries the device type, lock and fuse
 * bits, split, texts and two CRCs. Load brings header and image into local storage and finishes
 * its checks before it touches the document, so a refused file leaves buffer and values as they
 * were. Save builds the whole image in memory, takes the part not being saved from an old file
 * with the same magic, then fills in the header and writes both to a new file. The header CRC
 * covers the image CRC, so it is computed last.
 */
#include "e2pfbuf.h"

#include "crc.h"
#include "e2awinfo.h"
#include "eeptypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace e2p;

namespace {

unsigned int U16(const unsigned char* h, int off) { return h[off] | (h[off + 1] << 8); }

// Goes through 32-bit types so that the sign survives where long has 64 bits: FF FF FF FF gives
// -1, which Load refuses as a size, and not 4294967295.
long I32(const unsigned char* h, int off)
{
    // The top byte is widened before its shift, because a byte of 0x80 or more moved up by 24 bits
    // does not fit a signed int.
    unsigned long v = h[off] | (h[off + 1] << 8) | (h[off + 2] << 16) | (static_cast<unsigned long>(h[off + 3]) << 24);
    return static_cast<long>(static_cast<int>(static_cast<unsigned int>(v)));
}

void Put16(unsigned char* h, int off, unsigned int v)
{
    h[off] = v & 0xFF;
    h[off + 1] = (v >> 8) & 0xFF;
}

void Put32(unsigned char* h, int off, unsigned long v)
{
    Put16(h, off, v & 0xFFFF);
    Put16(h, off + 2, (v >> 16) & 0xFFFF);
}

// Matters for version 0 headers only, where it chooses between one 16-bit word and two separate
// bytes.
bool IsPicFamily(int pri) { return pri == 5 || pri == 11 || pri == 14; }


// Text field of the header, cut to its room and terminated whatever the file holds.
std::string TextField(const unsigned char* h, int off, int field)
{
    const char* p = reinterpret_cast<const char*>(h + off);
    // The last byte of the field is never taken as text, so a 32-byte field yields at most 31
    // characters.
    return std::string(p, strnlen(p, static_cast<size_t>(field - 1)));
}

} // namespace

int e2pFileBuf::Load(int type, long /*relocation*/)
{
    recognised = false;
    FilePtr f = OpenFile("rb");
    if (!f)
        return -3;
    unsigned char h[kHeaderSize];
    const size_t got = std::fread(h, 1, kHeaderSize, f.get());
    if (got < sizeof kMagic || std::memcmp(h, kMagic, sizeof kMagic) != 0)
        return -5;
    // The magic alone makes it an E2P file: one cut inside its header is refused, not read as binary.
    recognised = true;
    if (got != kHeaderSize)
        return -5;

    // Nothing from the header is trusted before it is checked against itself and the file.
    const long size = I32(h, kSize);
    const long fileSize = GetFileSize(f.get());
    const int version = h[kVersion];
    long split = U16(h, kSplitLo);
    // The high word counts from version 2 on: a split of 0x12000 is 0x2000 at kSplitLo and 1 at
    // kSplitHi. For older versions those two bytes are ignored.
    if (version >= 2)
        split |= static_cast<long>(U16(h, kSplitHi)) << 16;
    // These limits keep the copies at the end inside both image and buffer. A file size of -1
    // skips the comparison with the file; a short image then shows when it is read.
    if (size <= 0 || size > GetBufSize() || (fileSize >= 0 && size > fileSize - kHeaderSize) || split < 0 ||
        split > size)
        return -5;

    std::vector<unsigned char> image;
    try {
        image.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return -31;
    }
    // Covers the 150 bytes in front of the CRC field, the stored image CRC among them.
    if (mcalc_crc(h, kHeaderCrc) != U16(h, kHeaderCrc))
        return -6;
    if (fcalc_crc(f.get(), kHeaderSize, 0) != U16(h, kImageCrc))
        return -6;
    if (std::fread(image.data(), 1, image.size(), f.get()) != image.size())
        return -6;

    const long devType = I32(h, kType);
    // First change to the document: the checks that can refuse the file have to stay above this
    // point.
    SetEEpromType(GetE2PPriType(devType), GetE2PSubType(devType));
    if (version == 0) {
        if (IsPicFamily(GetE2PPriType(devType))) {
            // The word spans the fuse byte and the lock byte after it: 0x34 at kFuseLo and 0x12 at
            // kLockLo give 0x1234.
            SetLockBits(U16(h, kFuseLo));
        } else {
            SetLockBits(h[kLockLo]);
            SetFuseBits(h[kFuseLo]);
        }
    } else {
        // The high word sits apart from the low byte: 0x56 at kLockLo and 0x1234 at kLockHi give
        // 0x123456.
        SetLockBits((U16(h, kLockHi) << 8) | h[kLockLo]);
        SetFuseBits((U16(h, kFuseHi) << 8) | h[kFuseLo]);
    }
    SetSplitted(split);
    SetStringID(TextField(h, kId, kIdField).c_str());
    SetComment(TextField(h, kNote, kNoteField).c_str());
    SetRollOver(h[kRollOver] & 7);
    SetCRC(static_cast<unsigned short>(U16(h, kImageCrc)));

    unsigned char* buf = GetBufPtr();
    if (type == ALL_TYPE) {
        std::copy(image.begin(), image.end(), buf);
    } else if (type == PROG_TYPE) {
        // A split of 0 means an undivided image, so the program part is then all of it.
        long n = split > 0 ? split : size;
        std::copy(image.begin(), image.begin() + n, buf);
    } else if (type == DATA_TYPE) {
        if (split < size)
            std::copy(image.begin() + split, image.end(), buf + split);
    }
    return GetNoOfBlock();
}

int e2pFileBuf::Save(int type, long /*relocation*/)
{
    if (GetNoOfBlock() <= 0)
        return -8;

    const long size = DeviceSize();
    std::vector<unsigned char> image;
    try {
        // 0xFF stands in for the part that is not being saved when no old image supplies it.
        image.assign(static_cast<size_t>(size), 0xFF);
    } catch (const std::bad_alloc&) {
        return -31;
    }
    // A partial save keeps the other part of an existing E2P file; bytes of any other file are no image.
    if (FilePtr old = OpenFile("rb")) {
        unsigned char h[kHeaderSize];
        if (std::fread(h, 1, kHeaderSize, old.get()) == kHeaderSize && std::memcmp(h, kMagic, sizeof kMagic) == 0) {
            // Read into a separate vector, so that an old image shorter than this device leaves
            // the 0xFF fill whole instead of half overwritten.
            std::vector<unsigned char> prev(image.size());
            if (std::fread(prev.data(), 1, prev.size(), old.get()) == prev.size())
                image = prev;
        }
    }

    const unsigned char* buf = GetBufPtr();
    const long split = GetSplitted();
    if (type == ALL_TYPE) {
        std::copy(buf, buf + size, image.begin());
    } else if (type == DATA_TYPE) {
        long s = split < 0 ? 0 : split;
        if (s < size)
            std::copy(buf + s, buf + size, image.begin() + s);
    } else if (type == PROG_TYPE) {
        if (split > 0 && split <= size)
            std::copy(buf, buf + split, image.begin());
    }

    // Starts as zeros, so the rest of each text field and the unused bytes have a fixed value
    // under the header CRC.
    unsigned char h[kHeaderSize] = {};
    std::memcpy(h, kMagic, sizeof kMagic);
    const unsigned int lock = GetLockBits();
    const unsigned int fuse = GetFuseBits();
    h[kVersion] = kVersionWritten;
    h[kLockLo] = lock & 0xFF;
    Put16(h, kLockHi, (lock >> 8) & 0xFFFF);
    h[kFuseLo] = fuse & 0xFF;
    Put16(h, kFuseHi, (fuse >> 8) & 0xFFFF);
    Put32(h, kType, static_cast<unsigned long>(GetEEpromType()));
    Put32(h, kSize, static_cast<unsigned long>(size));
    char text[e2AppWinInfo::kCommentLen + 1];
    GetStringID(text);
    std::memcpy(h + kId, text, strnlen(text, e2AppWinInfo::kIdLen));
    GetComment(text);
    std::memcpy(h + kNote, text, strnlen(text, e2AppWinInfo::kCommentLen));
    h[kRollOver] = GetRollOver() & 7;
    Put16(h, kSplitLo, split & 0xFFFF);
    Put16(h, kSplitHi, (split >> 16) & 0xFFFF);
    Put16(h, kImageCrc, mcalc_crc(image.data(), size));
    Put16(h, kHeaderCrc, mcalc_crc(h, kHeaderCrc));

    // The new file replaces the old one whole, so it ends after its image and a failed write leaves the
    // old file as it was.
    SaveFile out;
    if (!OpenSave(out, "wb"))
        return -4;
    if (std::fwrite(h, 1, kHeaderSize, out.Get()) != kHeaderSize ||
        std::fwrite(image.data(), 1, image.size(), out.Get()) != image.size())
        return -7;
    return EndSave(out, GetNoOfBlock());
}
