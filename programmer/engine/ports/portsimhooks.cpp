/*
 * Asks the dynamic linker for the simulation's functions by name and keeps the answer for the life
 * of the process. Lookup compares the interface number before requesting any object, and an early
 * return leaves the hooks inactive with null pointers.
 */
#include "portsimhooks.h"

#include <cstdio>
#include <dlfcn.h>

namespace hw {
namespace {

template <class Fn>
Fn Find(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

PortsimHooks Lookup() {
  PortsimHooks h;
  auto abi = Find<lab_portsim_abi_fn>("lab_portsim_abi");
  if (!abi) return h;
  if (abi() != LAB_PORTSIM_ABI) {
    std::fprintf(stderr, "port simulation of another build (interface %08x, expected %08x) ignored\n", abi(),
                 LAB_PORTSIM_ABI);
    return h;
  }
  auto active = Find<lab_portsim_active_fn>("lab_portsim_active");
  if (!active || !active()) return h;  // a child of the owning process: the simulation stays out of it
  h.active = true;
  // Both objects are optional: a function that is not found leaves its pointer null.
  if (auto io = Find<lab_portsim_portio_fn>("lab_portsim_portio")) h.portio = io();
  if (auto clock = Find<lab_portsim_clock_fn>("lab_portsim_clock")) h.clock = clock();
  return h;
}

}  // namespace

const PortsimHooks& Portsim() {
  static const PortsimHooks hooks = Lookup();
  return hooks;
}

}  // namespace hw
