#include "simrig.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "lpt_ext_interf.h"

TempSettings::TempSettings(const std::vector<std::string>& lines) {
  char tmpl[] = "/tmp/e2hw-XXXXXX";
  dir = mkdtemp(tmpl);
  path = dir + "/e2p.ini";
  std::ofstream f(path);
  for (const auto& l : lines) f << l << "\n";
  setenv("KALMISTO_INI", path.c_str(), 1);
}

TempSettings::~TempSettings() {
  unlink(path.c_str());
  unlink((path + ".tmp").c_str());
  rmdir(dir.c_str());
}

sim::AdapterKind KindOf(HInterfaceType type) {
  switch (type) {
    case AVRISP_API:
    case AVRISP_IO: return sim::AdapterKind::AvrIsp;
    case DT006_API:
    case DT006_IO: return sim::AdapterKind::Dt006;
    default: return sim::AdapterKind::EasyI2c;
  }
}

bool IsDirectIO(HInterfaceType type) { return type == AVRISP_IO || type == DT006_IO || type == EASYI2C_IO; }

SimRig::SimRig(sim::AdapterKind kind) : SimRig(kind, nullptr) {}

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
  scope.reset();
}

sim::Eeprom24& SimRig::AddChip(const std::string& part, int pins) {
  return rig->AddChip("U" + std::to_string(rig->Chips().size() + 1), part, "lpt0", pins);
}
