// The document's device side. Device objects join through the device table below: one row per device
// member, with the family it serves and the entry of the application's bus table it is bound to.
#include "e2awinfo.h"

#include <memory>

#include "at17xxx.h"
#include "at89sxx.h"
#include "at250xx.h"
#include "at25xxx.h"
#include "at93cxx.h"
#include "at93cxx8.h"
#include "at90sxx.h"
#include "e2401.h"
#include "e24xx-1.h"
#include "e24xx-2.h"
#include "e24xx-5.h"
#include "e24xx.h"
#include "e2profil.h"
#include "nvm3060.h"
#include "sde2506.h"
#include "eeptypes.h"
#include "x2444.h"
#include "pic125xx.h"
#include "pic168xx.h"
#include "pic16xx.h"

namespace {

struct DeviceSlot {
    const char* className;
    int busEntry; // entry of the application's bus table
    int family;   // catalogue family served; the first slot also serves every family without a slot
    int sub;      // -1: every sub type of the family; else only this one
    // Family settings a selection applies to the device and its bus (page sizes, polling, modes); the
    // device module supplies it, so the document needs to know no bus class.
    void (*configure)(Device& device, long type, E2Profile& settings) = nullptr;
};

// In construction order. The second X2444 serves only the S2430.
const DeviceSlot kDeviceSlots[] = {
    {"E24xx", 0, 1, -1},    {"mE2401", 0, 19, -1},   {"E24xx1", 0, 17, -1},  {"E24xx2", 0, 2, -1},
    {"E24xx5", 0, 8, -1},   {"At90sxx", 1, 3, -1, ConfigureAt90sxx}, {"At89sxx", 2, 10, -1, ConfigureAt89s},
    {"At93cxx", 3, 4, -1},
    {"At93cxx8", 3, 13, -1}, {"Pic16xx", 6, 5, -1},  {"Pic168xx", 9, 11, -1}, {"Pic125xx", 11, 14, -1},
    {"At250xx", 4, 6, -1},  {"At25xxx", 5, 9, -1},   {"Sde2506", 8, 7, -1},  {"Nvm3060", 10, 12, -1},
    {"At17xxx", 0, 18, -1}, {"X2444", 12, 16, -1},   {"X2444", 13, 16, 1},
};
constexpr int kSlotCount = sizeof kDeviceSlots / sizeof kDeviceSlots[0];

int FindSlot(int pri, int sub)
{
    int any = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        if (kDeviceSlots[i].family != pri)
            continue;
        if (kDeviceSlots[i].sub == sub)
            return i;
        if (kDeviceSlots[i].sub < 0 && any < 0)
            any = i;
    }
    return any < 0 ? 0 : any;
}

// The device classes that exist so far; the other slots stay empty and their operations report -9.
Device* MakeDevice(int slot)
{
    switch (kDeviceSlots[slot].family) {
    case 1: return new E24xx(nullptr, nullptr, 8, 256);
    case 19: return new mE2401(nullptr, nullptr, 128);
    case 17: return new E24xx1();
    case 2: return new E24xx2();
    case 8: return new E24xx5();
    case 18: return new At17xxx();
    case 10: return new At89sxx();
    case 7: return new Sde2506();
    case 12: return new Nvm3060();
    case 4: return new At93cxx();
    case 13: return new At93cxx8();
    case 6: return new At250xx();
    case 9: return new At25xxx();
    case 16: return new X2444();
    case 5: return new Pic16xx();
    case 11: return new Pic168xx();
    case 14: return new Pic125xx();
    case 3: return new At90sxx();
    default: return nullptr;
    }
}

constexpr int kNotSupported = -9;
constexpr int kHighEnduranceMismatch = -21;

} // namespace

void e2AppWinInfo::BuildDevices(BusIO** busTable)
{
    devices.assign(kSlotCount, nullptr);
    for (int i = 0; i < kSlotCount; ++i) {
        Device* d = MakeDevice(i);
        if (!d)
            continue;
        d->SetAWInfo(this);
        if (busTable && busTable[kDeviceSlots[i].busEntry])
            d->SetBus(busTable[kDeviceSlots[i].busEntry]);
        devices[static_cast<size_t>(i)] = d;
        // Both X2444 members follow the word organisation of the bus they are bound to.
        if (kDeviceSlots[i].family == 16)
            d->DefaultBankSize();
    }
}

void e2AppWinInfo::DestroyDevices()
{
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
        delete *it;
    devices.clear();
    device = nullptr;
}

void e2AppWinInfo::SelectDevice(int pri, int sub)
{
    deviceSlot = FindSlot(pri, sub);
    device = devices.empty() ? nullptr : devices[static_cast<size_t>(deviceSlot)];
    // The 16-bit 24xx family makes the whole chip one bank when it probes; a new selection starts afresh.
    if (device && pri == 2)
        device->DefaultBankSize();
    if (device && kDeviceSlots[deviceSlot].configure)
        kDeviceSlots[deviceSlot].configure(*device, BuildE2PType(pri, sub), Settings());
}

