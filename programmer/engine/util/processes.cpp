/*
 * Clears a folder of files whose maker has ended: the pid is read from each matching name and a
 * probe of the process table decides.
 */
#include "processes.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

bool ProcessRuns(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

void RemoveLeftovers(const std::string& folder, const std::string& prefix, long (*pidOf)(const char* rest))
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const long pid = pidOf(e->d_name + prefix.size());
        // kill takes 0 and negative numbers as process groups, not as one process, so such pids
        // must be dropped before ProcessRuns is asked.
        if (pid <= 0 || pid == getpid() || ProcessRuns(pid))
            continue;
        // Judged by the name alone: the maker may have crashed before writing anything into it.
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(fd, e->d_name, 0);
    }
    closedir(dir);
}
