// Plain key-value settings file: one KEY=VALUE per line. Comments, blank lines, unknown keys and their
// order survive every rewrite; each write replaces the file atomically.
#pragma once

#include <string>
#include <sys/types.h>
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
    // 0 when stored, non-zero when the key or value is unusable or the file cannot be written.
    int SetParameter(const char* key, const char* value);

    static std::string StripSpace(const char* text); // the text without its blanks

    // Number to text in `out` (size bytes); 0 when it fits. Hexadecimal carries the prefix 0x.
    static int decnum2str(int value, char* out, int size);
    static int hexnum2str(int value, char* out, int size);
    static int hexnum2str(unsigned long value, char* out, int size);

    const std::string& GetProfilePath() const { return path; }
    static std::string DefaultPath(const char* fileName);

private:
    struct Line {
        std::string text;  // the line as it stands in the file
        std::string key;   // empty for comments and other lines that are no entry
        std::string value;
    };

    void Refresh();
    int WriteFile(const std::vector<Line>& newLines);

    std::string path;
    std::vector<Line> lines;
    // Identity of the file as last read or written, to notice changes made behind our back.
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t fsize = 0;
    long long mtimeNs = -1;
};
