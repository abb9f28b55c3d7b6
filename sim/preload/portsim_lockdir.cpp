// The machine's lock folder (/var/lock, /run/lock) is never reached from a simulated run: a path that leads
// into it, by any spelling (relative, through "..", through a link to a folder, relative to a folder
// descriptor), is moved into the rig's lock folder, or refused and reported when the rig names none.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "portsim_state.h"

namespace portsim {
namespace {

const char* const kMachineLockDirs[] = {"/var/lock", "/run/lock"};

// Each machine lock folder as spelled and as it resolves on this machine.
const std::vector<std::string>& MachineLockDirs() {
  static const std::vector<std::string> dirs = [] {
    Busy busy;
    std::vector<std::string> v;
    for (const char* d : kMachineLockDirs) {
      v.push_back(d);
      char buf[PATH_MAX];
      if (realpath(d, buf) && std::find(v.begin(), v.end(), buf) == v.end()) v.push_back(buf);
    }
    return v;
  }();
  return dirs;
}

std::string Lexical(const std::string& p) {
  std::string s = std::filesystem::path(p).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The absolute spelling of `path` as given (relative ones against the working folder or the folder of
// `dirfd`); empty when that folder cannot be named.
std::string Absolute(int dirfd, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (!getcwd(buf, sizeof buf)) return {};
  } else {
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
  }
  return std::string(buf) + "/" + path;
}

// Where the path leads through the links of its folders (the last part is not followed: the calls that do
// follow it open an existing file, which the open wrappers check on their own).
std::string Resolved(const std::string& abs) {
  const std::string lex = Lexical(abs);
  const size_t slash = lex.rfind('/');
  if (slash == std::string::npos) return lex;
  const std::string parent = slash == 0 ? "/" : lex.substr(0, slash);
  char buf[PATH_MAX];
  if (!realpath(parent.c_str(), buf)) return lex;
  const std::string base = buf;
  return (base == "/" ? "" : base) + lex.substr(slash);
}

// The part of `p` below machine lock folder `dir` ("" for the folder itself), or false when `p` is not in it.
bool Below(const std::string& p, const std::string& dir, std::string& rest) {
  if (p == dir) {
    rest.clear();
    return true;
  }
  if (p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == '/') {
    rest = p.substr(dir.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

LockPlace State::MoveLockPath(int dirfd, std::string& path, bool folderToo) {
  if (Busy::Now() || path.empty()) return LockPlace::Elsewhere;
  std::string rest;
  bool inside = false;
  {
    Busy busy;
    const std::string abs = Absolute(dirfd, path);
    if (abs.empty()) return LockPlace::Elsewhere;
    const std::string spelled = Lexical(abs), resolved = Resolved(abs);
    for (const std::string& dir : MachineLockDirs())
      if (!inside) inside = Below(spelled, dir, rest) || Below(resolved, dir, rest);
  }
  if (!inside || (rest.empty() && !folderToo)) return LockPlace::Elsewhere;
  sim::Rig* r = World();
  if (!r || r->lockDir.empty()) {
    Refused(path + " (machine lock folder)");
    return LockPlace::Refused;
  }
  path = rest.empty() ? r->lockDir : r->lockDir + "/" + rest;
  return LockPlace::Moved;
}

}  // namespace portsim
