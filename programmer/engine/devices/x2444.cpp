/*
 * Reads and writes probe when asked or when no banks are known, then hand the whole transfer to
 * wholeimage.
 */
#include "x2444.h"

#include "e2types.h"
#include "wholeimage.h"
#include "x2444bus.h"

X2444::X2444(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 2) {}

void X2444::DefaultBankSize() {
  auto* b = dynamic_cast<X2444Bus*>(busio);
  if (!b)
    Device::DefaultBankSize();
  else
    bank_size = b->GetOrganization() == 16 ? 2 : 1;
}

int X2444::Read(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, false, type, 0);
}

int X2444::Write(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, true, type, 0);
}

int X2444::Verify(int type) {
  // Answers 1 even with no banks, a case wholeimage::Verify would refuse with BADPARAM.
  if (!(type & PROG_TYPE)) return 1;
  return wholeimage::Verify(*this, type, 0);
}
