#include "at93cxx.h"

#include "at93cbus.h"
#include "wholeimage.h"

At93cxx::At93cxx(e2AppWinInfo* doc, BusIO* bus, int bank_size) : Device(doc, bus, bank_size) {}

At93cBus* At93cxx::Bus() const { return dynamic_cast<At93cBus*>(busio); }

int At93cxx::Prepare() {
  At93cBus* b = Bus();
  if (!b) return BADPARAM;
  b->SetOrganization(Organization());
  const int bits = b->CalcAddressSize(GetAddrSize(), Organization());
  b->SetAddressBits(bits);
  return bits;
}

int At93cxx::Read(int probe, int type) {
  const int bits = Prepare();
  if (bits < 0) return BADPARAM;
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, false, type, bits);
}

int At93cxx::Write(int probe, int type) {
  const int bits = Prepare();
  if (bits < 0) return BADPARAM;
  if (probe || GetNoOfBank() == 0) Probe(0);
  return wholeimage::Transfer(*this, true, type, bits);
}

int At93cxx::Verify(int type) {
  const int bits = Prepare();
  if (bits < 0) return BADPARAM;
  return wholeimage::Verify(*this, type, bits);
}

// After start-up the bus still has the width of 64 words: an erase-all in that form is malformed for the
// larger parts, which ignore it.
int At93cxx::Erase(int, int) {
  if (Prepare() < 0) return BADPARAM;
  return busio->Erase(0);
}
