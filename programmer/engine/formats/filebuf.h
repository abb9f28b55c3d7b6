// Base of the five file formats. A format owns no data: it reads and writes its document's buffer and
// header values through the accessors below.
#pragma once

#include "e2types.h"
#include "savefile.h"

#include <cstdio>
#include <memory>
#include <string>

class e2AppWinInfo;

// An open file that closes itself on every path.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

class FileBuf {
public:
    FileBuf(e2AppWinInfo* doc, int fileType) : awip(doc), fileType(fileType) {}
    virtual ~FileBuf() = default;
    FileBuf(const FileBuf&) = delete;
    FileBuf& operator=(const FileBuf&) = delete;

    // type is a MemType. Above 0: success; 0: nothing loaded or saved; below 0: an error code.
    virtual int Load(int type, long relocation) = 0;
    virtual int Save(int type, long relocation) = 0;

    int GetFileType() const { return fileType; }
    // True when the last Load found the file to have this format's shape (its first line, its magic or its
    // header), so that its error is the file's real error and no other format may read it.
    bool Recognised() const { return recognised; }
    // False when the last successful Load read records but stored no data byte (a hex file of end or header
    // records only): the load counts as read, yet it put nothing into the buffer that could go to a chip.
    bool StoredData() const { return storedData; }
    void SetAWInfo(e2AppWinInfo* doc) { awip = doc; }

    const char* GetFileName() const;
    unsigned char* GetBufPtr() const;
    long GetBufSize() const;
    int GetNoOfBlock() const;
    int GetBlockSize() const;
    long GetSplitted() const;
    void SetSplitted(long split);
    long GetEEpromType() const;
    int SetEEpromType(int pri, int sub);
    unsigned int GetLockBits() const;
    void SetLockBits(unsigned int bits);
    unsigned int GetFuseBits() const;
    void SetFuseBits(unsigned int bits);
    int GetRollOver() const;
    void SetRollOver(int r);
    void SetCRC(unsigned short crc);
    char* GetStringID(char* out) const;
    void SetStringID(const char* id);
    char* GetComment(char* out) const;
    void SetComment(const char* text);
    static long GetFileSize(FILE* f); // -1 when it cannot be told

protected:
    // Device size in bytes, never more than the buffer holds.
    long DeviceSize() const;
    // The bytes a text or binary format saves for `type`: false when the part has no usable split.
    // `trimAll`: for whole-image saves, end at the last non-0xFF byte of the buffer instead of the size.
    bool SaveRange(int type, bool trimAll, long& start, long& length) const;
    // Opens the file of a hex load and finds where it starts: the relocation, plus the split for the data
    // part. 1, or the load's result: 0 for a data part without usable split, -2 outside the buffer, -3.
    int BeginHexLoad(int type, long relocation, FilePtr& f, long& start);
    // Finds the bytes of a hex save, with addresses from 0, and only then opens the output: 1, or the
    // save's result when there is nothing to write (0 no usable split, -8 empty, -4 cannot create).
    int BeginHexSave(int type, SaveFile& out, const unsigned char*& part, long& length) const;
    // Opens the output of a save; false when it cannot be created.
    bool OpenSave(SaveFile& out, const char* mode) const { return out.Open(GetFileName(), mode); }
    // Ends a save that wrote everything: `result` once the new file is in place, else -7 (the old file
    // stays as it was).
    static int EndSave(SaveFile& out, int result);
    // The document's file opened for reading with `mode`; null when there is no name, it cannot be opened,
    // or it is no regular file (a FIFO, a device or a folder is never opened: see regularfile.h).
    FilePtr OpenFile(const char* mode) const;
    // After a text or binary load: the note and the roll-over value belong to no file.
    void ForgetHeader();

    e2AppWinInfo* awip;
    int fileType;
    bool recognised = false;
    bool storedData = true;
};

// True when all n bytes are 0xFF: such records are left out of hex files.
bool IsBlank(const unsigned char* p, long n);

