// What the document-level device tests share: the engine side of the application with a hook on its
// progress display, the settings lines of an adapter kind and polarity, a document on the simulated rig,
// and readable names for the cases of a chip-by-adapter matrix.
#ifndef DOCFIXTURE_H
#define DOCFIXTURE_H

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2appbase.h"
#include "e2awinfo.h"
#include "simrig.h"

// The engine side of the application, with a hook to raise the abort flag from the progress display and
// a count of the event checks.
class ProgressApp : public e2AppBase {
 public:
  std::function<void(ProgressApp&, int)> onProgress;
  int events = 0;
  void SetProgress(int percent) override {
    e2AppBase::SetProgress(percent);
    if (onProgress) onProgress(*this, percent);
  }
  void CheckEvents() override { events++; }
};

// The settings of an adapter kind on port 1, the polarity byte as the four polarity keys (bit 0 clock,
// 1 reset, 2 data in, 3 data out), then the bus's own lines. A key given in `extra` replaces the line
// with that key: the settings file takes the first line of a key.
inline std::vector<std::string> AdapterSettings(HInterfaceType kind, unsigned char pol,
                                                const std::vector<std::string>& busLines,
                                                const std::vector<std::string>& extra = {}) {
  auto inv = [pol](int bit) { return std::string(pol & bit ? "INV" : "TRUE"); };
  std::vector<std::string> l = {std::string("InterfaceType=") + TypeToInterfName(kind), "PortNumber=1",
                                "ClockPolarity=" + inv(1), "ResetPolarity=" + inv(2), "DInPolarity=" + inv(4),
                                "DOutPolarity=" + inv(8)};
  l.insert(l.end(), busLines.begin(), busLines.end());
  for (const std::string& e : extra) {
    const std::string key = e.substr(0, e.find('=') + 1);
    l.erase(std::remove_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(key, 0) == 0; }),
            l.end());
    l.push_back(e);
  }
  return l;
}

// A document and the engine side of the application on the simulated rig, on a settings file of its own.
// Inverters in the cable stand for an adapter whose drivers invert; the polarity byte cancels them.
// `chip` is the model at the end of the cable (null: the I2C wire); `cable` sets up the rig further
// before the application is made.
struct AdapterDocRig {
  AdapterDocRig(HInterfaceType kind, unsigned char polarity, sim::AdapterLines* chip,
                const std::vector<std::string>& settings, const std::function<void(SimRig&)>& cable = {})
      : ini(settings), rig(KindOf(kind), IsSerialKind(kind) ? nullptr : chip) {
    if (IsSerialKind(kind)) rig.ConnectCom1(chip);  // the Velto cable has no inverters: straight polarity only
    rig.cable.inverters = polarity;
    if (cable) cable(rig);
    app = std::make_unique<ProgressApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
  }

  TempSettings ini;
  SimRig rig;
  std::unique_ptr<ProgressApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

// "<chip>_<adapter>" with every character GoogleTest does not take in a name made '_'.
inline std::string ParamName(const std::string& chip, HInterfaceType kind) {
  std::string n = chip + "_" + TypeToInterfName(kind);
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

#endif
