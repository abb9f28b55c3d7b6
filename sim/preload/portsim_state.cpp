#include "portsim_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace portsim {

thread_local int Busy::depth = 0;

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// A configured stem followed by a port number: the simulation answers it, whether that port exists or not,
// so no such path ever reaches a real node.
bool UnderStem(const std::string& path, const std::string& stem) {
  if (!StartsWith(path, stem) || path.size() == stem.size()) return false;
  for (size_t i = stem.size(); i < path.size(); i++)
    if (path[i] < '0' || path[i] > '9') return false;
  return true;
}

}  // namespace

State::State() {
  for (int i = 0; i < kMaxFd; i++) simFds[i] = -1;
}

State& S() {
  static State* s = new State;
  return *s;
}

bool State::Owner() const { return ownerPid != 0 && ownerPid == getpid(); }

sim::Rig* State::World() {
  if (!ready) return nullptr;
  std::lock_guard<std::recursive_mutex> g(lock);
  if (!built) Build();
  return rig;
}

// Built at first need, never in the library's constructor: the chip tables of other units of this library
// may not be initialised yet at that point.
void State::Build() {
  built = true;
  Busy busy;
  startNs = MonotonicNs();
  const char* file = std::getenv("PORTSIM_CONFIG");
  if (!file || !*file) {
    configError = "PORTSIM_CONFIG not set";
    return;
  }
  auto* r = new sim::Rig;
  try {
    r->ConfigureFile(file);
  } catch (const std::exception& e) {
    configError = e.what();
    std::fprintf(stderr, "portsim: %s; nothing is simulated\n", e.what());
    delete r;
    return;
  }
  rig = r;
}

bool State::AllowedDevice(dev_t rdev) const {
  const unsigned ma = major(rdev), mi = minor(rdev);
  if (ma == 1) return mi == 3 || mi == 5 || mi == 8 || mi == 9;  // null, zero, random, urandom
  if (ma == 5) return mi == 0 || mi == 2;                          // tty, ptmx
  return ma >= 136 && ma <= 143;                                   // pts
}

Verdict State::Judge(int dirfd, std::string& path) {
  switch (MoveLockPath(dirfd, path, true)) {
    case LockPlace::Refused: return Verdict::Refuse;
    case LockPlace::Moved: dirfd = AT_FDCWD; break;
    case LockPlace::Elsewhere: break;
  }
  sim::Rig* r = World();
  if (r && (UnderStem(path, r->backend.parallelStem) || UnderStem(path, r->backend.serialStem))) {
    if (Owner()) return Verdict::Simulate;
    Refused(path);
    return Verdict::Refuse;
  }
  struct stat st{};
  Busy busy;  // our own look, not the program's
  if (fstatat(dirfd, path.c_str(), &st, 0) == 0 && S_ISCHR(st.st_mode) && !AllowedDevice(st.st_rdev)) {
    Refused(path);
    return Verdict::Refuse;
  }
  return Verdict::Pass;
}

bool State::AllowedDescriptor(int fd) {
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0) return true;
  return !S_ISCHR(st.st_mode) || AllowedDevice(st.st_rdev);
}

int State::OpenSimulated(const std::string& path, int flags, mode_t mode) {
  std::lock_guard<std::recursive_mutex> g(lock);
  sim::Rig* r = World();
  Sync();
  const int sfd = r->backend.open(path.c_str(), flags, mode);
  if (sfd < 0) {
    const int e = errno;
    Log("open " + path + " failed: " + std::to_string(e));
    errno = e;
    return -1;
  }
  // A real descriptor number, so nothing the program does with it collides with its other files; whatever
  // slips past the wrappers reaches an empty memory file.
  // Close-on-exec only when the program asked for it, so that what a started program would inherit shows.
  const int fd = memfd_create("portsim", (flags & O_CLOEXEC) ? MFD_CLOEXEC : 0);
  if (fd < 0 || fd >= kMaxFd) {
    const int e = fd < 0 ? errno : EMFILE;
    r->backend.close(sfd);
    if (fd >= 0) ::close(fd);
    errno = e;
    return -1;
  }
  simFds[fd] = sfd;
  nodeOf[fd] = path;
  Log("open " + path + " fd " + std::to_string(fd));
  return fd;
}

