#include "e2appbase.h"

#include <chrono>

#include "at89sbus.h"
#include "at250bus.h"
#include "at250bus2.h"
#include "at93cbus.h"
#include "at90sbus.h"
#include "dt006interf.h"
#include "easyi2c_interf.h"
#include "i2cbus.h"
#include "imbus.h"
#include "ispinterf.h"
#include "kalmiointerf.h"
#include "nullinterf.h"
#include "sdebus.h"
#include "sxbus.h"
#include "x2444bus.h"
#include "pic12bus.h"
#include "picbus.h"
#include "picbusnew.h"

namespace {
constexpr int kBusNotOnAdapter = -9;
}
#include "veltointerf.h"

e2AppBase::e2AppBase()
    : iType(GetParInterfType()), port(GetParPortNo()), polarity(GetPolarityControl()) {
  SetEngineContext(this);
  busIntp = MakeInterface(iType);
  iicBus = std::make_unique<I2CBus>(busIntp.get());
  busTable[BUS_I2C] = iicBus.get();
  at89sBus = std::make_unique<At89sBus>(busIntp.get());
  busTable[BUS_AT89S] = at89sBus.get();
  sxBus = std::make_unique<SxBus>(busIntp.get());
  busTable[BUS_SX] = sxBus.get();
  sdeBus = std::make_unique<Sde2506Bus>(busIntp.get());
  busTable[BUS_SDE2506] = sdeBus.get();
  imBus = std::make_unique<IMBus>(busIntp.get());
  busTable[BUS_IMBUS] = imBus.get();
  at93cBus = std::make_unique<At93cBus>(busIntp.get());
  busTable[BUS_AT93C] = at93cBus.get();
  at250Bus = std::make_unique<At250Bus>(busIntp.get());
  busTable[BUS_AT250] = at250Bus.get();
  at250BigBus = std::make_unique<At250BigBus>(busIntp.get());
  busTable[BUS_AT250BIG] = at250BigBus.get();
  x2444Bus = std::make_unique<X2444Bus>(busIntp.get());
  busTable[BUS_X2444] = x2444Bus.get();
  // The S2430 has eight words of 8 bits.
  s2430Bus = std::make_unique<X2444Bus>(busIntp.get());
  s2430Bus->SetOrganization(8);
  busTable[BUS_S2430] = s2430Bus.get();
  picBus = std::make_unique<PicBus>(busIntp.get());
  busTable[BUS_PIC16] = picBus.get();
  picNewBus = std::make_unique<PicBusNew>(busIntp.get());
  busTable[BUS_PIC16NEW] = picNewBus.get();
  pic12Bus = std::make_unique<Pic12Bus>(busIntp.get());
  busTable[BUS_PIC12] = pic12Bus.get();
  avrBus = std::make_unique<At90sBus>(busIntp.get());
  busTable[BUS_AT90S] = avrBus.get();
}

e2AppBase::~e2AppBase() {
  if (awakeBus) SleepBus();
  // The buses let go of their lines when they are destroyed: all of them before the interface they drive,
  // while this object is still the engine context.
  avrBus.reset();
  pic12Bus.reset();
  picNewBus.reset();
  picBus.reset();
  s2430Bus.reset();
  x2444Bus.reset();
  at250BigBus.reset();
  at250Bus.reset();
  at93cBus.reset();
  at89sBus.reset();
  sxBus.reset();
  sdeBus.reset();
  imBus.reset();
  iicBus.reset();
  busIntp.reset();
  if (&GetEngineContext() == this) SetEngineContext(nullptr);
}

