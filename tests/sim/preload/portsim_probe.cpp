// A small program on the programmer's engine, run under the preloaded port simulation by the tests: it opens
// the adapter through the engine's own port code exactly as the programmer does, with the settings file
// named in KALMISTO_INI.
//   portsim_probe read <type> <file>   read the chip of that catalogue name ("2416") into <file>
//   portsim_probe write <type> <file>  write <file> to it and verify it
//   portsim_probe open <path>        open a path as a program would open a port node (0: refused)
//   portsim_probe hooks <node>       what a started program finds: the hooks, the node, port I/O
//   portsim_probe spawn <args...>    start this program with <args> as a child and pass on its status
//   portsim_probe tty <node>         the tty calls a serial adapter makes, on a simulated port with a Velto cable
//   portsim_probe lock <path>        take a lock file with the serial port's lock code and leave it at the end
//   portsim_probe relock <path>      take it (a stale one is removed first) and drop it again
//   portsim_probe cloexec <node>     the close-on-exec flag of the engine's parallel port and of a plain open
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/io.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2appbase.h"
#include "e2awinfo.h"
#include "eeptypes.h"
#include "lptinterf.h"
#include "portaccess.h"
#include "ttylock.h"

extern char** environ;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: portsim_probe read|write|open|hooks|spawn ...\n");
  return 2;
}

// Selects a type by its catalogue name, as the device menu does.
bool Select(e2AppWinInfo& doc, const char* type) {
  const long t = GetEEPTypeFromString(type);
  if (t <= 0) {
    std::fprintf(stderr, "no type %s\n", type);
    return false;
  }
  doc.SetEEProm(GetE2PPriType(t), GetE2PSubType(t));
  return true;
}

int ReadChip(const char* type, const char* file) {
  e2AppBase app;
  e2AppWinInfo doc(nullptr, nullptr, app.GetBusVectorPtr(), &app);
  if (!Select(doc, type)) return 2;
  const int r = doc.Read();
  std::printf("read %d\n", r);
  if (r <= 0) return 1;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(doc.GetBufPtr()), static_cast<std::streamsize>(doc.GetSize()));
  return 0;
}

int WriteChip(const char* type, const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  e2AppBase app;
  e2AppWinInfo doc(nullptr, nullptr, app.GetBusVectorPtr(), &app);
  if (!Select(doc, type)) return 2;
  if (static_cast<long>(image.size()) != doc.GetSize()) {
    std::fprintf(stderr, "image of %zu bytes, chip of %ld\n", image.size(), doc.GetSize());
    return 2;
  }
  std::memcpy(doc.GetBufPtr(), image.data(), image.size());
  const int w = doc.Write();
  const int v = doc.Verify();
  std::printf("write %d verify %d\n", w, v);
  return w > 0 && v == 1 ? 0 : 1;
}

int OpenPath(const char* path) {
  // Without the simulation in front of it this would open whatever the path names: never try.
  if (!dlsym(RTLD_DEFAULT, "lab_portsim_abi")) {
    std::printf("no port simulation loaded; not opening %s\n", path);
    return 4;
  }
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    std::printf("opened %s\n", path);
    ::close(fd);
    return 1;
  }
  std::printf("refused %s: %s\n", path, std::strerror(errno));
  return 0;
}

int Hooks(const char* node) {
  auto active = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "lab_portsim_active"));
  std::printf("library %s\n", active ? "present" : "absent");
  std::printf("active %s\n", active && active() ? "yes" : "no");
  const int fd = hw::sys().open(node, O_RDWR, 0);
  std::printf("node %s\n", fd >= 0 ? "opened" : "refused");
  if (fd >= 0) hw::sys().close(fd);
  std::printf("ioperm %s\n", hw::portio().ioperm(0x378, 3, 1) == 0 ? "granted" : "refused");
  // The system call itself, bypassing the engine: only where the simulation's wrapper answers it, never the
  // kernel.
  Dl_info where{};
  void* call = dlsym(RTLD_DEFAULT, "ioperm");
  if (call && dladdr(call, &where) && where.dli_fname && std::strstr(where.dli_fname, "libportsim"))
    std::printf("raw ioperm %s\n", ::ioperm(0x378, 3, 1) == 0 ? "granted" : "refused");
  return 0;
}

