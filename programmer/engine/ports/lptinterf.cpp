#include "lptinterf.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/ppdev.h>

#include "bitmask.h"
#include "e2profil.h"
#include "enginectx.h"
#include "businter.h"
#include "portaccess.h"

LPTInterface::~LPTInterface() { Close(); }

// The ppdev device nodes are "/dev/parport0" and up unless the setting "ParportDevName" names another stem.
const char* LPTInterface::DeviceName() {
  E2Profile* s = GetEngineContext().GetProfile();
  const char* name = s ? s->GetParameter("ParportDevName") : nullptr;
  return name ? name : "/dev/parport";
}

void LPTInterface::Select(int port, bool force) {
  if (port < 1 || port > 3 || (port == currentPort && !force)) return;
  currentPort = port;
  dataKnown = false;  // a fresh claim may have restored any value
  hw::Sys& sys = hw::sys();
  if (fd >= 0) {
    sys.ioctl(fd, PPRELEASE, nullptr);
    sys.close(fd);
    fd = -1;
  }
  // A stem too long for the path is refused, never cut: a cut path could name another node.
  char path[1024];
  const int n = snprintf(path, sizeof path, "%s%d", DeviceName(), port - 1);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return;
  // Close-on-exec: programs the user starts from here (CALL, the help browser, printing) must not inherit
  // the claimed port.
  int f = sys.open(path, O_RDWR | O_CLOEXEC, 0);
  if (f < 0) return;
  if (sys.ioctl(f, PPCLAIM, nullptr) != 0) {
    sys.close(f);
    return;
  }
  fd = f;
}

int LPTInterface::InDataPort(int port) {
  Select(port, false);
  if (fd < 0) return E2ERR_NOTINSTALLED;
  unsigned char v = 0;
  if (hw::sys().ioctl(fd, PPRSTATUS, &v) != 0) return E2ERR_ACCESSDENIED;
  return v;
}

int LPTInterface::OutDataPort(int value, int port) {
  Select(port, false);
  if (fd < 0) return E2ERR_NOTINSTALLED;
  dataShadow = static_cast<unsigned char>(value);
  unsigned char v = dataShadow;
  // A write that failed leaves the register unknown, so the next one is tried again.
  dataKnown = hw::sys().ioctl(fd, PPWDATA, &v) == 0;
  return dataKnown ? 0 : E2ERR_ACCESSDENIED;
}

int LPTInterface::OutControlPort(int value, int port) {
  Select(port, false);
  if (fd < 0) return E2ERR_NOTINSTALLED;
  controlShadow = static_cast<unsigned char>(value & 0x0F);
  unsigned char v = controlShadow;
  return hw::sys().ioctl(fd, PPWCONTROL, &v) != 0 ? E2ERR_ACCESSDENIED : 0;
}

int LPTInterface::OutDataMask(int mask, int op) {
  if (fd < 0) return E2ERR_NOTINSTALLED;
  return OutDataPort(ApplyMask(dataShadow, mask, op), 0);
}

int LPTInterface::OutControlMask(int mask, int op) {
  if (fd < 0) return E2ERR_NOTINSTALLED;
  return OutControlPort(ApplyMask(controlShadow, mask, op), 0);
}

void LPTInterface::SetPort(int port) { Select(port, true); }

void LPTInterface::Close() {
  if (fd >= 0) {
    hw::sys().ioctl(fd, PPRELEASE, nullptr);
    hw::sys().close(fd);
    fd = -1;
    currentPort = 0;
  }
  dataKnown = false;
}
