/*
 * Lets an AVR's signature decide whether the chip may be read, erased or written. Apart from
 * Verify, the chip operations go through Probe, which returns the image size when the chip fits
 * the selection, or a code of zero or below that ends them. A program write erases between two
 * probes, then sends program memory, data memory and configuration bits in that order. Memory
 * moves between the document's buffer and the bus through the base class. Configure has to run
 * when a type is selected, before any transfer, so that page size and bus modes fit.
 */
#include "at90sxx.h"

#include <cstdio>
#include <new>
#include <vector>

#include "at90sbus.h"
#include "e2awinfo.h"
#include "e2types.h"
#include "eeptypes.h"
#include "enginectx.h"

char AtmelType[50] = "";
char SigBytes[50] = "";

namespace {

// These codes add to those in device.h. They are negative, so the r <= 0 tests end an operation
// with them, and only kLockedDevice is let through to an erase.
constexpr int kWrongDevice = -23;
constexpr int kUnknownDevice = -24;
constexpr int kLockedDevice = -25;
constexpr int kSplitTooLarge = -1;
constexpr int kAvrFamily = 3;
constexpr int kUnlockWaitMs = 100;  // between the lock and the fuse write of the AT90S2333/4433

// Several signatures may share one type: 92 05 and 92 0A both give 0x30031.
struct SignatureRow {
  int second, third;
  long type;
};

// The second and third signature bytes (the first is the vendor's 0x1E) and the type they stand for,
// searched from the top. Three rows name types without a catalogue row: such chips can never be selected.
const SignatureRow kIdArray[] = {
    {0x90, 0x01, 0x30002},    {0x91, 0x01, 0x30003},    {0x92, 0x01, 0x30004},    {0x93, 0x01, 0x30005},
    {0x96, 0x01, 0x30008},    {0x97, 0x01, 0x30009},    {0x06, 0x01, 0x30008},    {0x01, 0x01, 0x30009},
    {0x91, 0x02, 0x3000A},    {0x91, 0x03, 0x3000B},    {0x92, 0x02, 0x3000E},    {0x93, 0x03, 0x30010},
    {0x91, 0x05, 0x3000C},    {0x92, 0x03, 0x3000D},    {0x93, 0x04, 0x3000F},    {0x93, 0x07, 0x3001A},
    {0x93, 0x06, 0x30015},    {0x93, 0x08, 0x30016},    {0x94, 0x01, 0x30020},    {0x94, 0x02, 0x30021},
    {0x94, 0x03, 0x30022},    {0x94, 0x04, 0x30025},    {0x94, 0x05, 0x30026},    {0x95, 0x01, 0x30023},
    {0x95, 0x02, 0x30024},    {0x97, 0x02, 0x30030},    {0x96, 0x02, 0x3002A},    {0x90, 0x03, 0x30081},
    {0x90, 0x04, 0x30080},    {0x90, 0x05, 0x30012},    {0x90, 0x07, 0x30013},    {0x90, 0x06, 0x30014},
    {0x91, 0x06, 0x30011},    {0x91, 0x09, 0x30083},    {0x91, 0x07, 0x30082},    {0x91, 0x0A, 0x30084},
    {0x91, 0x08, 0x30085},    {0x92, 0x06, 0x30086},    {0x93, 0x0B, 0x30087},    {0x91, 0x0C, 0x30088},
    {0x92, 0x08, 0x30089},    {0x93, 0x0D, 0x3008A},    {0x92, 0x05, 0x30031},    {0x92, 0x0A, 0x30031},
    {0x93, 0x0A, 0x30032},    {0x93, 0x0F, 0x30032},    {0x94, 0x06, 0x30033},    {0x94, 0x0B, 0x30033},
    {0x95, 0x0F, 0x30039},    {0x95, 0x14, 0x30039},    {0x94, 0x0A, 0x30027},    {0x94, 0x0F, 0x30027},
    {0x95, 0x08, 0x30028},    {0x95, 0x15, 0x30028},    {0x95, 0x11, 0x30028},    {0x96, 0x09, 0x30029},
    {0x96, 0x0A, 0x30029},    {0x95, 0x81, 0x30100},    {0x96, 0x81, 0x30101},    {0x97, 0x81, 0x30102},
    {0x96, 0x08, 0x30034},    {0x97, 0x03, 0x30035},    {0x97, 0x04, 0x30036},    {0x98, 0x01, 0x30037},
    {0x98, 0x02, 0x30038},
};

}  // namespace

