// Motorola S-record: reads S1/S2/S3 data and checks every other record; an image whose lowest record lies
// beyond the buffer is loaded again moved down to the load start, one that starts inside the buffer and
// does not fit is refused (-30, buffer unchanged). Writes S0, 16-byte data records of
// the smallest sufficient address width and the matching termination record.
#pragma once

#include "filebuf.h"

#include <string_view>

class MotorolaSFileBuf : public FileBuf {
public:
    explicit MotorolaSFileBuf(e2AppWinInfo* doc = nullptr) : FileBuf(doc, MOTOS) {}
    int Load(int type, long relocation) override;
    int Save(int type, long relocation) override;

    // One line: 0 ok (also an empty line), -5 bad record, -30 outside [start, end), -32 below the offset.
    // With noStore the record is only checked and its address noted.
    int ParseRecord(std::string_view line, long start, long end, long offset, int noStore);
    static int WriteRecord(FILE* f, const unsigned char* buf, long address, long count, int recordType);

private:
    void Reset();

    long lastWritten = -1; // buffer offset of the highest byte stored, -1 for none
    long maxAddress = 0;
    long minAddress = 0x7FFFFFFF;
    int recordCount = 0;
};
