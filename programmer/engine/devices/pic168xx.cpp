/*
 * Identifies the chip by the device ID in its configuration space and leaves the transfers to
 * Pic16xx. Probe either takes size and split from the identified type or checks that type against
 * the document's selection, so a mismatch stops a base class read or write before it begins.
 */
#include "pic168xx.h"

#include "e2awinfo.h"
#include "eeptypes.h"
#include "enginectx.h"
#include "picbus.h"

namespace {
constexpr int kFamily = 11;
constexpr unsigned short kRevisionMask = 0x3FE0;  // the low five bits of the device ID are the revision
constexpr int kUnknownDevice = -24;
constexpr int kWrongDevice = -23;
constexpr long kPic16F84A = 0xB0001;

struct DeviceIdRow {
  unsigned short id;
  long type;
};

// Searched from the top; the zero row ends it.
const DeviceIdRow kDeviceIds[] = {
    {0x0560, 0xB0001},  // PIC16F84A
    {0x0D00, 0xB0002},  // PIC16F870
    {0x0D20, 0xB0003},  // PIC16F871
    {0x08E0, 0xB0004},  // PIC16F872
    {0x0960, 0xB0005},  // PIC16F873
    {0x0920, 0xB0006},  // PIC16F874
    {0x09E0, 0xB0008},  // PIC16F876
    {0x09A0, 0xB0009},  // PIC16F877
    {0x0E40, 0xB000A},  // PIC16F873A
    {0x0E60, 0xB000B},  // PIC16F874A
    {0x0E00, 0xB000C},  // PIC16F876A
    {0x0E20, 0xB000D},  // PIC16F877A
    {0x07A0, 0xB0020},  // PIC16F627
    {0x07C0, 0xB0021},  // PIC16F628
    {0x0000, 0},
};
}  // namespace

Pic168xx::Pic168xx(e2AppWinInfo* doc, BusIO* bus) : Pic16xx(doc, bus) {}
Pic168xx::~Pic168xx() = default;

int Pic168xx::QueryType(long& type) {
  if (!Bus()) return kUnknownDevice;
  // Cleared first so that an ID left from an earlier read cannot match.
  config_word[6] = 0;
  if (Bus()->ReadConfig(config_word) != 0) return kUnknownDevice;
  type = 0;
  // An ID of 0x09A7, for example, is masked to 0x09A0 and finds type 0xB0009.
  const unsigned short id = config_word[6] & kRevisionMask;
  for (const DeviceIdRow* row = kDeviceIds; row->id != 0; ++row)
    if (row->id == id) {
      type = row->type;
      return 0;
    }
  return kUnknownDevice;
}

int Pic168xx::Probe(int adopt) {
  long type = 0;
  if (adopt) {
    if (int r = QueryType(type)) return r;
    SetNoOfBank(GetEEPTypeSize(GetE2PPriType(type), GetE2PSubType(type)));
    SetSplitted(GetEEPTypeSplit(GetE2PPriType(type), GetE2PSubType(type)));
  } else if (GetEngineContext().GetIgnoreFlag()) {
    // The result is ignored on purpose here: an unknown or different chip does not stop the
    // operation.
    QueryType(type);
  } else {
    if (int r = QueryType(type)) return r;
    int sub = awip ? awip->GetEEPSubType() : 0;
    if (sub == 0) {
      const long bySize = GetEEPTypeFromSize(kFamily, GetNoOfBank());
      // With no subtype selected, the size decides; a size without a catalogue type gives -1,
      // which matches no listed chip and ends in kWrongDevice.
      sub = bySize < 0 ? -1 : GetE2PSubType(bySize);
    }
    if (GetE2PSubType(type) != sub) return kWrongDevice;
  }
  return static_cast<int>(GetSize());
}

int Pic168xx::Write(int probe, int type) { return Pic16xx::Write(probe, type); }

int Pic168xx::CodeProtectAdjust(unsigned short& word, int reading) {
  long type = 0;
  // This reads the chip again and overwrites config_word, so a caller must fill that array after
  // this call, not before. If the ID cannot be read, type stays 0 and the plain 14-bit inversion
  // applies.
  QueryType(type);
  if (type == kPic16F84A) return Pic16xx::CodeProtectAdjust(word, reading);
  word = static_cast<unsigned short>(~word & 0x3FFF);
  return 0;
}
