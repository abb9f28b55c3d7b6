// Acting as an ordinary user in a test. Permissions do not hold for root, so what an ordinary user meets is
// run as one: nobody when the tests run as root, the test's own user otherwise (then nothing changes). The
// change happens in a forked child only; the test process keeps its own identity.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace ordinary_user {

constexpr uid_t kNobody = 65534;

inline bool TestsRunAsRoot() { return geteuid() == 0; }

// The user and group a child runs as after Become().
inline uid_t Uid() { return TestsRunAsRoot() ? kNobody : geteuid(); }
inline gid_t Gid() { return TestsRunAsRoot() ? kNobody : getegid(); }

// In a forked child: takes on that user, root's supplementary groups dropped. False when the change failed
// (the child must not go on as root then).
inline bool Become() {
    return !TestsRunAsRoot() || (setgroups(0, nullptr) == 0 && setgid(Gid()) == 0 && setuid(Uid()) == 0);
}

// Gives `path` (a link itself, not what it leads to) to that user; a test not run as root owns it already.
// False when the change failed.
inline bool Own(const std::string& path) {
    return !TestsRunAsRoot() || lchown(path.c_str(), Uid(), Gid()) == 0;
}

// A file as the test process sees it, to compare before and after: kind, mode, owner, where a link leads,
// and a regular file's bytes; "absent" when there is none.
inline std::string FileState(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "absent";
    std::string s = "mode=" + std::to_string(st.st_mode) + " uid=" + std::to_string(st.st_uid);
    if (S_ISLNK(st.st_mode)) {
        char to[4096];
        const ssize_t n = readlink(path.c_str(), to, sizeof to);
        s += " link=" + std::string(to, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        s += " text=" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
}

}  // namespace ordinary_user
