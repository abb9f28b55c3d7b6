#include "ttylock.h"

#include "processes.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kMaxLockSize = 64;
// The kernel's highest pid_max (PID_MAX_LIMIT on 64-bit systems), for a system that does not tell its own.
constexpr long kPidMaxLimit = 4194304;
// Exchanges of a file that came out of the lock name for the one we put there, before we give up and
// leave it beside the name (only programs doing the same exchange at the same moment make more than one).
constexpr int kHandBackTries = 16;

const char* const kMachineLockDirs[] = {"/var/lock", "/run/lock"};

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

// Pids run from 1 to one below this ("/proc/sys/kernel/pid_max").
long PidMax() {
  long v = 0;
  if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "re")) {
    if (std::fscanf(f, "%ld", &v) != 1) v = 0;
    std::fclose(f);
  }
  return v > 1 && v <= kPidMaxLimit ? v : kPidMaxLimit;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A fresh private file beside the lock (mkostemp, so it never replaces anything); its path, empty on failure.
// With `ours` it holds our lock content, "%10d\n" of our pid, mode 0664.
std::string MakePrivate(const std::string& dir, const std::string& name, bool ours) {
  std::string tmp = dir + PrivatePrefix(name, getpid()) + "XXXXXX";
  std::vector<char> temp(tmp.begin(), tmp.end());
  temp.push_back('\0');
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::string();
  bool ok = true;
  if (ours) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    ok = fchmod(fd, 0664) == 0 && write(fd, text, static_cast<size_t>(n)) == n;
  }
  ok = (close(fd) == 0) && ok;
  if (!ok) {
    unlink(temp.data());
    return std::string();
  }
  return temp.data();
}

// Writes our lock into a fresh file beside the lock and links it to the lock name: the link either makes the
// complete lock appear at once or fails because the name is taken (a symlink there counts as taken).
Link LinkLock(const std::string& path) {
  std::string dir, name;
  if (!Split(path, dir, name)) return Link::Failed;
  const std::string temp = MakePrivate(dir, name, true);
  if (temp.empty()) return Link::Failed;
  Link result = Link::Failed;
  if (link(temp.c_str(), path.c_str()) == 0) result = Link::Made;
  else if (errno == EEXIST) result = Link::Exists;
  unlink(temp.c_str());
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
  if (fstat(fd, &fs) == 0 && SameInode(fs, ls)) n = read(fd, buf, kMaxLockSize);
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

  // The old binary form: the pid as a 4-byte int. Four bytes of anything else ("abc\n") read as a number
  // too, mostly far beyond any pid: only a value the system could hand out as a pid counts as one.
  if (n == 4) {
    int v;
    std::memcpy(&v, buf, 4);
    if (v > 0 && v < PidMax()) return v;
  }
  return -1;
}

// The file now at `path` (a private name, out of everyone else's reach) is the one judged: the same inode,
// still naming the pid it was judged by.
bool IsJudged(const std::string& path, const struct stat& judged, long pid) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && SameInode(st, judged) && ReadLockPid(path, nullptr) == pid;
}

// Puts a file that came out of the lock name but is not the one judged back under that name, in exchange for
// our own file that went in (`own`). Another program doing the same at the same moment may have swapped its
// own file in meanwhile: each file that comes out and is not ours goes back in turn. A file that cannot be
// put back is left under its private name, not deleted by us (a later take of the lock removes it as a
// leftover once this process has ended, as the name carries our pid).
void HandBack(const std::string& held, const std::string& path, const struct stat& own) {
  for (int i = 0; i < kHandBackTries; i++) {
    if (renameat2(AT_FDCWD, held.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat st;
      if (lstat(held.c_str(), &st) == 0 && SameInode(st, own)) {
        unlink(held.c_str());
        return;
      }
      continue;
    }
    if (errno != ENOENT) return;
    // The name came free (our own file was taken out of it): put the file back unless a new lock is there.
    if (RenameNoReplace(held, path)) return;
  }
}

enum class Exchange { Taken, Held, Unsupported };

// Takes over a stale lock without ever freeing its name: our own complete lock and the judged file change
// places in one step (renameat2 with RENAME_EXCHANGE), and only then is the file that came out compared with
// the one judged. A lock that another program put there after the judgement is handed back at once; while it
// is out, the name holds our lock, which no one takes for stale.
Exchange ExchangeStale(const std::string& path, const struct stat& judged, long pid) {
  std::string dir, name;
  if (!Split(path, dir, name)) return Exchange::Held;
  const std::string own = MakePrivate(dir, name, true);
  struct stat ownSt;
  if (own.empty() || lstat(own.c_str(), &ownSt) != 0) {
    if (!own.empty()) unlink(own.c_str());
    return Exchange::Held;
  }
  if (renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
    const int e = errno;
    unlink(own.c_str());
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) return Exchange::Unsupported;
    // Gone meanwhile: the name is free like any other.
    if (e == ENOENT) return LinkLock(path) == Link::Made ? Exchange::Taken : Exchange::Held;
    return Exchange::Held;
  }
  // `own` now names what the lock name held.
  if (IsJudged(own, judged, pid)) {
    unlink(own.c_str());
    return Exchange::Taken;
  }
  HandBack(own, path, ownSt);
  return Exchange::Held;
}

