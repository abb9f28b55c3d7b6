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
  if (!ownLockDir) f << "ttyLockDir=" << lockDir << "\n";
  setenv("KALMISTO_INI", path.c_str(), 1);
}

TempSettings::~TempSettings() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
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

bool IsDirectIO(HInterfaceType type) {
  return type == AVRISP_IO || type == DT006_IO || type == EASYI2C_IO || type == VELTO_IO;
}

bool IsSerialKind(HInterfaceType type) { return type == VELTO_API || type == VELTO_IO; }

SimRig::SimRig(sim::AdapterKind kind) : SimRig(kind, nullptr) {}

SimRig::SimRig(sim::AdapterKind kind, sim::AdapterLines* target) : cable(kind, target ? target : &wire) {
  setenv("LAB_NO_REAL_PORTS", "1", 1);
  backend.AddParallel(0, 0x378, &lpt1);
  backend.AddParallel(1, 0x278, &lpt2);
  lpt1.Connect(&cable);
  scope = std::make_unique<sim::ScopedBackend>(backend);
}

SimRig::~SimRig() {
  // The shared port objects outlive the test; leave them closed for the next one.
  LptExtInterface::lptio.ForgetPort();
  LptExtInterface::lptio.CloseParallel();
  LptExtInterface::lpt.Close();
}

sim::VeltoCable& SimRig::ConnectCom1(sim::AdapterLines* target) {
  velto = std::make_unique<sim::VeltoCable>(target ? target : &wire);
  backend.AddSerial(0, 0x3F8, &com1);
  com1.Connect(velto.get());
  return *velto;
}

sim::Eeprom24& SimRig::AddChip(const std::string& part, int pins) {
  return Add<sim::Eeprom24>(*sim::FindEeprom24(part), pins);
}
