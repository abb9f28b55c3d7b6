// Benchmark, not a test: reads a 24C256 through EasyI2C on the simulated ppdev driver at TURBO speed and
// reports the time per bus bit spent in our own code (the simulated port's share taken out) and the port
// operations per bit, against the physical limit of one port access per line change.
#include <chrono>
#include <cstdio>

#include "e2appbase.h"
#include "e2awinfo.h"
#include "simrig.h"

namespace {

using Clock = std::chrono::steady_clock;

// Passes every call on to the simulation and adds up the time spent inside it.
class TimedSys : public hw::Sys {
 public:
  explicit TimedSys(hw::Sys& inner) : inner(inner) {}
  long long insideNs = 0;
  long calls = 0;
  template <class F>
  auto Timed(F f) {
    auto t0 = Clock::now();
    auto r = f();
    insideNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
    calls++;
    return r;
  }
  int open(const char* p, int f, mode_t m) override { return inner.open(p, f, m); }
  int close(int fd) override { return inner.close(fd); }
  int ioctl(int fd, unsigned long r, void* a) override { return Timed([&] { return inner.ioctl(fd, r, a); }); }
  int fcntl(int fd, int c, long a) override { return inner.fcntl(fd, c, a); }
  int tcgetattr(int fd, termios* t) override { return inner.tcgetattr(fd, t); }
  int tcsetattr(int fd, int w, const termios* t) override { return inner.tcsetattr(fd, w, t); }
  int tcflush(int fd, int q) override { return inner.tcflush(fd, q); }
  int tcdrain(int fd) override { return inner.tcdrain(fd); }
  ssize_t read(int fd, void* b, size_t n) override { return inner.read(fd, b, n); }
  ssize_t write(int fd, const void* b, size_t n) override { return inner.write(fd, b, n); }
  int select(int n, fd_set* r, fd_set* w, fd_set* e, timeval* t) override { return inner.select(n, r, w, e, t); }
  int flock(int fd, int op) override { return inner.flock(fd, op); }

 private:
  hw::Sys& inner;
};

}  // namespace

int main() {
  TempSettings ini({"InterfaceType=EasyI2C-API", "PortNumber=1", "I2CBusSpeed=TURBO"});
  SimRig rig(sim::AdapterKind::EasyI2c);
  auto& chip = rig.AddChip("24C256");
  for (size_t i = 0; i < chip.Memory().size(); i++) chip.Memory()[i] = static_cast<unsigned char>(i * 7);
  e2AppBase app;
  e2AppWinInfo doc(nullptr, nullptr, app.GetBusVectorPtr(), &app);
  doc.SetEEProm(2, 128);

  // Open the bus first, so that power-up and reset are not counted.
  if (app.OpenBus(app.GetBusVectorPtr()[0]) != 0) return 1;
  TimedSys timed(rig.backend);
  hw::Sys* old = hw::InstallSys(&timed);
  const long pulses0 = rig.cable.clockPulses, changes0 = rig.cable.lineChanges;
  const auto t0 = Clock::now();
  const int r = doc.Read(ALL_TYPE, 0, 0);
  const long long totalNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  hw::InstallSys(old);

  const long bits = rig.cable.clockPulses - pulses0;
  const long changes = rig.cable.lineChanges - changes0;
  const double ownNs = static_cast<double>(totalNs - timed.insideNs);
  std::printf("read result            %d (%ld bytes)\n", r, doc.GetSize());
  std::printf("bus bits (SCL pulses)  %ld\n", bits);
  std::printf("wall time              %.1f ms (simulated port %.1f ms)\n", totalNs / 1e6, timed.insideNs / 1e6);
  std::printf("own code per bit       %.1f ns\n", ownNs / bits);
  std::printf("port operations        %ld = %.2f per bit\n", timed.calls, double(timed.calls) / bits);
  std::printf("line changes           %ld = %.2f per bit (physical limit: one port access each)\n", changes,
              double(changes) / bits);
  std::printf("port ops / line change %.2f\n", double(timed.calls) / changes);
  std::printf("virtual bus time       %.1f ms\n", rig.clock.Now() / 1e6);
  return r > 0 ? 0 : 1;
}