At90sxx::At90sxx(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {}

// Null when there is no bus or one of another kind. Probe turns that into NOTSUPPORTED, so code
// after a positive probe can use busio without its own test.
At90sBus* At90sxx::Bus() const { return dynamic_cast<At90sBus*>(busio); }

long At90sxx::SelectedType() const { return awip ? awip->GetEEPType() : 0; }

// Needs a bus, which Probe has checked by then. Both texts are emptied first, or a message could
// show the previous chip. As an example, 1E 93 07 passes the first-byte test, matches its row and
// gives 0x3001A.
int At90sxx::QueryType(long& type) {
  AtmelType[0] = '\0';
  SigBytes[0] = '\0';
  type = 0;
  const int s0 = busio->ReadDeviceCode(0);
  const int s1 = busio->ReadDeviceCode(1);
  const int s2 = busio->ReadDeviceCode(2);
  if (s0 == 0) return (s1 == 1 && s2 == 2) ? kLockedDevice : kUnknownDevice;
  if (s0 != 0x1E) return kUnknownDevice;
  for (const SignatureRow& row : kIdArray) {
    if (row.second != s1 || row.third != s2) continue;
    type = row.type;
    // A type without a name still counts as recognised; only the text stays empty.
    if (const char* name = GetEEPTypeString(type))
      std::snprintf(AtmelType, sizeof AtmelType, ". Detected device is: %s", name);
    return 0;
  }
  std::snprintf(SigBytes, sizeof SigBytes, ". Signature: %02X %02X %02X", s0, s1, s2);
  return kUnknownDevice;
}

int At90sxx::Probe(int) {
  At90sBus* bus = Bus();
  if (!bus || !awip) return NOTSUPPORTED;
  // A chip that never echoed the programming enable is absent or not listening; nothing read from it
  // means anything, with or without the type check.
  if (!bus->ProgrammingEnabled()) return DEVICEMISSING;
  // With the ignore flag set no signature is read, so a locked or different chip passes as the
  // selected one.
  if (!GetEngineContext().GetIgnoreFlag()) {
    long type = 0;
    if (int r = QueryType(type)) return r;
    int selected = awip->GetEEPSubType();
    // Without a selected subtype the size stands in for it. Banks are one byte here, so the bank
    // count is the size in bytes.
    if (selected == 0) selected = GetE2PSubType(GetEEPTypeFromSize(kAvrFamily, GetNoOfBank()));
    if (GetE2PSubType(type) != selected) return kWrongDevice;
  }
  return static_cast<int>(GetSize());
}

// On success the result is that of the last memory part moved, or the size from Probe when only
// configuration bits were asked for.
int At90sxx::Read(int probe, int type) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r <= 0) return r;
  if (GetSplitted() > GetSize()) return kSplitTooLarge;
  if (type & PROG_TYPE) {
    r = ReadProg();
    if (r <= 0) return r;
  }
  // A split equal to the size leaves no data memory. ReadData would then return 0 and make a good
  // program read look like a failure.
  if (GetSplitted() < GetSize() && (type & DATA_TYPE)) {
    r = ReadData();
    if (r <= 0) return r;
  }
  if (type & CONFIG_TYPE) {
    const long t = SelectedType();
    awip->SetFuseBits(static_cast<unsigned>(busio->ReadFuseBits(t)));
    awip->SetLockBits(static_cast<unsigned>(busio->ReadLockBits(t)));
  }
  return r;
}

int At90sxx::Write(int probe, int type) {
  const int p = probe || GetNoOfBank() == 0;
  // Only the selected chip, or a locked one (which nothing but an erase opens), is ever wiped.
  int r = Probe(p);
  if (r > 0 && GetSplitted() > GetSize()) return kSplitTooLarge;  // before anything is erased
  if ((type & PROG_TYPE) && (r > 0 || r == kLockedDevice)) {
    busio->Erase(0);
    // The second probe is the first real type check for a chip that was locked, since its
    // signature was hidden until the erase.
    r = Probe(p);
  }
  if (r <= 0) return r;
  // Repeated for the chip that was locked: its first probe was negative, so the earlier split test
  // did not apply to it.
  if (GetSplitted() > GetSize()) return kSplitTooLarge;
  if (type & PROG_TYPE) {
    r = WriteProg();
    if (r <= 0) return r;
  }
  if ((type & DATA_TYPE) && GetSplitted() < GetSize()) {
    r = WriteData();
    if (r <= 0) return r;
  }
  // Configuration comes after the memories, because lock bits can bar further programming.
  if (type & CONFIG_TYPE) {
    const long t = SelectedType();
    // Fuse bits that were never read or loaded are not the chip's: writing them (0 where nothing is
    // known) could select a clock source the board does not have.
    const bool fuses = awip->IsFuseValid();
    // These two types take the lock bits first and need the pause before the fuses; for the others
    // the lock bits come last.
    if (t == 0x3000D || t == 0x3000C) {
      busio->WriteLockBits(awip->GetLockBits(), t);
      busio->WaitMsec(kUnlockWaitMs);
      if (fuses) busio->WriteFuseBits(awip->GetFuseBits(), t);
    } else {
      if (fuses) busio->WriteFuseBits(awip->GetFuseBits(), t);
      busio->WriteLockBits(awip->GetLockBits(), t);
    }
  }
  return r;
}

