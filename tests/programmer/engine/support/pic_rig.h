// A document and the engine side of the application on the simulated rig, with one PIC model on the cable:
// the adapter kind and polarity come from the settings, cable inverters cancel the polarity byte.
#ifndef PIC_RIG_H
#define PIC_RIG_H

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2appbase.h"
#include "e2awinfo.h"
#include "simrig.h"

class PicTestApp : public e2AppBase {
 public:
  std::function<void(PicTestApp&, int)> onProgress;
  void SetProgress(int percent) override {
    e2AppBase::SetProgress(percent);
    if (onProgress) onProgress(*this, percent);
  }
};

inline std::vector<std::string> PicRigSettings(HInterfaceType kind, unsigned char pol,
                                               const std::vector<std::string>& extra) {
  auto inv = [pol](int bit) { return std::string(pol & bit ? "INV" : "TRUE"); };
  std::vector<std::string> l = {std::string("InterfaceType=") + TypeToInterfName(kind), "PortNumber=1",
                                "ClockPolarity=" + inv(1), "ResetPolarity=" + inv(2), "DInPolarity=" + inv(4),
                                "DOutPolarity=" + inv(8), "PICBusSpeed=NORMAL", "PowerUpDelay=10"};
  for (const std::string& e : extra) {  // a key given by the test replaces the default line
    const std::string key = e.substr(0, e.find('=') + 1);
    l.erase(std::remove_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(key, 0) == 0; }),
            l.end());
    l.push_back(e);
  }
  return l;
}

struct PicDocRig {
  PicDocRig(HInterfaceType kind, unsigned char polarity, sim::AdapterLines* chip,
            const std::vector<std::string>& extra = {})
      : ini(PicRigSettings(kind, polarity, extra)), rig(KindOf(kind), chip) {
    rig.cable.inverters = polarity;
    // Switching the supply off disables the AvrISP buffer; with inverting drivers only that takes Vpp away.
    rig.cable.bufferEnable = true;
    app = std::make_unique<PicTestApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
  }
  BusIO* Bus(int entry) { return app->GetBusVectorPtr()[entry]; }

  TempSettings ini;
  SimRig rig;
  std::unique_ptr<PicTestApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

#endif
