// What the preloaded port simulation knows about the process it sits in: whether it owns the simulated
// machine (the first process) or is only inherited by a started program (inert), the machine itself, built
// lazily from the rig file in PORTSIM_CONFIG, the descriptors handed out for simulated nodes, and what it
// had to refuse.
#ifndef PORTSIM_STATE_H
#define PORTSIM_STATE_H

#include <atomic>
#include <dlfcn.h>
#include <map>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "rig.h"

#define PORTSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace portsim {

// The next definition of a libc function (the one the program would have called without us).
template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
#define PORTSIM_REAL(name) \
  static const auto real_##name = ::portsim::Real<decltype(&::name)>(#name)

// Our own file work (rig file, images, dumps, report) passes through the wrappers untouched.
class Busy {
 public:
  Busy() { depth++; }
  ~Busy() { depth--; }
  static bool Now() { return depth > 0; }

 private:
  static thread_local int depth;
};

// What happens to a path the program opens.
enum class Verdict { Pass, Simulate, Refuse };

// Where a path into the machine's lock folder goes: nowhere else (not such a path), into the rig's lock
// folder (the path is rewritten, absolute), or nowhere at all (refused and reported: the rig names none).
enum class LockPlace { Elsewhere, Moved, Refused };

struct State {
  State();
  bool Owner() const;  // this process owns the simulated machine
  // Null when there is no usable rig file (then nothing is simulated, and real devices are still refused).
  sim::Rig* World();

  // The verdict for a path (relative to dirfd). `path` may be rewritten (lock files to the rig's folder, as
  // an absolute path, which makes dirfd meaningless).
  Verdict Judge(int dirfd, std::string& path);
  // Moves a path into the machine's lock folder to the rig's one. `folderToo`: the lock folder itself moves
  // as well (opening and listing it); the calls that only ask about a file leave the folder itself alone.
  LockPlace MoveLockPath(int dirfd, std::string& path, bool folderToo);
  // After a real open: a character device outside the allow-list that slipped past Judge is closed again.
  bool AllowedDescriptor(int fd);
  bool AllowedDevice(dev_t rdev) const;

  // Opens a simulated node; returns the program's descriptor (an anonymous memory file) or -1 with errno.
  int OpenSimulated(const std::string& path, int flags, mode_t mode);
  bool IsSimulated(int fd) const;
  int SimFd(int fd) const;  // the back end's number for a program descriptor
  int CloseSimulated(int fd);
  // Advisory locks on simulated nodes, per node as the kernel keeps them per file (each open of a node gets
  // a memory file of its own, whose locks would never meet).
  int Flock(int fd, int operation);

  void Refused(const std::string& what);
  void Log(const std::string& line);
  // Brings the models' clock up to the monotonic clock ("time real").
  void Sync();
  void WriteReport();

  // Set once this library's own static objects exist; until then no rig is built and paths are only
  // checked against the device allow-list.
  std::atomic<bool> ready{false};
  int ownerPid = 0;
  bool portioHook = false, clockHook = false;
  long iopermRefused = 0, dupRefused = 0;
  std::string configError;
  std::vector<std::string> refused;
  std::recursive_mutex lock;

 private:
  void Build();
  std::string ChildFile() const;
  bool built = false;
  std::map<int, std::string> nodeOf;           // program descriptor -> node path
  std::map<std::string, std::set<int>> locks;  // node path -> descriptors holding a lock
  std::map<std::string, bool> exclusive;       // node path -> the lock held is exclusive
  sim::Rig* rig = nullptr;  // never destroyed: static port objects of the program close late
  static constexpr int kMaxFd = 65536;  // higher descriptors are never simulated, only passed on
  std::unique_ptr<std::atomic<int>[]> simFds{new std::atomic<int>[kMaxFd]};  // program fd -> back end's, -1 none
  long long startNs = 0;
};

// The one state, never destroyed.
State& S();

}  // namespace portsim

#endif