// Returns 1 when the parts asked for match, 0 when they differ, and a negative code when no
// comparison could start. The chip is not probed.
int At90sxx::Verify(int type) {
  const long size = GetSize();
  if (size == 0) return BADPARAM;
  if (GetSplitted() > size) return kSplitTooLarge;
  if (!busio || !awip) return NOTSUPPORTED;
  std::vector<unsigned char> scratch;
  try {
    // Room for the whole image, because VerifyData places its bytes at the split and not at the
    // start.
    scratch.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  int differ = 0;
  if (type & PROG_TYPE) differ |= VerifyProg(scratch.data());
  if (type & DATA_TYPE) differ |= VerifyData(scratch.data());
  if (type & CONFIG_TYPE) {
    const long t = SelectedType();
    if (static_cast<unsigned>(busio->ReadFuseBits(t)) != awip->GetFuseBits() ||
        static_cast<unsigned>(busio->ReadLockBits(t)) != awip->GetLockBits())
      differ = 1;
  }
  return differ ? 0 : 1;
}

// A chip erase cannot be limited to one memory, so a request that does not name both is refused. A
// locked chip is accepted, and the probe afterwards tells whether it now answers as the selected
// type.
int At90sxx::Erase(int probe, int type) {
  if ((type & (PROG_TYPE | DATA_TYPE)) != (PROG_TYPE | DATA_TYPE)) return NOTSUPPORTED;
  int r = Probe(probe);
  if (r > 0 || r == kLockedDevice) {
    busio->Erase(0);
    r = Probe(probe);
  }
  return r;
}

// Success is 0 here, not a size, and `bits` changes only after a positive probe.
int At90sxx::SecurityRead(unsigned int& bits) {
  int r = Probe(0);
  if (r <= 0) return r;
  bits = static_cast<unsigned>(busio->ReadLockBits(SelectedType()));
  return 0;
}

// Success is whatever the bus returns for the write, unlike the 0 of SecurityRead.
int At90sxx::SecurityWrite(unsigned int bits) {
  int r = Probe(0);
  if (r <= 0) return r;
  return busio->WriteLockBits(bits, SelectedType());
}

int At90sxx::FusesRead(unsigned int& bits) {
  int r = Probe(0);
  if (r <= 0) return r;
  bits = static_cast<unsigned>(busio->ReadFuseBits(SelectedType()));
  return 0;
}

int At90sxx::FusesWrite(unsigned int bits) {
  int r = Probe(0);
  if (r <= 0) return r;
  return busio->WriteFuseBits(bits, SelectedType());
}

void At90sxx::Configure(long type) {
  const int pri = GetE2PPriType(type), sub = GetE2PSubType(type);
  // The page size belongs to the device and is set even when no AVR bus is attached.
  SetProgPageSize(GetEEPTypeWPageSize(pri, sub), false);
  At90sBus* bus = Bus();
  if (!bus) return;
  bus->SetAt1200Mode(type == 0x30002);                            // "AT90S1200"
  bus->SetFlashPagePolling(type != 0x30008 && type != 0x30009);  // "ATmega603", "ATmega103" cannot be polled
  // A 16-bit word address reaches 65536 words, or 0x20000 bytes. A split of exactly that size
  // still fits; 0x40000 needs the extended form.
  bus->SetExtendedAddressing(GetEEPTypeSplit(pri, sub) > 0x20000);
}

// A device of another class is left as it is.
void ConfigureAt90sxx(Device& device, long type, E2Profile&) {
  if (auto* avr = dynamic_cast<At90sxx*>(&device)) avr->Configure(type);
}
