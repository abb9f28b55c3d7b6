#include "e24xx-5.h"

#include "i2cbus.h"

E24xx5::E24xx5(e2AppWinInfo* doc, BusIO* bus) : E24xx(doc, bus, 128, 256) {
  base_addr = 0x00;
  writepage_size = 32;
}

int E24xx5::Write(int probe, int type) {
  E24xx::Probe(0);
  if (type & 1) {
    // The sequence goes to the last answering address; with none there is no chip to prepare.
    const int last = BankAddress(n_found - 1);
    if (last < 0) return DEVICEMISSING;
    static const unsigned char seq1[2] = {0xFF, 0x02}, seq2[2] = {0xFF, 0x06};
    if (Bus()->StartWrite(last, seq1, 2) != 2) return Bus()->Error();
    if (Bus()->StartWrite(last, seq2, 2) != 2) return Bus()->Error();
    if (Bus()->Write(last, seq1, 2) != 2) return Bus()->Error();
    if (int e = AckPoll(BankAddress(0))) return e;
  }
  return E24xx::Write(probe, 7);
}
