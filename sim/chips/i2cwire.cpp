#include "i2cwire.h"

namespace sim {

void I2cWire::SetMaster(bool sclHigh, bool sdaHigh, SimTime t) {
  Settle(t);  // a chip that released a line in the meantime is seen before the master's change
  masterScl = sclHigh;
  masterSda = sdaHigh;
  Settle(t);
}

bool I2cWire::Scl(SimTime t) {
  Settle(t);
  return scl;
}

bool I2cWire::Sda(SimTime t) {
  Settle(t);
  return sda;
}

void I2cWire::Settle(SimTime t) {
  // A chip may answer a change at once (an acknowledge); repeat until the nets stand still.
  for (int round = 0; round < 8; round++) {
    bool newScl = masterScl && !sclStuckLow;
    bool newSda = masterSda && !sdaStuckLow;
    for (const I2cDevice* d : devices) {
      if (d->PullsScl(t)) newScl = false;
      if (d->PullsSda(t)) newSda = false;
    }
    if (round > 0 && newScl == scl && newSda == sda) return;
    scl = newScl;
    sda = newSda;
    for (I2cDevice* d : devices) d->OnLines(scl, sda, t);
  }
}

}  // namespace sim
