// The meeting point with a preloaded port simulation (libportsim.so). Direct port I/O compiles to inline
// x86 instructions that no preloaded library can catch, so the engine asks, at its first port access or
// wait, whether such a library is loaded and takes its port back end and its clock from it. Only the
// library defines these C functions; a program started without it finds none and runs on the real back ends.
#ifndef PORTSIMHOOKS_H
#define PORTSIMHOOKS_H

namespace hw {
class PortIo;
}
class WaitClock;

// Both sides must agree on the layout of hw::PortIo and WaitClock. Change this number whenever either
// interface changes, so that an engine refuses a simulation library built from other sources.
#define LAB_PORTSIM_ABI 0x50530001u

extern "C" {
typedef unsigned (*lab_portsim_abi_fn)();
typedef void* (*lab_portsim_active_fn)();        // non-null only in the process that owns the simulation
typedef hw::PortIo* (*lab_portsim_portio_fn)();  // replaces the real port I/O
typedef WaitClock* (*lab_portsim_clock_fn)();    // replaces the real wait clock (null: real time)
}

namespace hw {

struct PortsimHooks {
  bool active = false;  // a simulation of this build owns this process
  PortIo* portio = nullptr;
  WaitClock* clock = nullptr;
};

// Looked up once, at first use. A library of another build (other ABI number) is refused and said so once
// on stderr; the real back ends stay in place and refuse under LAB_NO_REAL_PORTS.
const PortsimHooks& Portsim();

}  // namespace hw

#endif