// "JDM-API" has no class and is refused: its buses see an interface that never opens.
std::unique_ptr<BusInterface> e2AppBase::MakeInterface(HInterfaceType type) {
  switch (type) {
    case VELTO_API: return std::make_unique<VeltoInterface>();
    case VELTO_IO: return std::make_unique<KalmIOInterface>();
    case AVRISP_API: return std::make_unique<AvrISPInterface>(false);
    case AVRISP_IO: return std::make_unique<AvrISPInterface>(true);
    case DT006_API: return std::make_unique<Dt006Interface>(false);
    case DT006_IO: return std::make_unique<Dt006Interface>(true);
    case EASYI2C_API: return std::make_unique<EasyI2CInterface>(false);
    case EASYI2C_IO: return std::make_unique<EasyI2CInterface>(true);
    default: return std::make_unique<NullInterface>();
  }
}

void e2AppBase::SetInterfaceType(HInterfaceType type) {
  if (awakeBus) SleepBus();
  if (busIntp) busIntp->Close();
  iType = type;
  std::unique_ptr<BusInterface> next = MakeInterface(type);
  for (BusIO* b : busTable)
    if (b) b->SetBusInterface(next.get());
  busIntp = std::move(next);
}

int e2AppBase::OpenBus(BusIO* bus) {
  if (!bus) return E2ERR_OPENFAILED;
  // The EasyI2C adapter has no control line and one shared data line: only the I2C bus can run on it.
  if (bus != busTable[BUS_I2C] && (iType == EASYI2C_API || iType == EASYI2C_IO)) return kBusNotOnAdapter;
  if (awakeBus && awakeBus != bus) SleepBus();
  ClearAbortFlag();
  int r = bus->Open(port);
  if (r != 0) return r;
  // Supply on, give the chip its power-up time, then bring bus and chip to a known idle state.
  bus->GetBusInterface()->SetPower(1);
  bus->WaitMsec(GetPowerUpDelay());
  bus->Reset();
  currentBus = bus;
  awakeBus = bus;
  return 0;
}

int e2AppBase::SleepBus() {
  if (!awakeBus) return 0;
  // Supply and control line off, lines released, port closed: between operations the port is free.
  awakeBus->GetBusInterface()->SetPower(0);
  awakeBus->Close();
  awakeBus = nullptr;
  return 0;
}

int e2AppBase::LoadDriver(int) { return 0; }  // the kernel drivers (ppdev, serial) need no loading by us

int e2AppBase::OpenPort(int p) {
  if (p == 0) p = port;
  // The parallel port objects tell a refused access (-17) from a missing port (-18).
  if (TypeToInterfVector(iType) == 1 && p >= 1 && p <= 4) {
    bool direct = iType == AVRISP_IO || iType == DT006_IO || iType == EASYI2C_IO;
    int raw = direct ? LptExtInterface::lptio.InDataPort(p) : LptExtInterface::lpt.InDataPort(p);
    if (raw < 0) {
      LptExtInterface::lptio.ForgetPort();
      LptExtInterface::lptio.CloseParallel();
      LptExtInterface::lpt.ForgetPort();
      return raw;
    }
  }
  return busIntp->Open(p);
}

void e2AppBase::ClosePort() {
  if (awakeBus) SleepBus();
  busIntp->Close();
}

// mode 1: is the port there (the setup dialog's port buttons); mode 0: is the adapter there.
int e2AppBase::TestPort(int p, int mode) {
  if (p == 0) p = port;
  return mode == 1 ? busIntp->TestOpen(p) : busIntp->TestPort(p);
}

int e2AppBase::Calibration() {
  // The waits run on the monotonic clock and need no loop calibration; the figure kept is the speed of an
  // empty loop, stored so the start-up check finds a calibrated program.
  using namespace std::chrono;
  volatile long sink = 0;
  const auto t0 = steady_clock::now();
  const long loops = 2000000;
  for (long i = 0; i < loops; i++) sink = sink + i;
  const long long us = duration_cast<microseconds>(steady_clock::now() - t0).count();
  long long perMs = us > 0 ? loops * 1000LL / us : loops;
  if (perMs < 1) perMs = 1;
  return SetBogoMips(static_cast<int>(perMs > 0x7FFFFFFF ? 0x7FFFFFFF : perMs)) == 0 ? 0 : -1;
}
