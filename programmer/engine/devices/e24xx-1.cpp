/*
 * Probes through E24xx and counts any find as one bank.
 */
#include "e24xx-1.h"

E24xx1::E24xx1(e2AppWinInfo* doc, BusIO* bus) : E24xx(doc, bus, 8, 128) {}

int E24xx1::Probe(int) {
  int r = E24xx::Probe(0);
  if (r > 0) n_found = 1;
  return r;
}
