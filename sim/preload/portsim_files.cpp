// The file calls besides the opens that can create, find, rename or remove a file by name: each path that
// leads into the machine's lock folder is moved into the rig's one (or refused, and reported, when the rig
// names none), so that lock files are made, judged and removed where the opens put them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "portsim_state.h"

namespace {

using portsim::LockPlace;
using portsim::S;

// The path a call is to use: `moved` (an absolute path) when it leads into the machine's lock folder; false
// when the call is refused (errno set).
struct Place {
  bool ok = true, moved = false;
  std::string path;
};

Place Locate(int dirfd, const char* path, bool folderToo) {
  Place p;
  if (portsim::Busy::Now() || !path) return p;
  p.path = path;
  switch (S().MoveLockPath(dirfd, p.path, folderToo)) {
    case LockPlace::Elsewhere: break;
    case LockPlace::Moved: p.moved = true; break;
    case LockPlace::Refused: p.ok = false; errno = EACCES; break;
  }
  return p;
}

// One path relative to a folder descriptor: `real(dirfd, path)` with the place found for it.
template <class Real>
int OnePath(int dirfd, const char* path, bool folderToo, Real real) {
  const Place p = Locate(dirfd, path, folderToo);
  if (!p.ok) return -1;
  return p.moved ? real(AT_FDCWD, p.path.c_str()) : real(dirfd, path);
}

// Two paths (link, rename): both must be allowed.
template <class Real>
int TwoPaths(int fromFd, const char* from, int toFd, const char* to, Real real) {
  const Place a = Locate(fromFd, from, false);
  if (!a.ok) return -1;
  const Place b = Locate(toFd, to, false);
  if (!b.ok) return -1;
  return real(a.moved ? AT_FDCWD : fromFd, a.moved ? a.path.c_str() : from, b.moved ? AT_FDCWD : toFd,
              b.moved ? b.path.c_str() : to);
}

// mkstemp and its kin: the template moved, the random part copied back into the caller's template, so that
// the name the caller goes on to use moves to the same file.
template <class Real>
int TempFile(char* tmpl, int suffixLen, Real real) {
  const Place p = Locate(AT_FDCWD, tmpl, false);
  if (!p.ok) return -1;
  if (!p.moved) return real(tmpl);
  const size_t tail = 6 + static_cast<size_t>(suffixLen < 0 ? 0 : suffixLen);
  const size_t len = std::strlen(tmpl);
  if (suffixLen < 0 || len < tail || p.path.size() < tail) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char> moved(p.path.begin(), p.path.end());
  moved.push_back('\0');
  const int fd = real(moved.data());
  if (fd >= 0) std::memcpy(tmpl + len - tail, moved.data() + p.path.size() - tail, tail);
  return fd;
}

}  // namespace

PORTSIM_EXPORT int link(const char* from, const char* to) {
  PORTSIM_REAL(linkat);
  return TwoPaths(AT_FDCWD, from, AT_FDCWD, to,
                  [](int a, const char* f, int b, const char* t) { return real_linkat(a, f, b, t, 0); });
}

PORTSIM_EXPORT int linkat(int fromFd, const char* from, int toFd, const char* to, int flags) {
  PORTSIM_REAL(linkat);
  return TwoPaths(fromFd, from, toFd, to,
                  [flags](int a, const char* f, int b, const char* t) { return real_linkat(a, f, b, t, flags); });
}

PORTSIM_EXPORT int rename(const char* from, const char* to) {
  PORTSIM_REAL(renameat);
  return TwoPaths(AT_FDCWD, from, AT_FDCWD, to, real_renameat);
}

PORTSIM_EXPORT int renameat(int fromFd, const char* from, int toFd, const char* to) {
  PORTSIM_REAL(renameat);
  return TwoPaths(fromFd, from, toFd, to, real_renameat);
}

PORTSIM_EXPORT int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
  PORTSIM_REAL(renameat2);
  return TwoPaths(fromFd, from, toFd, to,
                  [flags](int a, const char* f, int b, const char* t) { return real_renameat2(a, f, b, t, flags); });
}

PORTSIM_EXPORT int unlinkat(int dirfd, const char* path, int flags) {
  PORTSIM_REAL(unlinkat);
  return OnePath(dirfd, path, false, [flags](int d, const char* p) { return real_unlinkat(d, p, flags); });
}

