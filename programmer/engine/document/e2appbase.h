// The engine side of the programmer's application object: it owns the interface object of the selected
// adapter kind and the bus table built on it, keeps the port number, the line polarity and the busy, abort
// and ignore flags, and opens and puts to sleep the bus around every document operation. It is also the
// settings object. It needs no display: the GUI half of the application derives from it and adds the
// window handling (event processing, progress display).
#ifndef E2APPBASE_H
#define E2APPBASE_H

#include <memory>

#include "busio.h"
#include "e2awinfo.h"
#include "e2profil.h"
#include "enginectx.h"
#include "interfconv.h"

class I2CBus;
class At90sBus;

// Entries of the bus table handed to each document.
enum {
  BUS_I2C = 0, BUS_AT90S, BUS_AT89S, BUS_AT93C, BUS_AT250, BUS_AT250BIG, BUS_PIC16, BUS_SX, BUS_SDE2506,
  BUS_PIC16NEW, BUS_IMBUS, BUS_PIC12, BUS_X2444, BUS_S2430, NO_OF_BUSTYPE
};

class e2AppBase : public E2Profile, public EngineContext, public e2DocHost {
 public:
  e2AppBase();
  ~e2AppBase() override;

  // --- what the engine asks while it drives hardware ---
  unsigned char GetPolarity() const override { return polarity; }
  void SetPolarity(unsigned char p) { polarity = p; }
  int GetAbortFlag() override { return abortFlag; }
  void SetAbortFlag(int a = 1) { abortFlag = a; }
  void ClearAbortFlag() { abortFlag = 0; }
  void SetProgress(int percent) override { progress = percent; }
  int GetProgress() const { return progress; }
  void CheckEvents() override {}  // the GUI half processes its pending events here
  int GetIgnoreFlag() const override { return ignoreFlag; }
  void SetIgnoreFlag() { ignoreFlag = 1; }
  void ClearIgnoreFlag() { ignoreFlag = 0; }
  E2Profile* GetProfile() override { return this; }
  E2Profile& Settings() override { return *this; }

  // --- bus handling around the document's operations ---
  int OpenBus(BusIO* bus) override;
  int SleepBus() override;
  int LoadDriver(int on) override;
  int OpenPort(int port) override;
  void ClosePort() override;
  int TestPort(int port, int mode);
  void SetInterfaceType(HInterfaceType type);
  HInterfaceType GetInterfaceType() const { return iType; }
  int GetPort() const { return port; }
  void SetPort(int p) { port = p; }
  int Calibration();

  void SetAppBusy() { busyFlag = 1; }
  void SetAppReady() { busyFlag = 0; }
  int GetAppBusy() const { return busyFlag; }

  BusIO** GetBusVectorPtr() { return busTable; }
  BusIO* GetCurrentBus() const { return currentBus; }
  void SetCurrentBus(BusIO* bus) override { currentBus = bus; }
  int GetRunMode() override { return runMode; }
  void SetRunMode(int mode) { runMode = mode; }
  bool StartedWithScript() override { return scriptMode; }
  void SetScriptMode(bool on) { scriptMode = on; }
  BusInterface* GetInterfPtr() const { return busIntp.get(); }

 private:
  std::unique_ptr<BusInterface> MakeInterface(HInterfaceType type);

  HInterfaceType iType;
  int port;
  unsigned char polarity;
  int abortFlag = 0;
  int busyFlag = 0;
  int ignoreFlag = 0;
  int progress = 0;
  int runMode = 0;
  bool scriptMode = false;

  std::unique_ptr<BusInterface> busIntp;
  std::unique_ptr<I2CBus> iicBus;
  std::unique_ptr<At90sBus> avrBus;
  BusIO* busTable[NO_OF_BUSTYPE] = {};
  BusIO* currentBus = nullptr;
  BusIO* awakeBus = nullptr;  // opened by OpenBus and not yet put to sleep
};

#endif
