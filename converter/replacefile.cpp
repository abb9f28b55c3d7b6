#include "replacefile.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string FileBehindLinks(const std::string& path)
{
#ifdef _WIN32
    return path;
#else
    std::string current = path;
    // The same bound the kernel sets on a chain of links; a longer one (a loop) is left to fail later.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
            return current;
        std::string next(target, static_cast<size_t>(n));
        const size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return current;
#endif
}

std::string TemporaryNameBeside(const std::string& target)
{
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(getpid());
#endif
    return target + "." + std::to_string(pid) + ".tmp";
}

bool FlushToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0 || std::ferror(file))
        return false;
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != 0;
#else
    // A file system that cannot sync (EINVAL) has nothing more to give.
    return fsync(fileno(file)) == 0 || errno == EINVAL;
#endif
}

bool MoveOver(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    // rename() will not replace an existing file on Windows; the move reaches the disk before it returns.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // Windows refuses to replace a read-only file, and writing it in place would fail here too: it stays.
    if (access(to.c_str(), F_OK) == 0 && access(to.c_str(), W_OK) != 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}
