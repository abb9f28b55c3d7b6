#include "profile.h"

#include "savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Creates every missing folder of `dir`.
void MakeDirs(const std::string& dir)
{
    for (size_t p = 1; p <= dir.size(); ++p) {
        if (p == dir.size() || dir[p] == '/')
            mkdir(dir.substr(0, p).c_str(), 0755);
    }
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The whole file, or the system's error number: a read that fails half-way is a failure, not an end.
int ReadAll(const std::string& path, std::string& text)
{
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    char buf[8192];
    int error = 0;
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    close(fd);
    return error;
}

template <typename T>
int Format(char* out, int size, const char* fmt, T value)
{
    if (!out || size <= 0)
        return -1;
    int n = std::snprintf(out, static_cast<size_t>(size), fmt, value);
    return (n < 0 || n >= size) ? -1 : 0;
}

} // namespace

std::string Profile::DefaultPath(const char* fileName)
{
    if (const char* env = std::getenv("KALMISTO_INI"); env && *env)
        return env;
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.config";
    else
        dir = "/tmp";
    return dir + "/kalmisto/" + (fileName ? fileName : "e2p.ini");
}

Profile::Profile(const char* fileName) : path(DefaultPath(fileName))
{
    Refresh();
}

Profile::~Profile()
{
    if (lockFd >= 0)
        close(lockFd);
}

void Profile::Refresh()
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        const int error = errno;
        known = false;
        // No file (or no folder for it) yet: nothing is set. Anything else keeps the file from us.
        if (error == ENOENT || error == ENOTDIR) {
            lines.clear();
            unreadable = false;
            badFile = false;
        } else {
            Unreadable(error);
        }
        return;
    }
    // A file that could not be read stays so for the whole run, as the user was told, even should it
    // become readable; another file in its place is read. Once another file was seen, the number of the
    // one that could not be read may come back for a new file: it is forgotten then.
    if (badFile && st.st_dev == badDev && st.st_ino == badIno) {
        unreadable = true;
        return;
    }
    badFile = false;
    long long mt = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (known && st.st_dev == dev && st.st_ino == ino && st.st_size == fsize && mt == mtimeNs)
        return;
    known = true;
    dev = st.st_dev;
    ino = st.st_ino;
    fsize = st.st_size;
    mtimeNs = mt;
    std::string text;
    if (const int error = ReadAll(path, text)) {
        // What was read before stays (nothing at the start: the defaults).
        badFile = true;
        badDev = st.st_dev;
        badIno = st.st_ino;
        Unreadable(error);
        return;
    }
    unreadable = false;
    lines.clear();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        Line l;
        l.text = text.substr(at, end - at);
        at = end + 1;
        std::string t = Trim(l.text);
        size_t eq = t.find('=');
        if (!t.empty() && t[0] != '#' && t[0] != ';' && eq != std::string::npos) {
            l.key = Trim(t.substr(0, eq));
            l.value = Trim(t.substr(eq + 1));
        }
        lines.push_back(std::move(l));
    }
}

void Profile::Unreadable(int error)
{
    unreadable = true;
    if (!toldRead)
        troubles.push_back({Trouble::Unreadable, error});
    toldRead = true;
}

void Profile::NotStored(Trouble::Kind kind, int error)
{
    if (!toldWrite && !toldRead)
        troubles.push_back({kind, error});
    toldWrite = true;
}

std::vector<Profile::Trouble> Profile::TakeTroubles()
{
    std::vector<Trouble> out;
    out.swap(troubles);
    return out;
}

const char* Profile::GetParameter(const char* key)
{
    if (!key || !*key)
        return nullptr;
    Refresh();
    for (const Line& l : lines)
        if (l.key == key)
            return l.value.empty() ? nullptr : l.value.c_str();
    return nullptr;
}

int Profile::SetParameter(const char* key, const char* value)
{
    if (!value)
        return -1;
    return SetParameters({{key, value}});
}

