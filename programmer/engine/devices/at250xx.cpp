/*
 * Passes reading, writing and verifying to the whole-image helpers, starting at address 0; Probe
 * touches no hardware and returns 0, so it cannot supply a missing size.
 */
#include "at250xx.h"

#include "wholeimage.h"

At250xx::At250xx(e2AppWinInfo* doc, BusIO* bus, int bank_size) : Device(doc, bus, bank_size) {}

int At250xx::Probe(int) { return 0; }

int At250xx::Read(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, false, type, 0);
}

int At250xx::Write(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, true, type, 0);
}

int At250xx::Verify(int type) { return wholeimage::Verify(*this, type, 0); }