// Removes the lock at `path` only if it is the very file that was judged. Without an exchange the name has to
// be freed for the comparison: the file is renamed to a fresh private name, which takes it out of everyone
// else's reach in one step, and compared there. A file that turns out to be another is put back under the
// lock name unless a new lock took the free name in that moment; then it stays under the private name, not
// deleted by us; a later take of the lock removes it once this process has ended (the limit stated in
// ttylock.h).
bool RemoveJudged(const std::string& path, const struct stat& judged, long pid) {
  std::string dir, name;
  if (!Split(path, dir, name)) return false;
  const std::string aside = MakePrivate(dir, name, false);
  if (aside.empty()) return false;
  // The rename replaces only our own empty file made for the purpose.
  if (rename(path.c_str(), aside.c_str()) != 0) {
    unlink(aside.c_str());
    return false;
  }
  if (IsJudged(aside, judged, pid)) return unlink(aside.c_str()) == 0;
  RenameNoReplace(aside, path);
  return false;
}

// The pid in the rest of a private file's name after "LTMP.<name>." ("<pid>.<random>"), or -1 when the rest
// is not of that form.
long PrivateOwner(const char* rest) {
  long pid = 0;
  const char* p = rest;
  while (std::isdigit(static_cast<unsigned char>(*p)) && pid <= INT_MAX) pid = pid * 10 + (*p++ - '0');
  if (p == rest || *p != '.' || p[1] == '\0' || pid <= 0 || pid > INT_MAX) return -1;
  return pid;
}

// Private files of this lock left by a run that ended between creating and removing them (a crash, or a
// lock that could not be handed back): judged by the pid in their name, which is that of the process that
// made them. Only regular files go; the name holds a pid that no longer runs, so no live process can be
// using it.
void RemoveStalePrivates(const std::string& path) {
  std::string dir, name;
  if (!Split(path, dir, name)) return;
  RemoveLeftovers(dir, "LTMP." + name + ".", PrivateOwner);
}

}  // namespace

bool SpellsMachineLockDir(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::path spelled = fs::path(dir).lexically_normal();
  if (!spelled.has_filename()) spelled = spelled.parent_path();  // "/var/lock/" is "/var/lock"
  for (const char* machine : kMachineLockDirs)
    if (spelled == fs::path(machine)) return true;
  return false;
}

bool IsMachineLockDir(const std::string& dir) {
  if (SpellsMachineLockDir(dir)) return true;
  for (const char* machine : kMachineLockDirs) {
    std::error_code ec;
    if (std::filesystem::equivalent(dir, machine, ec)) return true;
  }
  return false;
}

void SetLockRemovalHook(std::function<void(const std::string&)> hook) { removalHook = std::move(hook); }

long LockFilePid(const std::string& path) { return ReadLockPid(path, nullptr); }

bool TakeLockFile(const std::string& path) {
  RemoveStalePrivates(path);
  Link r = LinkLock(path);
  if (r != Link::Exists) return r == Link::Made;
  struct stat judged;
  long pid = ReadLockPid(path, &judged);
  if (pid <= 0 || pid == getpid()) return false;
  if (ProcessRuns(pid)) return false;
  // Stale. Another program may put its own lock in its place at any moment: only the file judged goes.
  if (removalHook) removalHook(path);
  switch (ExchangeStale(path, judged, pid)) {
    case Exchange::Taken: return true;
    case Exchange::Held: return false;
    case Exchange::Unsupported: break;
  }
  if (!RemoveJudged(path, judged, pid)) return false;
  return LinkLock(path) == Link::Made;
}

void DropLockFile(const std::string& path) {
  struct stat judged;
  if (path.empty() || ReadLockPid(path, &judged) != getpid()) return;
  if (removalHook) removalHook(path);
  RemoveJudged(path, judged, getpid());
}
