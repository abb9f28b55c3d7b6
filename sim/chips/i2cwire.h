// The two I2C lines as open-drain nets with pull-ups: a line is high only when nobody pulls it low (wired-AND
// of the master's drive, every chip's drive and the injected faults).
#ifndef SIM_I2CWIRE_H
#define SIM_I2CWIRE_H

#include <vector>

#include "adapterlines.h"

namespace sim {

class I2cDevice {
 public:
  virtual ~I2cDevice() = default;
  // Called with the resolved levels whenever they may have changed; devices track their own previous levels.
  virtual void OnLines(bool scl, bool sda, SimTime t) = 0;
  virtual bool PullsSda(SimTime t) const = 0;
  virtual bool PullsScl(SimTime t) const = 0;
};

class I2cWire : public AdapterLines {
 public:
  void Attach(I2cDevice* device) { devices.push_back(device); }

  // The master's drive: false pulls the line low, true releases it.
  void SetMaster(bool scl, bool sda, SimTime t);
  bool Scl(SimTime t);
  bool Sda(SimTime t);

  void Drive(bool clock, bool dataOut, bool, SimTime t) override { SetMaster(clock, dataOut, t); }
  bool DataIn(SimTime t) override { return Sda(t); }
  bool ClockIn(SimTime t) override { return Scl(t); }

  bool sclStuckLow = false;
  bool sdaStuckLow = false;

 private:
  void Settle(SimTime t);

  std::vector<I2cDevice*> devices;
  bool masterScl = true, masterSda = true;
  bool scl = true, sda = true;
};

}  // namespace sim

#endif
