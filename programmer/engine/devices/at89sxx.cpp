#include "at89sxx.h"

#include <cstdio>
#include <vector>

#include "at89sbus.h"
#include "atmelsig.h"
#include "e2awinfo.h"
#include "e2profil.h"
#include "eeptypes.h"
#include "enginectx.h"

namespace {

constexpr int kFamily = 10;
constexpr long kAt89S8252 = 0xA0002;
constexpr long kAt89S8253 = 0xA0003;
constexpr long kAt89S53 = 0xA0004;
constexpr long kAt89S52 = 0xA0005;
constexpr long kAt89S51 = 0xA0006;

constexpr int kSplitTooLarge = -1;
constexpr int kWriteError = -21;
constexpr int kWrongType = -23;
constexpr int kUnknownType = -24;

// Signatures the chips carry: the AT89S8252/S8253 at 30h/31h, the AT89S51/S52 at 000h/100h/200h.
struct Signature {
  int vendor, part, extra;
  long type;
};
constexpr Signature kSig30[] = {{0x1E, 0x72, -1, kAt89S8252}, {0x1E, 0x73, -1, kAt89S8253}};
constexpr Signature kSig000[] = {{0x1E, 0x51, 0x06, kAt89S51}, {0x1E, 0x52, 0x06, kAt89S52}};

bool ChecksSignature(long type) { return type == kAt89S8253 || type == kAt89S51 || type == kAt89S52; }

}  // namespace

