// The output file of a save. A regular file is written to a temporary file in its own folder, which
// replaces it only once the whole new file was written, flushed, synced to the disk and closed; until
// then, and on any failure, the old file stays as it was. Other targets (a device, a pipe) are written in
// place: there is nothing to keep, and a device node must never be replaced by a file.
#pragma once

#include <cstdio>
#include <string>

class SaveFile {
public:
    SaveFile() = default;
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Opens the output for `name` ("w" text or "wb" binary; the same on this system). False when it
    // cannot be created.
    bool Open(const char* name, const char* mode);
    FILE* Get() const { return file; }
    // Flushes, syncs, closes and puts the new file in place of the old one. False on any failure; the old
    // file is then unchanged and the temporary file gone.
    bool Commit();

private:
    void Discard();

    FILE* file = nullptr;
    std::string target;  // the file the save is meant for
    std::string temp;    // the file actually written, empty when writing in place
    bool keepMode = false;
    unsigned int oldMode = 0;
    unsigned int oldUid = 0, oldGid = 0;
};
