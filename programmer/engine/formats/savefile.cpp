#include "savefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveFile::~SaveFile()
{
    Discard();
}

bool SaveFile::Open(const char* name, const char* mode)
{
    Discard();
    if (!name || !*name)
        return false;
    target = name;
    keepMode = false;

    struct stat st;
    if (stat(name, &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            file = std::fopen(name, mode);
            return file != nullptr;
        }
        // A file that may not be written stays protected, although its folder would let us replace it.
        if (access(name, W_OK) != 0)
            return false;
        // A link is saved through, as opening the name would: the file it leads to is replaced.
        if (char* real = realpath(name, nullptr)) {
            target = real;
            std::free(real);
        }
        keepMode = true;
        oldMode = st.st_mode & 07777;
        oldUid = st.st_uid;
        oldGid = st.st_gid;
    }

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    temp = folder + "." + base + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        temp.clear();
        return false;
    }
    if (!keepMode) {
        // A new file gets the permissions that creating it directly would have given it.
        mode_t mask = umask(0);
        umask(mask);
        oldMode = 0666 & ~mask;
    }
    fchmod(fd, static_cast<mode_t>(oldMode));
    if (keepMode && (oldUid != geteuid() || oldGid != getegid())) {
        // Keep the owner where we may (as root); elsewhere the file becomes ours, as any editor's would.
        if (fchown(fd, static_cast<uid_t>(oldUid), static_cast<gid_t>(oldGid)) != 0)
            errno = 0;
    }
    file = fdopen(fd, mode);
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        temp.clear();
        return false;
    }
    return true;
}

bool SaveFile::Commit()
{
    if (!file)
        return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // The new contents reach the disk before the name points at them: after a crash or power loss the
    // name then holds the old image or the new one, never an empty or half-written file. A file system
    // that cannot sync (EINVAL) has nothing more to give.
    if (ok && !temp.empty() && fsync(fileno(file)) != 0 && errno != EINVAL)
        ok = false;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (temp.empty())
        return ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) {
        temp.clear();
        return true;
    }
    unlink(temp.c_str());
    temp.clear();
    return false;
}

void SaveFile::Discard()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temp.empty()) {
        unlink(temp.c_str());
        temp.clear();
    }
}