At89sxx::At89sxx(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {}

At89sBus* At89sxx::Bus() const { return dynamic_cast<At89sBus*>(busio); }

long At89sxx::SelectedType() const { return awip ? awip->GetEEPType() : 0; }

// Both texts are emptied first, so a later message never names a chip found by an earlier query.
int At89sxx::QueryType(long& type) {
  type = 0;
  AtmelType[0] = SigBytes[0] = '\0';
  if (!busio) return kUnknownType;
  const int a = busio->ReadDeviceCode(0x30), b = busio->ReadDeviceCode(0x31);
  for (const Signature& s : kSig30)
    if (a == s.vendor && b == s.part) {
      type = s.type;
      SetDetectedType(type);
      return 0;
    }
  const int c = busio->ReadDeviceCode(0x000), d = busio->ReadDeviceCode(0x100), e = busio->ReadDeviceCode(0x200);
  for (const Signature& s : kSig000)
    if (c == s.vendor && d == s.part && e == s.extra) {
      type = s.type;
      SetDetectedType(type);
      return 0;
    }
  std::snprintf(SigBytes, sizeof SigBytes, ". Signature: %02X %02X, %02X %02X %02X", a & 0xFF, b & 0xFF, c & 0xFF,
                d & 0xFF, e & 0xFF);
  return kUnknownType;
}

int At89sxx::Probe(int) {
  const long selected = SelectedType();
  if (!GetEngineContext().GetIgnoreFlag() && ChecksSignature(selected)) {
    long found = 0;
    if (int r = QueryType(found)) return r;
    int sub = GetE2PSubType(selected);
    if (sub == 0 && awip) {
      const long bySize = GetEEPTypeFromSize(kFamily, awip->GetNoOfBank());
      if (bySize > 0) sub = GetE2PSubType(bySize);
    }
    if (GetE2PSubType(found) != sub) return kWrongType;
  }
  return static_cast<int>(GetSize());
}

int At89sxx::Read(int, int type) {
  int r = Probe(0);
  if (r <= 0) return r;
  // No usable program/data division: nothing is read, and that is no success.
  if (GetSplitted() > GetSize()) return kSplitTooLarge;
  r = ReadProgAndData(type, r);
  if (r <= 0) return r;
  if ((type & CONFIG_TYPE) && Bus()) {
    const long t = SelectedType();
    unsigned fuses = 0, locks = 0;
    if (Bus()->ReadFuseBits(fuses, t) == 0) awip->SetFuseBits(fuses);
    if (Bus()->ReadLockBits(locks, t) == 0) awip->SetLockBits(locks);
  }
  return r;
}

int At89sxx::Write(int, int type) {
  int r = Probe(0);
  if (r <= 0) return r;
  if (GetSplitted() > GetSize()) return kSplitTooLarge;
  r = WriteProgAndData(type, r);
  if (r <= 0) return r;
  if (type & CONFIG_TYPE) {
    // Fuse bits that were never read or loaded are no value to write: 0 would leave the AT89S8253's
    // serial programming disabled.
    if (awip->IsFuseValid()) {
      const unsigned fuses = awip->GetFuseBits();
      if (int f = busio->WriteFuseBits(fuses, SelectedType()); Refused(f, fuses)) return f;
    }
    const unsigned locks = awip->GetLockBits();
    if (int l = WriteLocks(locks); Refused(l, locks)) return l;
  }
  return r;
}

// Bits that were asked for and that the part does not offer are a failure too; with nothing asked there
// is nothing missing.
bool At89sxx::Refused(int result, unsigned asked) { return result < 0 && (result != NOTSUPPORTED || asked != 0); }

// A lock write is only done when the part shows the bits afterwards: a chip that did not take them would
// otherwise leave its firmware readable with nobody told. Types without a lock read are taken on trust.
int At89sxx::WriteLocks(unsigned bits) {
  const long t = SelectedType();
  const int r = busio->WriteLockBits(bits, t);
  if (r != 0 || !Bus()) return r;
  unsigned back = 0;
  if (Bus()->ReadLockBits(back, t) != 0) return 0;
  return back == (bits & At89sBus::LockBitsMask(t)) ? 0 : kWriteError;
}

int At89sxx::Verify(int type) {
  const long size = GetSize();
  if (size <= 0) return BADPARAM;
  if (GetSplitted() > size) return kSplitTooLarge;
  std::vector<unsigned char> scratch;
  if (int r = NewScratch(scratch, size, 0xFF)) return r;
  bool differs = false;
  if ((type & PROG_TYPE) && VerifyProg(scratch.data())) differs = true;
  if ((type & DATA_TYPE) && VerifyData(scratch.data())) differs = true;
  if ((type & CONFIG_TYPE) && Bus()) {
    const long t = SelectedType();
    unsigned locks = 0, fuses = 0;
    if (Bus()->ReadLockBits(locks, t) != NOTSUPPORTED && locks != awip->GetLockBits())
      differs = true;
    else if (Bus()->ReadFuseBits(fuses, t) != NOTSUPPORTED && fuses != awip->GetFuseBits())
      differs = true;
  }
  return differs ? 0 : 1;
}

int At89sxx::SecurityRead(unsigned int& bits) {
  const int r = Probe(0);
  if (r <= 0) return r;
  return Bus() ? Bus()->ReadLockBits(bits, SelectedType()) : NOTSUPPORTED;
}

int At89sxx::SecurityWrite(unsigned int bits) {
  const int r = Probe(0);
  if (r <= 0) return r;
  return WriteLocks(bits);
}

int At89sxx::FusesRead(unsigned int& bits) {
  const int r = Probe(0);
  if (r <= 0) return r;
  return Bus() ? Bus()->ReadFuseBits(bits, SelectedType()) : NOTSUPPORTED;
}

int At89sxx::FusesWrite(unsigned int bits) {
  const int r = Probe(0);
  if (r <= 0) return r;
  return busio->WriteFuseBits(bits, SelectedType());
}

// Only the AT89S8253, S51 and S52 read their lock bits back, and only the AT89S8253 has fuses.
bool At89sxx::LockBitsReadable() const { return At89sBus::LockBitsMask(SelectedType()) != 0; }

bool At89sxx::FuseBitsReadable() const { return SelectedType() == kAt89S8253; }

void ConfigureAt89s(Device& device, long type, E2Profile& settings) {
  if (settings.GetAt89PageOp()) {
    const int page = GetEEPTypeWPageSize(GetE2PPriType(type), GetE2PSubType(type));
    device.SetProgPageSize(page, false);
    device.SetProgPageSize(page, true);
    device.SetDataPageSize(page / 2, false);
    device.SetDataPageSize(page / 2, true);
  }
  At89sBus* bus = dynamic_cast<At89sBus*>(device.GetBus());
  if (!bus) return;
  bus->oldMode = type == kAt89S8252 || type == kAt89S53;
  bus->fallingEdgeSampling = type == kAt89S8253 && settings.Get8253FallEdge();
  bus->progPagePolling = type == kAt89S8253 || type == kAt89S51 || type == kAt89S52;
  bus->dataPagePolling = type == kAt89S8253;
  // The AT89S51/S52 erase in serial mode takes up to 500 ms (their datasheets' tERASE); an instruction sent
  // before it ends is lost, so a write chained right after the erase would miss its first pages.
  bus->SetEraseDelay(type == kAt89S51 || type == kAt89S52 ? 500 : 50);
}