int e2AppWinInfo::DeviceBankSize() const
{
    if (device)
        return device->GetBankSize();
    int pri = kDeviceSlots[deviceSlot < 0 ? 0 : deviceSlot].family;
    return GetEEPFamilyBankSize(pri);
}

BusIO* e2AppWinInfo::DeviceBus() const
{
    return device ? device->GetBus() : nullptr;
}

// ---- chip operations: the current device between OpenBus and SleepBus of the application ----

int e2AppWinInfo::OnBus(int openBus, const std::function<int()>& op, const std::function<bool(int)>& keepAwake)
{
    if (!device || !host)
        return kNotSupported;
    // A bus that does not open is the answer: the device is not asked and nothing of the document changes.
    if (openBus) {
        if (int r = host->OpenBus(device->GetBus()))
            return r;
    }
    const int r = op();
    if (!(keepAwake && keepAwake(r)))
        host->SleepBus();
    return r;
}

int e2AppWinInfo::Read(int type, int openBus, int leaveOn)
{
    return OnBus(
        openBus,
        [&] {
            if (Settings().GetClearBufBeforeRead())
                ClearLoadPart(loadType);
            host->CheckEvents();
            int r = device->Read(subType == 0 ? 1 : 0, type);
            if (r > 0) {
                SetFileName(nullptr);
                bufValid = true;
                bufChanged = false;
                bankSize = device->GetBankSize();
            }
            RecalcCRC();
            return r;
        },
        [&](int r) { return r > 0 && leaveOn; });
}

int e2AppWinInfo::Write(int type, int openBus, int leaveOn)
{
    return OnBus(
        openBus,
        [&] {
            host->CheckEvents();
            int r = device->Write(subType == 0 ? 1 : 0, type);
            if (r > 0)
                bankSize = device->GetBankSize();
            return r;
        },
        [&](int r) { return r > 0 && leaveOn; });
}

int e2AppWinInfo::Verify(int type, int openBus, int leaveOn)
{
    return OnBus(openBus, [&] { return device->Verify(type); }, [&](int r) { return r >= 0 && leaveOn; });
}

int e2AppWinInfo::Erase(int type, int openBus, int leaveOn)
{
    return OnBus(openBus, [&] { return device->Erase(1, type); }, [&](int r) { return r >= 0 && leaveOn; });
}

int e2AppWinInfo::Reset()
{
    // Nothing runs between opening and sleeping; the answer is that of putting the bus to sleep.
    return OnBus(1, [&] { return host->SleepBus(); }, [](int) { return true; });
}

int e2AppWinInfo::BankRollOverDetect(int allowWrite)
{
    if (!device || !host)
        return rollOver;
    return OnBus(1, [&] { return rollOver = device->BankRollOverDetect(allowWrite); });
}

bool e2AppWinInfo::LockBitsKnown() const
{
    return lockValid || (device && !device->LockBitsReadable());
}

bool e2AppWinInfo::FuseBitsKnown() const
{
    return fuseValid || (device && !device->FuseBitsReadable());
}

int e2AppWinInfo::SecurityRead(unsigned int& bits)
{
    return OnBus(1, [&] {
        int r = device->SecurityRead(bits);
        RecalcCRC();
        if (r == 0) {
            lockBits = bits;
            lockValid = true;
        }
        return r;
    });
}

int e2AppWinInfo::SecurityWrite(unsigned int bits, bool useStored)
{
    return OnBus(1, [&] { return device->SecurityWrite(useStored ? lockBits : bits); });
}

int e2AppWinInfo::FusesRead(unsigned int& bits)
{
    return OnBus(1, [&] {
        int r = device->FusesRead(bits);
        if (r == 0) {
            fuseBits = bits;
            fuseValid = true;
        }
        return r;
    });
}

int e2AppWinInfo::FusesWrite(unsigned int bits, bool useStored)
{
    return OnBus(1, [&] { return device->FusesWrite(useStored ? fuseBits : bits); });
}

int e2AppWinInfo::HighEnduranceRead(unsigned int& value)
{
    return OnBus(1, [&] {
        int r = device->HighEnduranceRead(value);
        if (r == 0) {
            fuseBits = value;
            fuseValid = true;
        }
        return r;
    });
}

int e2AppWinInfo::HighEnduranceWrite(unsigned int value, bool useStored)
{
    const unsigned int v = useStored ? fuseBits : value;
    if (int r = OnBus(1, [&] { return device->HighEnduranceWrite(v); }))
        return r;
    unsigned int back = 0;
    if (int r = OnBus(1, [&] { return device->HighEnduranceRead(back); }))
        return r;
    return back != v ? kHighEnduranceMismatch : 0;
}

int e2AppWinInfo::ReadOscCalibration(int index)
{
    return OnBus(1, [&] { return device->ReadCalibration(index); });
}
