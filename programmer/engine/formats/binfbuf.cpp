/*
 * Moves raw bytes between a file and one part of the image buffer; Load derives the part's room
 * from the split and reads at the relocation within it, while Save ignores relocation.
 */
#include "binfbuf.h"

#include "crc.h"

#include <memory>

int binFileBuf::Load(int type, long relocation)
{
    recognised = false;
    FilePtr f = OpenFile("rb");
    if (!f)
        return -3;
    const long fileSize = GetFileSize(f.get());
    if (fileSize < 0)
        return -3;

    const long cap = GetBufSize();
    const long split = GetSplitted();
    long roomStart = 0, roomLen = cap;
    if (type == DATA_TYPE) {
        if (split < 0 || split >= cap)
            return 0;
        roomStart = split;
        roomLen = cap - split;
    } else if (type == PROG_TYPE) {
        if (split <= 0 || split > cap)
            return 0;
        roomLen = split;
    }
    if (relocation < 0 || relocation >= roomLen)
        return -2;
    // A longer file is cut to the room left: with split 0x8000, a program part at relocation
    // 0x7F00 takes at most 0x100 bytes.
    long n = fileSize < roomLen - relocation ? fileSize : roomLen - relocation;
    size_t got = std::fread(GetBufPtr() + roomStart + relocation, 1, static_cast<size_t>(n), f.get());
    // Even a short read has changed the buffer, so the CRC is renewed before 0 is returned.
    if (got > 0) {
        ForgetHeader();
        SetCRC(mcalc_crc(GetBufPtr(), DeviceSize()));
    }
    return (n > 0 && static_cast<long>(got) == n) ? 1 : 0;
}

int binFileBuf::Save(int type, long /*relocation*/)
{
    if (GetNoOfBlock() <= 0)
        return -8;
    long first, length;
    if (!SaveRange(type, false, first, length))
        return 0;
    SaveFile out;
    if (!OpenSave(out, "wb"))
        return -4;
    if (length > 0 && std::fwrite(GetBufPtr() + first, 1, static_cast<size_t>(length), out.Get()) != static_cast<size_t>(length))
        return -7;
    return EndSave(out, 1);
}
