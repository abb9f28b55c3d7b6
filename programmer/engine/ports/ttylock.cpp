#include "ttylock.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kMaxLockSize = 64;

enum class Link { Made, Exists, Failed };

// Writes our pid into a fresh file beside the lock and links it to the lock name: the link either makes the
// complete lock appear at once or fails because the name is taken (a symlink there counts as taken).
Link LinkLock(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return Link::Failed;
  std::string tmp = path.substr(0, slash + 1) + "LTMP." + path.substr(slash + 1) + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Link::Failed;
  char text[16];
  int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  bool ok = fchmod(fd, 0664) == 0 && write(fd, text, static_cast<size_t>(n)) == n;
  ok = (close(fd) == 0) && ok;
  Link result = Link::Failed;
  if (ok) {
    if (link(name.data(), path.c_str()) == 0) result = Link::Made;
    else if (errno == EEXIST) result = Link::Exists;
  }
  unlink(name.data());
  return result;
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

long LockFilePid(const std::string& path) { return ReadLockPid(path, nullptr); }

bool TakeLockFile(const std::string& path) {
  Link r = LinkLock(path);
  if (r != Link::Exists) return r == Link::Made;
  struct stat judged;
  long pid = ReadLockPid(path, &judged);
  if (pid <= 0 || pid == getpid()) return false;
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;  // its owner still runs
  // Stale: remove it only if the name still refers to the file we read, so that a lock another program
  // has just put in its place survives.
  struct stat now;
  if (lstat(path.c_str(), &now) != 0 || now.st_dev != judged.st_dev || now.st_ino != judged.st_ino) return false;
  if (unlink(path.c_str()) != 0) return false;
  return LinkLock(path) == Link::Made;
}

void DropLockFile(const std::string& path) {
  if (!path.empty() && LockFilePid(path) == getpid()) unlink(path.c_str());
}
