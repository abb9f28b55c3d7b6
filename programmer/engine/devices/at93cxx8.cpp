#include "at93cxx8.h"

At93cxx8::At93cxx8(e2AppWinInfo* doc, BusIO* bus) : At93cxx(doc, bus, 1) {}

// Nothing on the chip tells its size.
int At93cxx8::Probe(int) { return 0; }
