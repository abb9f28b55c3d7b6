// Plain key-value settings file: one KEY=VALUE per line. Comments, blank lines, unknown keys and their
// order survive every rewrite; each write replaces the file atomically (through `SaveFile`), and only when
// a value changes.
//
// The file is never lost for a write: a file that exists but cannot be read is not taken as empty (its
// values stay unknown, the defaults hold, and that file is neither read nor rewritten while it stays in
// place, also should it become readable; another file put there is read again); a link is written through
// to the file it leads to; a file we may not write is left alone. Such troubles are kept for the program to
// tell the user once (`TakeTroubles`), and the write that did not happen returns non-zero.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class Profile {
public:
    // `fileName` is placed in the settings folder: $KALMISTO_INI when set names the file itself,
    // else $XDG_CONFIG_HOME/kalmisto/<fileName>, else ~/.config/kalmisto/<fileName>.
    explicit Profile(const char* fileName);
    virtual ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // Value of `key`, or null when absent or empty. Valid until the next call on this object.
    const char* GetParameter(const char* key);
    // 0 when stored (or already stored), non-zero when the key or value is unusable or the file was not
    // written (unreadable, read-only, or the new file could not be made).
    int SetParameter(const char* key, const char* value);
    // Several keys in one rewrite; nothing is written when one of them is unusable or none changes.
    int SetParameters(const std::vector<std::pair<const char*, std::string>>& values);

    static std::string StripSpace(const char* text); // the text without its blanks

    // Number to text in `out` (size bytes); 0 when it fits. Hexadecimal carries the prefix 0x.
    static int decnum2str(int value, char* out, int size);
    static int hexnum2str(int value, char* out, int size);
    static int hexnum2str(unsigned long value, char* out, int size);

    const std::string& GetProfilePath() const { return path; }
    static std::string DefaultPath(const char* fileName);

    // Holds the settings file's lock (flock on "<file>.lock" beside it: the file itself is replaced by every
    // rewrite, the companion stays) for its lifetime. Inside it every read sees what other programs wrote
    // before, and nobody else rewrites the file, so a read followed by a write is one step for all programs
    // sharing the file. The lock file lies beside the file a link leads to, so programs that reach one
    // file through different links share one lock. Nested locks of one object are free. A lock file we may
    // not write (another user's) is locked through a read-only descriptor; without a usable lock file at
    // all it holds nothing, and `Held` says so: a step that needs the lock must then fail.
    class Lock {
    public:
        explicit Lock(Profile& profile);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool Held() const { return profile.lockFd >= 0; }

    private:
        Profile& profile;
    };

    // Rewrites of the file by this object so far (for tests and measurements).
    unsigned long Rewrites() const { return rewrites; }

    // What kept the file from being read or written, with the system's error number.
    struct Trouble {
        enum Kind { Unreadable, ReadOnly, NotStored } kind;
        int error;
    };
    // The troubles met since the last call, for the user to be told: each object hands out at most one
    // about reading and one about writing (ReadOnly or NotStored), and none about writing once reading
    // failed, since no write is tried then.
    std::vector<Trouble> TakeTroubles();

private:
    struct Line {
        std::string text;  // the line as it stands in the file
        std::string key;   // empty for comments and other lines that are no entry
        std::string value;
    };

    void Refresh();
    void Unreadable(int error);
    void NotStored(Trouble::Kind kind, int error);
    void AcquireLock();
    void ReleaseLock();
    int WriteFile(const std::vector<Line>& newLines);

    std::string path;
    std::vector<Line> lines;
    // Identity of the file as last read or written, to notice changes made behind our back.
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t fsize = 0;
    long long mtimeNs = -1;
    // The file as last seen could not be read: its values are unknown, so nothing is written over it. The
    // file that could not be read (device and inode) is not read or written again while it stays there.
    bool unreadable = false;
    bool badFile = false;
    dev_t badDev = 0;
    ino_t badIno = 0;
    bool toldRead = false, toldWrite = false;
    std::vector<Trouble> troubles;
    int lockFd = -1;
    int lockDepth = 0;
    unsigned long rewrites = 0;
};
