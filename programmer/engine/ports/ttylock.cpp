#include "ttylock.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kMaxLockSize = 64;

std::function<void(const std::string&)> removalHook;

enum class Link { Made, Exists, Failed };

// The folder (with its "/") and the name of a lock path; false for a path without a folder.
bool Split(const std::string& path, std::string& dir, std::string& name) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return false;
  dir = path.substr(0, slash + 1);
  name = path.substr(slash + 1);
  return true;
}

// Every private file of a process beside a lock starts with this: its pid in the name tells a later run
// whether the file's owner still runs.
std::string PrivatePrefix(const std::string& name, long pid) {
  return "LTMP." + name + "." + std::to_string(pid) + ".";
}

bool Runs(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Writes our pid into a fresh file beside the lock and links it to the lock name: the link either makes the
// complete lock appear at once or fails because the name is taken (a symlink there counts as taken).
Link LinkLock(const std::string& path) {
  std::string dir, name;
  if (!Split(path, dir, name)) return Link::Failed;
  std::string tmp = dir + PrivatePrefix(name, getpid()) + "XXXXXX";
  std::vector<char> temp(tmp.begin(), tmp.end());
  temp.push_back('\0');
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Link::Failed;
  char text[16];
  int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  bool ok = fchmod(fd, 0664) == 0 && write(fd, text, static_cast<size_t>(n)) == n;
  ok = (close(fd) == 0) && ok;
  Link result = Link::Failed;
  if (ok) {
    if (link(temp.data(), path.c_str()) == 0) result = Link::Made;
    else if (errno == EEXIST) result = Link::Exists;
  }
  unlink(temp.data());
  return result;
}

// Puts `from` at `to` unless something is there already (a lock that appeared meanwhile is never replaced).
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Removes the lock at `path` only if it is the very file that was judged (same device and inode). The name
// is first renamed to a private one of ours, which takes the file out of everyone else's reach in one step;
// only then is it compared. A file that turns out to be another is put back under the lock name; when a new
// lock has taken that name meanwhile, the port is held either way and the moved file goes.
bool RemoveJudged(const std::string& path, const struct stat& judged) {
  std::string dir, name;
  if (!Split(path, dir, name)) return false;
  const std::string aside = dir + PrivatePrefix(name, getpid()) + "judged";
  if (rename(path.c_str(), aside.c_str()) != 0) return false;
  struct stat st;
  if (lstat(aside.c_str(), &st) == 0 && st.st_dev == judged.st_dev && st.st_ino == judged.st_ino)
    return unlink(aside.c_str()) == 0;
  if (!RenameNoReplace(aside, path)) unlink(aside.c_str());
  return false;
}

// The pid in a private file's name ("LTMP.<name>.<pid>.<rest>"), or -1 when the name is not of that form.
long PrivateOwner(const std::string& entry, const std::string& name) {
  const std::string head = "LTMP." + name + ".";
  if (entry.compare(0, head.size(), head) != 0) return -1;
  long pid = 0;
  size_t i = head.size();
  while (i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i])) && pid <= INT_MAX)
    pid = pid * 10 + (entry[i++] - '0');
  if (i == head.size() || i + 1 >= entry.size() || entry[i] != '.' || pid <= 0 || pid > INT_MAX) return -1;
  return pid;
}

// Private files of this lock left by a run that crashed between creating and removing them: judged by the
// pid in their name, which is that of the process that made them. Only regular files go; the name holds a
// pid that no longer runs, so no live process can be using it.
void RemoveStalePrivates(const std::string& path) {
  std::string dir, name;
  if (!Split(path, dir, name)) return;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    const long pid = PrivateOwner(e->d_name, name);
    if (pid > 0 && pid != getpid() && !Runs(pid)) stale.push_back(dir + e->d_name);
  }
  closedir(d);
  for (const std::string& file : stale) {
    struct stat st;
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(file.c_str());
  }
}

// Reads the pid of the lock at `path`; `st` receives the file's identity, so that a later removal can make
// sure it removes the very file that was judged.
long ReadLockPid(const std::string& path, struct stat* st) {
  struct stat ls;
  if (lstat(path.c_str(), &ls) != 0 || !S_ISREG(ls.st_mode) || ls.st_size > kMaxLockSize) return -1;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat fs;
  char buf[kMaxLockSize + 1];
  ssize_t n = -1;
  if (fstat(fd, &fs) == 0 && fs.st_dev == ls.st_dev && fs.st_ino == ls.st_ino) n = read(fd, buf, kMaxLockSize);
  close(fd);
  if (n <= 0) return -1;
  if (st) *st = fs;
  buf[n] = '\0';

  // Decimal text, with blanks around it.
  const char* p = buf;
  while (*p == ' ' || *p == '\t') p++;
  const char* digits = p;
  long pid = 0;
  while (std::isdigit(static_cast<unsigned char>(*p)) && pid <= INT_MAX) pid = pid * 10 + (*p++ - '0');
  const char* end = p;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
  if (end > digits && p == buf + n && pid > 0 && pid <= INT_MAX) return pid;

  // The old binary form: the pid as a 4-byte int.
  if (n == 4) {
    int v;
    std::memcpy(&v, buf, 4);
    if (v > 0) return v;
  }
  return -1;
}

}  // namespace

void SetLockRemovalHook(std::function<void(const std::string&)> hook) { removalHook = std::move(hook); }

long LockFilePid(const std::string& path) { return ReadLockPid(path, nullptr); }

bool TakeLockFile(const std::string& path) {
  RemoveStalePrivates(path);
  Link r = LinkLock(path);
  if (r != Link::Exists) return r == Link::Made;
  struct stat judged;
  long pid = ReadLockPid(path, &judged);
  if (pid <= 0 || pid == getpid()) return false;
  if (Runs(pid)) return false;
  // Stale. Another program may put its own lock in its place at any moment: only the file judged goes.
  if (removalHook) removalHook(path);
  if (!RemoveJudged(path, judged)) return false;
  return LinkLock(path) == Link::Made;
}

void DropLockFile(const std::string& path) {
  struct stat judged;
  if (path.empty() || ReadLockPid(path, &judged) != getpid()) return;
  if (removalHook) removalHook(path);
  RemoveJudged(path, judged);
}
