// A document and the engine side of the application on the simulated rig, with one PIC model on the cable.
#ifndef PIC_RIG_H
#define PIC_RIG_H

#include <string>
#include <vector>

#include "docfixture.h"

struct PicDocRig : AdapterDocRig {
  PicDocRig(HInterfaceType kind, unsigned char polarity, sim::AdapterLines* chip,
            const std::vector<std::string>& extra = {})
      : AdapterDocRig(kind, polarity, chip,
                      AdapterSettings(kind, polarity, {"PICBusSpeed=NORMAL", "PowerUpDelay=10"}, extra)) {}
  BusIO* Bus(int entry) { return app->GetBusVectorPtr()[entry]; }
};

#endif
