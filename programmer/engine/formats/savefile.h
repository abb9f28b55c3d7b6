// The output file of a save (images and the settings file). A regular file is written to a temporary file
// in its own folder, which replaces it only once the whole new file was written, flushed, synced to the
// disk and closed; the folder is synced after the rename, so the new name survives a power loss as the
// new contents do. Until the rename, and on any failure before it, the old file stays as it was. Other
// targets (a device, a pipe) are written in place: there is nothing to keep, and a device node must never
// be replaced by a file.
//
// Temporary files are named ".<file>.<host>.<pid>.XXXXXX" beside the target, so that one left by a run
// that crashed is recognisable: each save of a file removes those of that file which a process of this
// host no longer running has left.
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
    // cannot be created, or when it is an existing file that we may not write: a file made read-only stays
    // protected, although its folder would let us replace it.
    bool Open(const char* name, const char* mode);
    FILE* Get() const { return file; }
    // Flushes, syncs, closes and puts the new file in place of the old one. False on any failure; the old
    // file is then unchanged and the temporary file gone, except when only the sync of the folder after
    // the rename failed: the new file is in place then, but may not survive a power loss.
    bool Commit();

    // Why the last Open or Commit failed: the system's error number, and whether Open refused a file that
    // may not be written.
    int Error() const { return error; }
    bool RefusedReadOnly() const { return readOnly; }

    // The file a save of `name` replaces: a link (also one whose target does not exist yet) is saved
    // through, as opening the name would, so the file it leads to is the one written.
    static std::string Target(const std::string& name);

private:
    void Discard();
    bool Fail();

    FILE* file = nullptr;
    std::string target;  // the file the save is meant for
    std::string temp;    // the file actually written, empty when writing in place
    bool keepMode = false;
    unsigned int oldMode = 0;
    unsigned int oldUid = 0, oldGid = 0;
    int error = 0;
    bool readOnly = false;
};
