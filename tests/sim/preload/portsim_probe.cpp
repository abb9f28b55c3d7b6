// A small program on the programmer's engine, run under the preloaded port simulation by the tests: it opens
// the adapter through the engine's own port code exactly as the programmer does, with the settings file
// named in KALMISTO_INI.
//   portsim_probe read <file>        read the 24C16 into <file>
//   portsim_probe write <file>       write <file> to the 24C16 and verify it
//   portsim_probe open <path>        open a path as a program would open a port node (0: refused)
//   portsim_probe hooks <node>       what a started program finds: the hooks, the node, port I/O
//   portsim_probe spawn <args...>    start this program with <args> as a child and pass on its status
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2appbase.h"
#include "e2awinfo.h"
#include "portaccess.h"

extern char** environ;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: portsim_probe read|write|open|hooks|spawn ...\n");
  return 2;
}

int ReadChip(const char* file) {
  e2AppBase app;
  e2AppWinInfo doc(nullptr, nullptr, app.GetBusVectorPtr(), &app);
  doc.SetEEProm(1, 8);  // 24C16
  const int r = doc.Read();
  std::printf("read %d\n", r);
  if (r <= 0) return 1;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(doc.GetBufPtr()), static_cast<std::streamsize>(doc.GetSize()));
  return 0;
}

int WriteChip(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  e2AppBase app;
  e2AppWinInfo doc(nullptr, nullptr, app.GetBusVectorPtr(), &app);
  doc.SetEEProm(1, 8);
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
  if (cmd == "read") return ReadChip(argv[2]);
  if (cmd == "write") return WriteChip(argv[2]);
  if (cmd == "open") return OpenPath(argv[2]);
  if (cmd == "hooks") return Hooks(argv[2]);
  if (cmd == "spawn") return Spawn(argv + 2);
  return Usage();
}
