/*
 * Adds port selection and register shadows to PortInterface. The read and write calls first pass
 * through Reopen, which moves the granted range only when a different port is named, then reach a
 * register by its offset. The mask calls alter a shadow and send the whole byte to the port
 * already selected.
 */
#include "lpt_io_interf.h"

#include "bitmask.h"

LPTIOInterface::~LPTIOInterface() { CloseParallel(); }

int LPTIOInterface::Reopen(int port) {
  // Port 0, the default argument, fails this test and so keeps the current selection.
  if (port >= 1 && port <= 4 && port != currentPort) {
    currentPort = port;
    dataKnown = false;
    CloseParallel();
    int r = OpenParallel(port);
    if (r != 0) return r;
  }
  return 0;
}

void LPTIOInterface::SetPort(int port) {
  if (port >= 1 && port <= 4) {
    currentPort = port;
    dataKnown = false;
    CloseParallel();
    OpenParallel(port);
  }
}

int LPTIOInterface::InDataPort(int port) {
  int r = Reopen(port);
  if (r != 0) return r;
  return InPort(1);
}

int LPTIOInterface::OutDataPort(int value, int port) {
  int r = Reopen(port);
  if (r != 0) return r;
  dataShadow = static_cast<unsigned char>(value);
  // A write that failed leaves the register unknown, so the next one is tried again.
  r = OutPort(value, 0);
  dataKnown = r == 0;
  return r;
}

int LPTIOInterface::OutControlPort(int value, int port) {
  int r = Reopen(port);
  if (r != 0) return r;
  controlShadow = static_cast<unsigned char>(value);
  return OutPort(value, 2);
}

int LPTIOInterface::OutDataMask(int mask, int op) {
  // A shadow of 0x0F with mask 0x03 and op 0 sends 0x0C.
  dataShadow = ApplyMask(dataShadow, mask, op);
  return OutDataPort(dataShadow, 0);
}

int LPTIOInterface::OutControlMask(int mask, int op) {
  controlShadow = ApplyMask(controlShadow, mask, op);
  return OutControlPort(controlShadow, 0);
}
