/*
 * Port tests and fallback line operations for adapters that do not override them; a test runs
 * between TestSave and TestRestore, which share savedPort.
 */
#include "businter.h"

int BusInterface::TestOpen(int port) {
  int r = TestSave(port);
  TestRestore();
  return r;
}

int BusInterface::TestPort(int port) { return TestOpen(port); }

int BusInterface::TestSave(int port) {
  savedPort = openPort;
  Close();
  return Open(port);
}

int BusInterface::TestRestore() {
  int r = 0;
  if (openPort != 0) Close();
  // 0 means no port was open before the test, so nothing is reopened.
  if (savedPort != 0) r = Open(savedPort);
  savedPort = 0;
  return r;
}

int BusInterface::SetPower(int) { return 0; }
void BusInterface::SetControlLine(int) {}
void BusInterface::SetInvDataOut(int level) { SetDataOut(level == 0); }
void BusInterface::ClearClockData() {}
