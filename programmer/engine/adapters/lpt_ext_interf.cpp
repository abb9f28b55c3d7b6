#include "lpt_ext_interf.h"

#include "enginectx.h"

LPTInterface LptExtInterface::lpt;
LPTIOInterface LptExtInterface::lptio;

LptExtInterface::~LptExtInterface() {
  // The port objects outlive every adapter; they are closed, not destroyed.
  if (openPort) Close();
}

unsigned char LptExtInterface::Polarity() { return GetEngineContext().GetPolarity(); }

int LptExtInterface::OpenLpt(int port) {
  if (port == openPort && port != 0) return 0;
  // Another port: the open one goes first, so its descriptor and claim are not left behind.
  if (openPort) Close();
  int r = directIO ? lptio.InDataPort(port) : lpt.InDataPort(port);
  if (r < 0) {
    // Forget the failed selection, so that the next Open tries the port again (after the user has
    // loaded the driver or fixed the access rights) instead of failing without a try.
    lptio.ForgetPort();
    lptio.CloseParallel();
    lpt.ForgetPort();
    return E2ERR_OPENFAILED;
  }
  openPort = port;
  ForgetWrites();
  Idle();
  return 0;
}

void LptExtInterface::Close() {
  if (!openPort) return;
  // Both port objects are closed, whichever one was used; each forgets what its data register held.
  lptio.ForgetPort();
  lptio.CloseParallel();
  lpt.Close();
  openPort = 0;
}

void LptExtInterface::DataWrite(int value) {
  const auto v = static_cast<unsigned char>(value);
  if (directIO ? lptio.DataHolds(v) : lpt.DataHolds(v)) return;
  if (directIO) lptio.OutDataPort(v, 0);
  else lpt.OutDataPort(v, 0);
}

void LptExtInterface::DataBits(int clockMask, bool clockSet, int dataMask, bool dataSet) {
  unsigned char v = DataShadow();
  v = static_cast<unsigned char>(clockSet ? (v | clockMask) : (v & ~clockMask));
  v = static_cast<unsigned char>(dataSet ? (v | dataMask) : (v & ~dataMask));
  DataWrite(v);
}
