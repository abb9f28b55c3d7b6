#include "replacefile.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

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
