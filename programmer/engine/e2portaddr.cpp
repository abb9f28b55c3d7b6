/*
 * Fills the caller's arrays with the customary PC I/O base addresses of four serial and three
 * parallel ports.
 */
#include "e2portaddr.h"

#include "enginectx.h"

void GetPortAddresses(int com[4], int lpt[3]) {
  static const int defCom[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static const int defLpt[3] = {0x378, 0x278, 0x3BC};
  for (int i = 0; i < 4; i++) com[i] = defCom[i];
  for (int i = 0; i < 3; i++) lpt[i] = defLpt[i];
}

void StorePortAddresses(const int[4], const int[3]) {}