// stdio's remove reaches unlink inside libc, out of our reach.
PORTSIM_EXPORT int remove(const char* path) {
  PORTSIM_REAL(remove);
  const Place p = Locate(AT_FDCWD, path, false);
  if (!p.ok) return -1;
  return real_remove(p.moved ? p.path.c_str() : path);
}

PORTSIM_EXPORT int stat(const char* path, struct stat* st) {
  PORTSIM_REAL(fstatat);
  return OnePath(AT_FDCWD, path, false, [st](int d, const char* p) { return real_fstatat(d, p, st, 0); });
}

PORTSIM_EXPORT int lstat(const char* path, struct stat* st) {
  PORTSIM_REAL(fstatat);
  return OnePath(AT_FDCWD, path, false,
                 [st](int d, const char* p) { return real_fstatat(d, p, st, AT_SYMLINK_NOFOLLOW); });
}

PORTSIM_EXPORT int fstatat(int dirfd, const char* path, struct stat* st, int flags) {
  PORTSIM_REAL(fstatat);
  return OnePath(dirfd, path, false, [st, flags](int d, const char* p) { return real_fstatat(d, p, st, flags); });
}

PORTSIM_EXPORT int stat64(const char* path, struct stat64* st) {
  PORTSIM_REAL(fstatat64);
  return OnePath(AT_FDCWD, path, false, [st](int d, const char* p) { return real_fstatat64(d, p, st, 0); });
}

PORTSIM_EXPORT int lstat64(const char* path, struct stat64* st) {
  PORTSIM_REAL(fstatat64);
  return OnePath(AT_FDCWD, path, false,
                 [st](int d, const char* p) { return real_fstatat64(d, p, st, AT_SYMLINK_NOFOLLOW); });
}

PORTSIM_EXPORT int fstatat64(int dirfd, const char* path, struct stat64* st, int flags) {
  PORTSIM_REAL(fstatat64);
  return OnePath(dirfd, path, false,
                 [st, flags](int d, const char* p) { return real_fstatat64(d, p, st, flags); });
}

PORTSIM_EXPORT int statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* st) {
  PORTSIM_REAL(statx);
  return OnePath(dirfd, path, false,
                 [flags, mask, st](int d, const char* p) { return real_statx(d, p, flags, mask, st); });
}

PORTSIM_EXPORT int mkstemp(char* tmpl) {
  PORTSIM_REAL(mkstemp);
  return TempFile(tmpl, 0, real_mkstemp);
}

PORTSIM_EXPORT int mkstemp64(char* tmpl) {
  PORTSIM_REAL(mkstemp64);
  return TempFile(tmpl, 0, real_mkstemp64);
}

PORTSIM_EXPORT int mkostemp(char* tmpl, int flags) {
  PORTSIM_REAL(mkostemp);
  return TempFile(tmpl, 0, [flags](char* t) { return real_mkostemp(t, flags); });
}

PORTSIM_EXPORT int mkostemp64(char* tmpl, int flags) {
  PORTSIM_REAL(mkostemp64);
  return TempFile(tmpl, 0, [flags](char* t) { return real_mkostemp64(t, flags); });
}

PORTSIM_EXPORT int mkstemps(char* tmpl, int suffixLen) {
  PORTSIM_REAL(mkstemps);
  return TempFile(tmpl, suffixLen, [suffixLen](char* t) { return real_mkstemps(t, suffixLen); });
}

PORTSIM_EXPORT int mkstemps64(char* tmpl, int suffixLen) {
  PORTSIM_REAL(mkstemps64);
  return TempFile(tmpl, suffixLen, [suffixLen](char* t) { return real_mkstemps64(t, suffixLen); });
}

PORTSIM_EXPORT int mkostemps(char* tmpl, int suffixLen, int flags) {
  PORTSIM_REAL(mkostemps);
  return TempFile(tmpl, suffixLen, [suffixLen, flags](char* t) { return real_mkostemps(t, suffixLen, flags); });
}

PORTSIM_EXPORT int mkostemps64(char* tmpl, int suffixLen, int flags) {
  PORTSIM_REAL(mkostemps64);
  return TempFile(tmpl, suffixLen, [suffixLen, flags](char* t) { return real_mkostemps64(t, suffixLen, flags); });
}

// glibc's opendir opens the folder inside libc: listing the lock folder lists the rig's.
PORTSIM_EXPORT DIR* opendir(const char* path) {
  PORTSIM_REAL(opendir);
  const Place p = Locate(AT_FDCWD, path, true);
  if (!p.ok) return nullptr;
  return real_opendir(p.moved ? p.path.c_str() : path);
}
