// The hooks the engine looks up at its first port access or wait, and the real port privilege calls, which
// are never passed on: the engine reaches the simulated registers through the port I/O hook instead.
#include <cerrno>

#include "portaccess.h"
#include "portsim_state.h"
#include "portsimhooks.h"

namespace {

using portsim::S;

// The simulated registers as the engine's port I/O back end. Giving up a grant is where a direct-I/O
// adapter closes its port, so the chip images are written there too.
class HookPortIo : public hw::PortIo {
 public:
  int ioperm(unsigned long first, unsigned long count, int on) override {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().Sync();
    const int r = Rig().backend.ioperm(first, count, on);
    if (!on) {
      portsim::Busy busy;
      Rig().WriteDumps();
    }
    return r;
  }
  unsigned char inb(unsigned short port) override {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().Sync();
    return Rig().backend.inb(port);
  }
  void outb(unsigned char value, unsigned short port) override {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().Sync();
    Rig().backend.outb(value, port);
  }

 private:
  static sim::Rig& Rig() { return *S().World(); }
};

bool Serving() { return S().Owner() && S().World(); }

}  // namespace

PORTSIM_EXPORT unsigned lab_portsim_abi() { return LAB_PORTSIM_ABI; }

PORTSIM_EXPORT void* lab_portsim_active() { return Serving() ? &S() : nullptr; }

PORTSIM_EXPORT hw::PortIo* lab_portsim_portio() {
  if (!Serving()) return nullptr;
  static HookPortIo* io = new HookPortIo;  // never destroyed, like the engine's own back ends
  S().portioHook = true;
  return io;
}

// Null under "time real": the engine keeps its monotonic clock and the models follow it at each access.
PORTSIM_EXPORT WaitClock* lab_portsim_clock() {
  if (!Serving() || S().World()->realTime) return nullptr;
  S().clockHook = true;
  return &S().World()->clock;
}

PORTSIM_EXPORT int ioperm(unsigned long, unsigned long, int) {
  S().iopermRefused++;
  errno = EPERM;
  return -1;
}

PORTSIM_EXPORT int iopl(int) {
  S().iopermRefused++;
  errno = EPERM;
  return -1;
}