bool State::IsSimulated(int fd) const { return fd >= 0 && fd < kMaxFd && simFds[fd] >= 0; }

int State::SimFd(int fd) const { return IsSimulated(fd) ? simFds[fd].load() : -1; }

int State::CloseSimulated(int fd) {
  std::lock_guard<std::recursive_mutex> g(lock);
  const int sfd = simFds[fd].exchange(-1);
  sim::Rig* r = World();
  const int result = r->backend.close(sfd);
  Flock(fd, LOCK_UN);  // closing the last descriptor drops its lock, as the kernel does
  nodeOf.erase(fd);
  ::close(fd);
  Log("close fd " + std::to_string(fd));
  Busy busy;
  r->WriteDumps();
  return result;
}

// Named after the owner, so refusals of an earlier run never mix into this one.
std::string State::ChildFile() const { return rig->reportFile + ".children." + std::to_string(ownerPid); }

int State::Flock(int fd, int operation) {
  std::lock_guard<std::recursive_mutex> g(lock);
  auto node = nodeOf.find(fd);
  if (node == nodeOf.end()) {
    errno = EBADF;
    return -1;
  }
  std::set<int>& holders = locks[node->second];
  const int op = operation & ~LOCK_NB;
  if (op == LOCK_UN) {
    holders.erase(fd);
    return 0;
  }
  if (op != LOCK_SH && op != LOCK_EX) {
    errno = EINVAL;
    return -1;
  }
  const bool others = holders.size() > (holders.count(fd) ? 1u : 0u);
  if (others && (op == LOCK_EX || exclusive[node->second])) {
    // Waiting would never end in a simulation nobody else drives: a blocking request fails like a
    // non-blocking one.
    errno = EWOULDBLOCK;
    return -1;
  }
  holders.insert(fd);
  exclusive[node->second] = op == LOCK_EX;
  return 0;
}

void State::Refused(const std::string& what) {
  std::lock_guard<std::recursive_mutex> g(lock);
  refused.push_back(what);
  Log("refused " + what);
  std::fprintf(stderr, "portsim: refused %s\n", what.c_str());
  // A started program writes no report of its own; its refusals join the owner's through a side file.
  if (!Owner() && rig && !rig->reportFile.empty()) {
    Busy busy;
    std::ofstream(ChildFile(), std::ios::app) << getpid() << " " << what << "\n";
  }
}

void State::Log(const std::string& line) {
  if (!rig || rig->logFile.empty() || !Owner()) return;
  Busy busy;
  std::ofstream(rig->logFile, std::ios::app) << line << "\n";
}

void State::Sync() {
  if (!rig || !rig->realTime) return;
  const long long now = MonotonicNs() - startNs;
  if (now > static_cast<long long>(rig->clock.Now())) rig->clock.Advance(static_cast<sim::SimTime>(now) - rig->clock.Now());
}

void State::WriteReport() {
  std::lock_guard<std::recursive_mutex> g(lock);
  if (!Owner() || !World()) return;  // an owner that never touched a port still reports
  Busy busy;
  rig->WriteDumps();
  if (rig->reportFile.empty()) return;
  std::ofstream out(rig->reportFile + ".part", std::ios::trunc);
  out << "pid=" << ownerPid << "\n"
      << "portio_hook=" << (portioHook ? "yes" : "no") << "\n"
      << "clock_hook=" << (clockHook ? "yes" : "no") << "\n";
  rig->Report(out);
  out << "ioperm_refused=" << iopermRefused << "\n"
      << "dup_refused=" << dupRefused << "\n"
      << "refused=" << refused.size() << "\n";
  for (size_t i = 0; i < refused.size(); i++) out << "refused." << i + 1 << "=" << refused[i] << "\n";
  std::vector<std::string> children;
  std::ifstream side(ChildFile());
  for (std::string line; std::getline(side, line);) children.push_back(line);
  std::remove(ChildFile().c_str());
  out << "child_refused=" << children.size() << "\n";
  for (size_t i = 0; i < children.size(); i++) out << "child_refused." << i + 1 << "=" << children[i] << "\n";
  out.close();
  std::rename((rig->reportFile + ".part").c_str(), rig->reportFile.c_str());
}

}  // namespace portsim
