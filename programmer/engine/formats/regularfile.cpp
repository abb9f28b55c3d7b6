/*
 * Sorts paths by their stat mode and wraps a regular file's descriptor in a stdio stream.
 */
#include "regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PathKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::Regular;
    if (S_ISDIR(mode))
        return PathKind::Folder;
    if (S_ISFIFO(mode))
        return PathKind::Fifo;
    if (S_ISSOCK(mode))
        return PathKind::Socket;
    // What remains is a character or block device, or a mode none of the tests above knows.
    return PathKind::Device;
}

} // namespace

PathKind KindOfPath(const char* path)
{
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0)
        return PathKind::Missing;
    return KindOfMode(st.st_mode);
}

FILE* OpenRegularForReading(const char* path, const char* mode)
{
    if (KindOfPath(path) != PathKind::Regular) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    // O_NONBLOCK was for the open alone; clearing just that bit keeps the other status flags.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    // On success the stream owns fd, and fclose closes it.
    FILE* f = fdopen(fd, mode);
    if (!f)
        close(fd);
    return f;
}