int Profile::SetParameters(const std::vector<std::pair<const char*, std::string>>& values)
{
    for (const auto& kv : values) {
        const char* key = kv.first;
        if (!key || !*key)
            return -1;
        // A line break or '=' in a key, or a line break in a value, would add entries of its own.
        if (std::strpbrk(key, "=\r\n#;") || kv.second.find_first_of("\r\n") != std::string::npos)
            return -1;
    }
    // Read and write as one step: what another program wrote in between is kept, not overwritten.
    Lock hold(*this);
    Refresh();
    // Values we could not read would be lost by a new file.
    if (unreadable)
        return -1;
    std::vector<Line> next = lines;
    bool changed = false;
    for (const auto& kv : values) {
        const std::string value = Trim(kv.second);
        Line* entry = nullptr;
        for (Line& l : next)
            if (l.key == kv.first) {
                entry = &l;
                break;
            }
        if (!entry) {
            next.emplace_back();
            entry = &next.back();
            entry->key = kv.first;
        } else if (entry->value == value) {
            continue;
        }
        entry->value = value;
        entry->text = entry->key + "=" + entry->value;
        changed = true;
    }
    // Every rewrite is a flush to the disk (a round trip on a network home folder): a value that is
    // already there costs nothing.
    if (!changed)
        return 0;
    int r = WriteFile(next);
    if (r == 0)
        Refresh();
    return r;
}

Profile::Lock::Lock(Profile& p) : profile(p)
{
    profile.AcquireLock();
}

Profile::Lock::~Lock()
{
    profile.ReleaseLock();
}

void Profile::AcquireLock()
{
    if (lockDepth++ > 0)
        return;
    // Whatever was read before may be out of date by the time the lock is ours.
    known = false;
    // Opened anew for every hold: a descriptor shared with a forked child would share the lock as well.
    // Never through a link, and never waiting on a pipe put in its place. Its folder is the one the write
    // makes, that of the file a link leads to.
    const std::string lockPath = SaveFile::Target(path) + ".lock";
    MakeDirs(FolderOf(lockPath));
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0644);
    // flock needs no write permission: a lock file another user made is ours to lock all the same.
    if (lockFd < 0)
        lockFd = open(lockPath.c_str(), O_RDONLY | flags);
    if (lockFd < 0)
        return;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lockFd);
            lockFd = -1;
            return;
        }
    }
}

void Profile::ReleaseLock()
{
    if (lockDepth == 0 || --lockDepth > 0)
        return;
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        close(lockFd);
        lockFd = -1;
    }
}

int Profile::WriteFile(const std::vector<Line>& newLines)
{
    MakeDirs(FolderOf(SaveFile::Target(path)));
    SaveFile out;
    if (!out.Open(path.c_str(), "w")) {
        NotStored(out.RefusedReadOnly() ? Trouble::ReadOnly : Trouble::NotStored, out.Error());
        return -1;
    }
    std::string data;
    for (const Line& l : newLines)
        data += l.text + "\n";
    if (std::fwrite(data.data(), 1, data.size(), out.Get()) != data.size() || !out.Commit()) {
        NotStored(Trouble::NotStored, out.Error() ? out.Error() : errno);
        return -1;
    }
    known = false;
    ++rewrites;
    return 0;
}

std::string Profile::StripSpace(const char* text)
{
    std::string out;
    if (text)
        for (const char* p = text; *p; ++p)
            if (*p != ' ' && *p != '\t')
                out += *p;
    return out;
}

int Profile::decnum2str(int value, char* out, int size)
{
    return Format(out, size, "%d", value);
}

int Profile::hexnum2str(int value, char* out, int size)
{
    return Format(out, size, "0x%X", static_cast<unsigned int>(value));
}

int Profile::hexnum2str(unsigned long value, char* out, int size)
{
    return Format(out, size, "0x%lX", value);
}