// Each step prints its name when it fails; the Velto cable loops RTS back to DSR.
int Tty(const char* node) {
  if (!dlsym(RTLD_DEFAULT, "lab_portsim_abi")) return 4;
  const int fd = ::open(node, O_RDWR | O_NOCTTY | O_NONBLOCK);
  auto fail = [fd](const char* step) {
    std::printf("failed at %s: %s\n", step, std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return 1;
  };
  if (fd < 0) return fail("open");
  if (isatty(fd) != 1) return fail("isatty");
  termios t{};
  if (tcgetattr(fd, &t) != 0) return fail("tcgetattr");
  cfmakeraw(&t);
  cfsetspeed(&t, B9600);
  if (tcsetattr(fd, TCSANOW, &t) != 0 || tcflush(fd, TCIOFLUSH) != 0) return fail("tcsetattr");
  int rts = TIOCM_RTS, bits = 0;
  if (ioctl(fd, TIOCMBIC, &rts) != 0 || ioctl(fd, TIOCMGET, &bits) != 0 || (bits & TIOCM_DSR)) return fail("rts off");
  if (ioctl(fd, TIOCMBIS, &rts) != 0 || ioctl(fd, TIOCMGET, &bits) != 0 || !(bits & TIOCM_DSR)) return fail("rts on");
  if (tcsendbreak(fd, 0) != 0 || ioctl(fd, TIOCSBRK) != 0 || ioctl(fd, TIOCCBRK) != 0) return fail("break");
  fd_set r;
  FD_ZERO(&r);
  FD_SET(fd, &r);
  timeval tv{0, 100000};
  if (select(fd + 1, &r, nullptr, nullptr, &tv) != 0) return fail("select");
  if (dup(fd) != -1 || errno != EPERM) return fail("dup");
  // Exclusive use as the serial port code takes it: a second open of the node finds the lock held.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail("flock");
  const int second = ::open(node, O_RDWR | O_NOCTTY | O_NONBLOCK);
  const bool refused = second >= 0 && flock(second, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (second >= 0) ::close(second);
  if (!refused) return fail("second flock");
  if (::close(fd) != 0) return fail("close");
  std::printf("tty ok\n");
  return 0;
}

// The lock code works on the machine's lock folder here: it runs only when every call it makes on a path is
// answered by the simulation library, which keeps that folder out of reach.
// In a sanitizer build the sanitizer's runtime is preloaded first and wraps some of these calls itself; it hands
// each on to the next library that defines it, which is the simulation library only when that one comes
// straight after it in LD_PRELOAD and defines the call.
bool ReachesSimulation(const char* call, const Dl_info& where) {
  if (std::strstr(where.dli_fname, "libportsim")) return true;
  if (!std::strstr(where.dli_fname, "libasan")) return false;
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload) return false;
  const std::string list = preload;
  const size_t sep = list.find_first_of(" :");
  if (sep == std::string::npos || list.substr(0, sep).find("libasan") == std::string::npos) return false;
  std::string second = list.substr(sep + 1);
  second = second.substr(0, second.find_first_of(" :"));
  if (second.find("libportsim") == std::string::npos) return false;
  void* lib = dlopen(second.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return false;
  void* own = dlsym(lib, call);
  Dl_info there{};
  const bool defined = own && dladdr(own, &there) && there.dli_fname && std::strstr(there.dli_fname, "libportsim");
  dlclose(lib);
  return defined;
}

bool LockCallsCaught() {
  for (const char* call : {"open", "openat", "link", "linkat", "unlink", "rename", "renameat2", "lstat", "stat",
                           "fstatat", "mkostemp", "opendir"}) {
    Dl_info where{};
    void* f = dlsym(RTLD_DEFAULT, call);
    if (!f || !dladdr(f, &where) || !where.dli_fname || !ReachesSimulation(call, where)) {
      std::printf("%s is not caught; not running the lock code\n", call);
      return false;
    }
  }
  return true;
}

int Lock(const char* path, bool again) {
  if (!LockCallsCaught()) return 4;
  const long before = LockFilePid(path);
  if (!TakeLockFile(path)) {
    std::printf("not taken\n");
    return 1;
  }
  std::printf("taken after %ld\n", before);
  if (again) DropLockFile(path);
  return 0;
}

int CloseOnExec(const char* node) {
  if (!dlsym(RTLD_DEFAULT, "lab_portsim_abi")) return 4;
  e2AppBase app;  // the settings name the node stem
  LPTInterface lpt;
  if (lpt.InDataPort(1) < 0) return 1;
  std::printf("engine port cloexec %d\n", (::fcntl(lpt.Descriptor(), F_GETFD) & FD_CLOEXEC) ? 1 : 0);
  lpt.Close();
  const int fd = ::open(node, O_RDWR);
  if (fd < 0) return 1;
  std::printf("plain open cloexec %d\n", (::fcntl(fd, F_GETFD) & FD_CLOEXEC) ? 1 : 0);
  ::close(fd);
  return 0;
}

int Spawn(char** args) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 2;
  std::vector<char*> argv{self};
  for (char** a = args; *a; a++) argv.push_back(*a);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return 2;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "read" && argc > 3) return ReadChip(argv[2], argv[3]);
  if (cmd == "write" && argc > 3) return WriteChip(argv[2], argv[3]);
  if (cmd == "open") return OpenPath(argv[2]);
  if (cmd == "hooks") return Hooks(argv[2]);
  if (cmd == "spawn") return Spawn(argv + 2);
  if (cmd == "tty") return Tty(argv[2]);
  if (cmd == "lock" || cmd == "relock") return Lock(argv[2], cmd == "relock");
  if (cmd == "cloexec") return CloseOnExec(argv[2]);
  return Usage();
}
