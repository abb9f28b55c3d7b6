// Start and end of the library in a process. This unit is linked last, so its constructor runs after every
// static object of the library exists.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "portsim_state.h"

namespace {

__attribute__((constructor)) void Start() {
  portsim::State& s = portsim::S();
  // The first process owns the machine; programs it starts inherit the library and the variable and stay
  // inert. A forked copy without exec keeps ownerPid but fails the pid test.
  const char* owner = std::getenv("PORTSIM_OWNER");
  if (!owner || !*owner) {
    s.ownerPid = getpid();
    setenv("PORTSIM_OWNER", std::to_string(s.ownerPid).c_str(), 1);
  } else {
    s.ownerPid = std::atoi(owner);
  }
  s.ready = true;
}

// Runs after the program's static objects are gone, so what they left open shows in the report; the dumps
// are written once more here with the final images.
__attribute__((destructor)) void End() { portsim::S().WriteReport(); }

}  // namespace
