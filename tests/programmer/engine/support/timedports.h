// Benchmark helpers: port back ends that pass every call on to the simulation and add up the time spent
// inside it, so that a benchmark can take the simulated port's share out of its own wall time.
#pragma once

#include <chrono>

#include "portaccess.h"

using BenchClock = std::chrono::steady_clock;

inline long long NsSince(BenchClock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(BenchClock::now() - t0).count();
}

// The time spent in the simulated port and the number of timed calls.
struct PortTimer {
  long long insideNs = 0;
  long calls = 0;
  template <class F>
  auto Timed(F f) {
    auto t0 = BenchClock::now();
    auto r = f();
    insideNs += NsSince(t0);
    calls++;
    return r;
  }
};

// Times the ioctls (the ppdev line changes); the other calls pass untimed.
class TimedSys : public hw::Sys {
 public:
  TimedSys(hw::Sys& inner, PortTimer& t) : inner(inner), t(t) {}
  int open(const char* p, int f, mode_t m) override { return inner.open(p, f, m); }
  int close(int fd) override { return inner.close(fd); }
  int ioctl(int fd, unsigned long r, void* a) override { return t.Timed([&] { return inner.ioctl(fd, r, a); }); }
  int fcntl(int fd, int c, long a) override { return inner.fcntl(fd, c, a); }
  int tcgetattr(int fd, termios* x) override { return inner.tcgetattr(fd, x); }
  int tcsetattr(int fd, int w, const termios* x) override { return inner.tcsetattr(fd, w, x); }
  int tcflush(int fd, int q) override { return inner.tcflush(fd, q); }
  int tcdrain(int fd) override { return inner.tcdrain(fd); }
  ssize_t read(int fd, void* b, size_t n) override { return inner.read(fd, b, n); }
  ssize_t write(int fd, const void* b, size_t n) override { return inner.write(fd, b, n); }
  int poll(pollfd* p, nfds_t n, int ms) override { return inner.poll(p, n, ms); }
  int flock(int fd, int op) override { return inner.flock(fd, op); }

 private:
  hw::Sys& inner;
  PortTimer& t;
};

// Times the direct port reads and writes; ioperm passes untimed.
class TimedPortIo : public hw::PortIo {
 public:
  TimedPortIo(hw::PortIo& inner, PortTimer& t) : inner(inner), t(t) {}
  int ioperm(unsigned long f, unsigned long c, int on) override { return inner.ioperm(f, c, on); }
  unsigned char inb(unsigned short p) override { return t.Timed([&] { return inner.inb(p); }); }
  void outb(unsigned char v, unsigned short p) override {
    t.Timed([&] {
      inner.outb(v, p);
      return 0;
    });
  }

 private:
  hw::PortIo& inner;
  PortTimer& t;
};
