// Every libc call that opens a path. Configured port nodes go to the simulation, character devices outside
// the allow-list are refused, the rest is passed on (and checked once more after the open, against a node
// swapped in between).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "portsim_state.h"

extern "C" {
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int dirfd, const char* path, int flags);
int __openat64_2(int dirfd, const char* path, int flags);
}

namespace {

using portsim::S;
using portsim::Verdict;

bool NeedsMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

template <class Open>
int OpenCommon(int dirfd, const char* path, int flags, mode_t mode, Open real) {
  if (portsim::Busy::Now() || !path) return real(dirfd, path, flags, mode);
  std::string p = path;
  switch (S().Judge(dirfd, p)) {
    case Verdict::Refuse: errno = EACCES; return -1;
    case Verdict::Simulate: return S().OpenSimulated(p, flags, mode);
    case Verdict::Pass: break;
  }
  const int fd = real(dirfd, p.c_str(), flags, mode);
  if (fd >= 0 && !S().AllowedDescriptor(fd)) {
    ::close(fd);
    S().Refused(p);
    errno = EACCES;
    return -1;
  }
  return fd;
}

int RealOpenat(int dirfd, const char* path, int flags, mode_t mode) {
  PORTSIM_REAL(openat);
  return real_openat(dirfd, path, flags, mode);
}

int RealOpenat64(int dirfd, const char* path, int flags, mode_t mode) {
  PORTSIM_REAL(openat64);
  return real_openat64(dirfd, path, flags, mode);
}

mode_t ModeArg(int flags, va_list ap) { return NeedsMode(flags) ? static_cast<mode_t>(va_arg(ap, int)) : 0; }

template <class Fopen>
FILE* FopenCommon(const char* path, Fopen real) {
  if (portsim::Busy::Now() || !path) return real(path);
  std::string p = path;
  const Verdict v = S().Judge(AT_FDCWD, p);
  if (v != Verdict::Pass) {
    // The simulation offers its nodes to descriptor calls only, as the programmer uses them.
    if (v == Verdict::Simulate) S().Refused(p + " (through stdio)");
    errno = EACCES;
    return nullptr;
  }
  FILE* f = real(p.c_str());
  if (f && !S().AllowedDescriptor(fileno(f))) {
    fclose(f);
    S().Refused(p);
    errno = EACCES;
    return nullptr;
  }
  return f;
}

}  // namespace

PORTSIM_EXPORT int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return OpenCommon(AT_FDCWD, path, flags, mode, RealOpenat);
}

PORTSIM_EXPORT int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return OpenCommon(AT_FDCWD, path, flags, mode, RealOpenat64);
}

PORTSIM_EXPORT int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return OpenCommon(dirfd, path, flags, mode, RealOpenat);
}

PORTSIM_EXPORT int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  return OpenCommon(dirfd, path, flags, mode, RealOpenat64);
}

// The fortified forms a program built with _FORTIFY_SOURCE calls.
PORTSIM_EXPORT int __open_2(const char* path, int flags) { return OpenCommon(AT_FDCWD, path, flags, 0, RealOpenat); }
PORTSIM_EXPORT int __open64_2(const char* path, int flags) {
  return OpenCommon(AT_FDCWD, path, flags, 0, RealOpenat64);
}
PORTSIM_EXPORT int __openat_2(int dirfd, const char* path, int flags) {
  return OpenCommon(dirfd, path, flags, 0, RealOpenat);
}
PORTSIM_EXPORT int __openat64_2(int dirfd, const char* path, int flags) {
  return OpenCommon(dirfd, path, flags, 0, RealOpenat64);
}

PORTSIM_EXPORT int creat(const char* path, mode_t mode) {
  return OpenCommon(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, RealOpenat);
}
PORTSIM_EXPORT int creat64(const char* path, mode_t mode) {
  return OpenCommon(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, RealOpenat64);
}

// glibc's fopen opens inside libc, out of our reach, so the stdio calls are judged themselves.
PORTSIM_EXPORT FILE* fopen(const char* path, const char* mode) {
  PORTSIM_REAL(fopen);
  return FopenCommon(path, [mode](const char* p) { return real_fopen(p, mode); });
}

PORTSIM_EXPORT FILE* fopen64(const char* path, const char* mode) {
  PORTSIM_REAL(fopen64);
  return FopenCommon(path, [mode](const char* p) { return real_fopen64(p, mode); });
}

PORTSIM_EXPORT FILE* freopen(const char* path, const char* mode, FILE* stream) {
  PORTSIM_REAL(freopen);
  if (!path) return real_freopen(path, mode, stream);  // a new mode for the same file
  return FopenCommon(path, [mode, stream](const char* p) { return real_freopen(p, mode, stream); });
}

PORTSIM_EXPORT FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  PORTSIM_REAL(freopen64);
  if (!path) return real_freopen64(path, mode, stream);
  return FopenCommon(path, [mode, stream](const char* p) { return real_freopen64(p, mode, stream); });
}

// Lock files follow the open calls into the rig's folder, so their removal must too.
PORTSIM_EXPORT int unlink(const char* path) {
  PORTSIM_REAL(unlink);
  if (portsim::Busy::Now()) return real_unlink(path);
  std::string p = path;
  if (S().Judge(AT_FDCWD, p) != Verdict::Pass) {
    errno = EACCES;
    return -1;
  }
  return real_unlink(p.c_str());
}
