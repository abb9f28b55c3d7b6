// Stands for a port simulation library left over from another build: its interface number differs, so the
// engine must not call anything else in it.
#include <cstdlib>

#include "portsimhooks.h"

extern "C" {
unsigned lab_portsim_abi() { return LAB_PORTSIM_ABI + 1; }
void* lab_portsim_active() {
  static int owner;
  return &owner;
}
void* lab_portsim_portio() { std::abort(); }
void* lab_portsim_clock() { std::abort(); }
}
