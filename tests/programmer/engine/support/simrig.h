// A simulated lab PC for engine tests: two parallel ports (LPT1 at 0x378, LPT2 at 0x278) behind the port
// seam, a cable of the chosen adapter on LPT1 leading to an I2C wire, the virtual clock, and a settings file
// of the test's own. Nothing reaches a real device.
#ifndef SIMRIG_H
#define SIMRIG_H

#include <memory>
#include <string>
#include <vector>

#include "adaptercable.h"
#include "eeprom24.h"
#include "i2cwire.h"
#include "interfconv.h"
#include "parallelport.h"
#include "rig.h"
#include "simbackend.h"
#include "simclock.h"

// Points the settings at a fresh temporary "e2p.ini" with the given lines, for the life of the object.
// Serial-port lock files go to a scratch folder of its own ("ttyLockDir"), unless the lines name one.
class TempSettings {
 public:
  explicit TempSettings(const std::vector<std::string>& lines = {});
  ~TempSettings();
  const std::string& Path() const { return path; }
  const std::string& LockDir() const { return lockDir; }

 private:
  std::string dir, path, lockDir;
};

sim::AdapterKind KindOf(HInterfaceType type);
bool IsDirectIO(HInterfaceType type);
bool IsSerialKind(HInterfaceType type);  // the Velto adapters on COM1

// The engine tests' view of a sim::Rig built in code: LPT1 with the cable, LPT2 empty.
struct SimRig {
  explicit SimRig(sim::AdapterKind kind = sim::AdapterKind::EasyI2c);
  // A rig whose cable leads to `target` (a chip model speaking another bus) instead of the I2C wire.
  SimRig(sim::AdapterKind kind, sim::AdapterLines* target);
  ~SimRig();

  // Puts COM1 (UART at 0x3F8, "/dev/ttyS0") on the machine with a Velto cable to `target`, or to the
  // I2C wire when null.
  sim::VeltoCable& ConnectCom1(sim::AdapterLines* target = nullptr);
  // Clock pulses and line changes of the cable in use: the Velto cable once COM1 is connected.
  long ClockPulses() const { return velto ? velto->clockPulses : cable.clockPulses; }
  long LineChanges() const { return velto ? velto->lineChanges : cable.lineChanges; }

  // Adds a chip on the wire; the rig keeps it.
  sim::Eeprom24& AddChip(const std::string& part, int pins = 0);
  template <class Chip, class... Args>
  Chip& Add(Args&&... args) {
    return static_cast<Chip&>(rig->Attach("lpt0", std::make_unique<Chip>(std::forward<Args>(args)...)));
  }

  std::unique_ptr<sim::Rig> rig;
  sim::SimClock& clock;
  sim::ParallelPort &lpt1, &lpt2;
  sim::I2cWire& wire;
  sim::AdapterCable& cable;
  sim::SimBackend& backend;
  const std::vector<std::unique_ptr<sim::I2cDevice>>& chips;
  std::unique_ptr<sim::ScopedBackend> scope;
  sim::SerialPort* com1 = nullptr;    // once COM1 is connected
  sim::VeltoCable* velto = nullptr;
};

#endif
