/*
 * Connects the file formats to their document and gives them the steps they share. The accessors
 * forward to awip without checking it, so a format built without a document needs SetAWInfo before
 * its first use. A hex load starts with BeginHexLoad, which yields an open file and a start
 * offset. A hex save goes from BeginHexSave through the format's own writing to EndSave, with
 * SaveRange choosing the bytes.
 */
#include "filebuf.h"

#include "e2awinfo.h"
#include "regularfile.h"

#include <cstring>
#include <sys/stat.h>

const char* FileBuf::GetFileName() const { return awip->GetFileName(); }
unsigned char* FileBuf::GetBufPtr() const { return awip->GetBufPtr(); }
long FileBuf::GetBufSize() const { return awip->GetBufSize(); }
int FileBuf::GetNoOfBlock() const { return awip->GetNoOfBank(); }
int FileBuf::GetBlockSize() const { return awip->GetBankSize(); }
long FileBuf::GetSplitted() const { return awip->GetSplitted(); }
void FileBuf::SetSplitted(long split) { awip->SetSplitted(split); }
long FileBuf::GetEEpromType() const { return awip->GetEEPType(); }
int FileBuf::SetEEpromType(int pri, int sub) { return awip->SetEEProm(pri, sub); }
unsigned int FileBuf::GetLockBits() const { return awip->GetLockBits(); }
void FileBuf::SetLockBits(unsigned int bits) { awip->SetLockBits(bits); }
unsigned int FileBuf::GetFuseBits() const { return awip->GetFuseBits(); }
void FileBuf::SetFuseBits(unsigned int bits) { awip->SetFuseBits(bits); }
int FileBuf::GetRollOver() const { return awip->GetRollOver(); }
void FileBuf::SetRollOver(int r) { awip->SetRollOver(r); }
void FileBuf::SetCRC(unsigned short crc) { awip->SetCRC(crc); }
char* FileBuf::GetStringID(char* out) const { return awip->GetStringID(out); }
void FileBuf::SetStringID(const char* id) { awip->SetStringID(id); }
char* FileBuf::GetComment(char* out) const { return awip->GetComment(out); }
void FileBuf::SetComment(const char* text) { awip->SetComment(text); }

long FileBuf::GetFileSize(FILE* f)
{
    struct stat st;
    // Only a regular file has a size that says how many bytes can be read, so a pipe or device
    // counts as unknown.
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

long FileBuf::DeviceSize() const
{
    // Widened before multiplying, so that the product is formed as long.
    long size = static_cast<long>(GetNoOfBlock()) * GetBlockSize();
    if (size < 0)
        return 0;
    return size > GetBufSize() ? GetBufSize() : size;
}

// With a size of 512 and a split of 128, the program part is 0 to 127 and the data part starts at
// 128 with length 384. A split of 0 refuses the program part and makes the data part the whole
// image; a split equal to the size does the reverse.
bool FileBuf::SaveRange(int type, bool trimAll, long& start, long& length) const
{
    long size = DeviceSize();
    long split = GetSplitted();
    start = 0;
    length = 0;
    if (type == PROG_TYPE) {
        if (split <= 0 || split > size)
            return false;
        length = split;
    } else if (type == DATA_TYPE) {
        if (split < 0 || split >= size)
            return false;
        start = split;
        length = size - split;
    } else if (trimAll) {
        const unsigned char* buf = GetBufPtr();
        // Searches down from the end of the buffer, not of the device. A buffer of nothing but
        // 0xFF gives length 0 and still true, which BeginHexSave turns into -8.
        long end = GetBufSize();
        while (end > 0 && buf[end - 1] == 0xFF)
            --end;
        length = end;
    } else {
        length = size;
    }
    return true;
}

int FileBuf::BeginHexLoad(int type, long relocation, FilePtr& f, long& start)
{
    // Cleared first, because the object may be used for several loads and an early return must not
    // keep the last answer.
    recognised = false;
    start = relocation;
    if (type == DATA_TYPE) {
        long split = GetSplitted();
        if (split < 0 || split >= GetBufSize())
            return 0;
        start += split;
    }
    // A start exactly at the buffer's end passes, as no byte is stored yet; the load itself has to
    // check each record against the end.
    if (relocation < 0 || start > GetBufSize())
        return -2;
    f = OpenFile("r");
    return f ? 1 : -3;
}

int FileBuf::BeginHexSave(int type, SaveFile& out, const unsigned char*& part, long& length) const
{
    long first;
    if (!SaveRange(type, true, first, length))
        return 0;
    if (length <= 0)
        return -8;
    if (!OpenSave(out, "w"))
        return -4;
    // Points into the document's buffer and is no copy.
    part = GetBufPtr() + first;
    return 1;
}

int FileBuf::EndSave(SaveFile& out, int result)
{
    // Output still held in a BlockWriter has not reached the file, so it must be flushed before
    // this call.
    return out.Commit() ? result : -7;
}

FilePtr FileBuf::OpenFile(const char* mode) const
{
    return FilePtr(OpenRegularForReading(GetFileName(), mode));
}

void FileBuf::ForgetHeader()
{
    SetComment("");
    SetRollOver(0);
}

bool IsBlank(const unsigned char* p, long n)
{
    static const unsigned char ff[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (; n >= 16; n -= 16, p += 16)
        if (std::memcmp(p, ff, 16) != 0)
            return false;
    // The loop leaves 0 to 15 bytes: for n = 20 it compares 16 and this line the last 4. Zero
    // bytes count as blank.
    return n <= 0 || std::memcmp(p, ff, static_cast<size_t>(n)) == 0;
}
