// The document's device side. Device objects join through the device table below: one row per device
// member, with the family it serves and the entry of the application's bus table it is bound to.
#include "e2awinfo.h"

#include "eeptypes.h"

namespace {

struct DeviceSlot {
    const char* className;
    int busEntry; // entry of the application's bus table
    int family;   // catalogue family served; the first slot also serves every family without a slot
    int sub;      // -1: every sub type of the family; else only this one
};

// In construction order. The second X2444 serves only the S2430.
const DeviceSlot kDeviceSlots[] = {
    {"E24xx", 0, 1, -1},    {"mE2401", 0, 19, -1},   {"E24xx1", 0, 17, -1},  {"E24xx2", 0, 2, -1},
    {"E24xx5", 0, 8, -1},   {"At90sxx", 1, 3, -1},   {"At89sxx", 2, 10, -1}, {"At93cxx", 3, 4, -1},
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

} // namespace

void e2AppWinInfo::BuildDevices(BusIO** /*busTable*/)
{
    devices.assign(kSlotCount, nullptr);
}

void e2AppWinInfo::DestroyDevices()
{
    devices.clear();
    device = nullptr;
}

void e2AppWinInfo::SelectDevice(int pri, int sub)
{
    deviceSlot = FindSlot(pri, sub);
    device = devices.empty() ? nullptr : devices[static_cast<size_t>(deviceSlot)];
}

int e2AppWinInfo::DeviceBankSize() const
{
    int pri = kDeviceSlots[deviceSlot < 0 ? 0 : deviceSlot].family;
    return GetEEPFamilyBankSize(pri);
}

BusIO* e2AppWinInfo::DeviceBus() const
{
    return nullptr;
}

// Chip operations need the device classes; until they join, every operation reports "not supported".
namespace {
constexpr int kNotSupported = -9;
}

int e2AppWinInfo::Read(int, int, int) { return kNotSupported; }
int e2AppWinInfo::Write(int, int, int) { return kNotSupported; }
int e2AppWinInfo::Verify(int, int, int) { return kNotSupported; }
int e2AppWinInfo::Erase(int, int, int) { return kNotSupported; }
int e2AppWinInfo::Reset() { return kNotSupported; }
int e2AppWinInfo::BankRollOverDetect(int) { return rollOver; }
int e2AppWinInfo::SecurityRead(unsigned int&) { return kNotSupported; }
int e2AppWinInfo::SecurityWrite(unsigned int, bool) { return kNotSupported; }
int e2AppWinInfo::FusesRead(unsigned int&) { return kNotSupported; }
int e2AppWinInfo::FusesWrite(unsigned int, bool) { return kNotSupported; }
int e2AppWinInfo::HighEnduranceRead(unsigned int&) { return kNotSupported; }
int e2AppWinInfo::HighEnduranceWrite(unsigned int, bool) { return kNotSupported; }
int e2AppWinInfo::ReadOscCalibration(int) { return kNotSupported; }
