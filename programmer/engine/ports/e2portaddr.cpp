/*
 * Moves the port base addresses between the caller's arrays and the profile held by the engine
 * context, with index 0 standing for port 1. With no profile, reading falls back to fixed tables
 * and storing does nothing.
 */
#include "e2portaddr.h"

#include "e2profil.h"
#include "enginectx.h"

void GetPortAddresses(int com[4], int lpt[3]) {
  E2Profile* s = GetEngineContext().GetProfile();
  if (s) {
    s->GetCOMAddress(com[0], com[1], com[2], com[3]);
    s->GetLPTAddress(lpt[0], lpt[1], lpt[2]);
    return;
  }
  static const int defCom[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static const int defLpt[3] = {0x378, 0x278, 0x3BC};
  for (int i = 0; i < 4; i++) com[i] = defCom[i];
  for (int i = 0; i < 3; i++) lpt[i] = defLpt[i];
}

// Written back so that the settings file shows the addresses in use.
void StorePortAddresses(const int com[4], const int lpt[3]) {
  E2Profile* s = GetEngineContext().GetProfile();
  if (!s) return;
  s->SetCOMAddress(com[0], com[1], com[2], com[3]);
  s->SetLPTAddress(lpt[0], lpt[1], lpt[2]);
}
