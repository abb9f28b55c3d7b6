#include "savefile.h"

#include "processes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr size_t kNameMax = 255;
constexpr size_t kRandom = 6;  // mkstemp's XXXXXX

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HostName()
{
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "-";
    std::string h = host;
    for (char& c : h)
        if (c == '/')
            c = '_';
    return h;
}

// ".<file>.<host>." in front of the pid: the part of a temporary file's name that says which file and
// which machine it belongs to. The file's name is cut where the whole name would not fit the folder.
std::string TempStem(const std::string& base)
{
    const std::string host = HostName();
    const size_t fixed = 1 + 1 + host.size() + 1 + 10 + 1 + kRandom;  // dots, host, pid, random part
    const size_t room = kNameMax > fixed ? kNameMax - fixed : 1;
    return "." + base.substr(0, room) + "." + host + ".";
}

// "<pid>.XXXXXX" after the stem; the pid, or 0 when the rest is not of that form.
long PidOf(const char* rest)
{
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest, &end, 10);
    if (end == rest || errno != 0 || pid < 1 || pid > INT_MAX || *end != '.' || std::strlen(end + 1) != kRandom)
        return 0;
    for (const char* p = end + 1; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
            return 0;
    return pid;
}

// The rename is an entry of the folder: it reaches the disk with the folder, not with the file. A folder
// we may not open, or a file system that cannot sync (EINVAL), has nothing more to give.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

} // namespace

SaveFile::~SaveFile()
{
    Discard();
}

std::string SaveFile::Target(const std::string& name)
{
    std::string path = name;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            if (char* real = realpath(path.c_str(), nullptr)) {
                path = real;
                std::free(real);
            }
            return path;
        }
        // A link whose target does not exist yet: opening the name would create the target.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> to(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), to.data(), to.size() - 1);
        if (n <= 0)
            return path;
        const std::string next(to.data(), static_cast<size_t>(n));
        path = next[0] == '/' ? next : FolderOf(path) + next;
    }
    return path;
}

bool SaveFile::Fail()
{
    error = errno;
    return false;
}

bool SaveFile::Open(const char* name, const char* mode)
{
    Discard();
    error = 0;
    readOnly = false;
    if (!name || !*name) {
        errno = ENOENT;
        return Fail();
    }
    target = Target(name);
    keepMode = false;

    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            file = std::fopen(target.c_str(), mode);
            return file != nullptr || Fail();
        }
        if (access(target.c_str(), W_OK) != 0) {
            readOnly = true;
            return Fail();
        }
        keepMode = true;
        oldMode = st.st_mode & 07777;
        oldUid = st.st_uid;
        oldGid = st.st_gid;
    }

    const std::string folder = FolderOf(target);
    const std::string stem = TempStem(BaseOf(target));
    RemoveLeftovers(folder, stem, PidOf);
    temp = folder + stem + std::to_string(getpid()) + "." + std::string(kRandom, 'X');
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
        temp.clear();
        return Fail();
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
        const int saved = errno;
        close(fd);
        unlink(temp.c_str());
        temp.clear();
        errno = saved;
        return Fail();
    }
    return true;
}

bool SaveFile::Commit()
{
    if (!file)
        return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    if (!ok)
        error = errno;
    // The new contents reach the disk before the name points at them: after a crash or power loss the
    // name then holds the old image or the new one, never an empty or half-written file. A file system
    // that cannot sync (EINVAL) has nothing more to give.
    if (ok && !temp.empty() && fsync(fileno(file)) != 0 && errno != EINVAL) {
        error = errno;
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        error = errno;
        ok = false;
    }
    file = nullptr;
    if (temp.empty())
        return ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) {
        temp.clear();
        return SyncFolder(FolderOf(target)) || Fail();
    }
    if (ok)
        error = errno;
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
