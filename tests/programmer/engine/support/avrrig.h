// An AVR on the simulated lab PC: the chip model behind the cable of the chosen adapter, the application's
// engine half with its bus table, and a document, all on a settings file of the test's own. Port accesses
// cost virtual time, so polling loops without waits still let the chip finish its writes.
#ifndef AVRRIG_H
#define AVRRIG_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "at90sbus.h"
#include "avrserialchip.h"
#include "e2appbase.h"
#include "e2awinfo.h"
#include "eeptypes.h"
#include "simrig.h"

// The adapters that carry SPI, as rows: an adapter joins every AVR test by adding its row here (and its
// cable to the rig below).
struct SpiAdapterRow {
  HInterfaceType kind;
  const char* name;
};
inline const std::vector<SpiAdapterRow>& SpiAdapters() {
  static const std::vector<SpiAdapterRow> rows = {
      {AVRISP_API, "AvrISP driver"}, {AVRISP_IO, "AvrISP direct I/O"},
      {DT006_API, "DT-006 driver"},  {DT006_IO, "DT-006 direct I/O"},
      {VELTO_API, "Velto tty"},      {VELTO_IO, "Velto UART registers"},
  };
  return rows;
}

// The engine side of the application, with a hook to raise the abort flag from the progress display.
class AvrTestApp : public e2AppBase {
 public:
  std::function<void(AvrTestApp&, int)> onProgress;
  void SetProgress(int percent) override {
    e2AppBase::SetProgress(percent);
    if (onProgress) onProgress(*this, percent);
  }
};

struct AvrRig {
  AvrRig(HInterfaceType kind, const sim::AvrPart& part, const std::vector<std::string>& extra = {})
      : chip(part), ini(Settings(kind, extra)), rig(KindOf(kind), IsSerialKind(kind) ? nullptr : &chip) {
    if (IsSerialKind(kind)) rig.ConnectCom1(&chip);
    rig.clock.accessCostNs = 1000;
    app = std::make_unique<AvrTestApp>();
    doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, app->GetBusVectorPtr(), app.get());
  }
  static std::vector<std::string> Settings(HInterfaceType kind, const std::vector<std::string>& extra) {
    // The extra lines come first: the settings take the first line of a key, so they override the defaults.
    std::vector<std::string> l = extra;
    for (std::string d : {std::string("InterfaceType=") + TypeToInterfName(kind), std::string("PortNumber=1"),
                          std::string("SPIBusSpeed=NORMAL")})
      l.push_back(d);
    return l;
  }
  // Selects a type by its catalogue name, as the device menu does.
  void Select(const char* name) {
    const long t = GetEEPTypeFromString(name);
    doc->SetEEProm(GetE2PPriType(t), GetE2PSubType(t));
  }
  At90sBus& Bus() { return *static_cast<At90sBus*>(app->GetBusVectorPtr()[BUS_AT90S]); }
  // The bus awake with programming enabled, for tests below the document.
  int Open() { return app->OpenBus(&Bus()); }
  void Sleep() { app->SleepBus(); }

  sim::AvrSerialChip chip;  // first: the cable holds it
  TempSettings ini;
  SimRig rig;
  std::unique_ptr<AvrTestApp> app;
  std::unique_ptr<e2AppWinInfo> doc;
};

// A part of the model table under another signature (a chip the catalogue knows by that signature, or one
// it does not know).
inline sim::AvrPart WithSignature(const char* part, int second, int third) {
  sim::AvrPart p = *sim::FindAvrPart(part);
  p.signature[1] = static_cast<std::uint8_t>(second);
  p.signature[2] = static_cast<std::uint8_t>(third);
  return p;
}

#endif
