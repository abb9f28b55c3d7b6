// A document and the engine side of the application on the simulated rig, with one PIC model on the cable:
// the adapter kind and polarity come from the settings, cable inverters cancel the polarity byte.
#ifndef PIC_RIG_H
#define PIC_RIG_H

#include <memory>
#include <string>
#include <vector>

#include "docfixture.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "simrig.h"

struct PicDocRig {
  PicDocRig(HInterfaceType kind, unsigned char polarity, sim::AdapterLines* chip,
            const std::vector<std::string>& extra = {})
      : ini(AdapterSettings(kind, polarity, {"PICBusSpeed=NORMAL", "PowerUpDelay=10"}, extra)),
        rig(KindOf(kind), chip) {
    rig.cable.inverters = polarity;
    // Switching the supply off disables the AvrISP buffer; with inverting drivers only that takes Vpp away.
    rig.cable.bufferEnable = true;
    app = std::make_unique<ProgressApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
  }
  BusIO* Bus(int entry) { return app->GetBusVectorPtr()[entry]; }

  TempSettings ini;
  SimRig rig;
  std::unique_ptr<ProgressApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

#endif
