/*
 * Gives a test a scratch settings file and a simulated PC. TempSettings points KALMISTO_INI at its
 * own file, and SimRig builds ports, wire and cable, then installs the simulated backend. Both
 * must exist before the application is made, the order AdapterDocRig keeps through its members.
 */
#include "simrig.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <unistd.h>

#include "lpt_ext_interf.h"

TempSettings::TempSettings(const std::vector<std::string>& lines) {
  char tmpl[] = "/tmp/e2hw-XXXXXX";
  dir = mkdtemp(tmpl);
  path = dir + "/e2p.ini";
  lockDir = dir + "/lock";
  mkdir(lockDir.c_str(), 0755);
  std::ofstream f(path);
  bool ownLockDir = false;
  for (const auto& l : lines) {
    f << l << "\n";
    ownLockDir = ownLockDir || l.rfind("ttyLockDir=", 0) == 0;
  }
  // The scratch folder is named only when no given line starts with "ttyLockDir=".
  if (!ownLockDir) f << "ttyLockDir=" << lockDir << "\n";
  setenv("KALMISTO_INI", path.c_str(), 1);
}

TempSettings::~TempSettings() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The Velto kinds fall to the default too, so their rig still has an EasyI2c cable on LPT1;
// ConnectCom1 adds the one they use.
sim::AdapterKind KindOf(HInterfaceType type) {
  switch (type) {
    case AVRISP_API:
    case AVRISP_IO: return sim::AdapterKind::AvrIsp;
    case DT006_API:
    case DT006_IO: return sim::AdapterKind::Dt006;
    default: return sim::AdapterKind::EasyI2c;
  }
}

bool IsDirectIO(HInterfaceType type) {
  return type == AVRISP_IO || type == DT006_IO || type == EASYI2C_IO || type == VELTO_IO;
}

bool IsSerialKind(HInterfaceType type) { return type == VELTO_API || type == VELTO_IO; }

SimRig::SimRig(sim::AdapterKind kind) : SimRig(kind, nullptr) {}

// rig is the first member because the references after it are bound through it.
SimRig::SimRig(sim::AdapterKind kind, sim::AdapterLines* target)
    : rig(std::make_unique<sim::Rig>()),
      clock(rig->clock),
      lpt1(rig->AddLpt(0, 0x378)),
      lpt2(rig->AddLpt(1, 0x278)),
      wire(rig->Wire("lpt0")),
      cable(rig->AddCable(0, kind, target)),
      backend(rig->backend),
      chips(rig->Devices()) {
  setenv("LAB_NO_REAL_PORTS", "1", 1);
  scope = std::make_unique<sim::ScopedBackend>(backend);
}

SimRig::~SimRig() {
  // The shared port objects outlive the test; leave them closed for the next one.
  LptExtInterface::lptio.ForgetPort();
  LptExtInterface::lptio.CloseParallel();
  LptExtInterface::lpt.Close();
  // Goes last, so that the closing calls above still run with the simulated backend in place.
  scope.reset();
}

sim::VeltoCable& SimRig::ConnectCom1(sim::AdapterLines* target) {
  com1 = &rig->AddCom(0, 0x3F8);
  velto = &rig->AddVelto(0, target ? target : &wire);
  return *velto;
}

sim::Eeprom24& SimRig::AddChip(const std::string& part, int pins) {
  return rig->AddChip("U" + std::to_string(rig->Chips().size() + 1), part, "lpt0", pins);
}
