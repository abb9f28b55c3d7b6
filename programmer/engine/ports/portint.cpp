/*
 * Finds a port's base address, obtains permission for its eight registers and moves bytes through
 * the hw::portio back end. OpenSerial and OpenParallel look up the base, have OpenPort grant the
 * range, then set writePort and readPort, the registers used when a call names no offset inside
 * the range. An object holds one range at a time, so opening another port gives up the previous
 * one.
 */
#include "portint.h"

#include "bitmask.h"
#include "businter.h"
#include "e2portaddr.h"
#include "portaccess.h"

PortInterface::PortInterface() {
  for (auto& p : serialPorts) p = {0, 8};
  for (auto& p : parallelPorts) p = {0, 8};
}

PortInterface::~PortInterface() { ClosePort(); }

// The limit applies to the end of the range: 0x3F8 with 8 registers reaches exactly 0x400 and
// passes, while 0x3F9 is refused.
int PortInterface::IOperm(int first, int count, int on) {
  // Port addresses above 0x3FF cannot be granted through ioperm; the sum is taken wide, as an address
  // from the settings may be anything.
  if (first < 0 || count < 0 || static_cast<long long>(first) + count > 0x400) return -1;
  return hw::portio().ioperm(first, count, on);
}

int PortInterface::OpenPort(const base_len* range) {
  if (!range || range->base <= 0xFF || range->len <= 0) return E2ERR_OPENFAILED;
  // The old range goes first, so reopening the same or an overlapping range leaves it granted.
  ClosePort();
  if (IOperm(range->base, range->len, 1) != 0) return E2ERR_ACCESSDENIED;
  // Recorded only after the grant, because Granted() judges by these fields. Base 0x378 with
  // length 8 gives rangeLast 0x37F.
  rangeFirst = range->base;
  rangeLength = range->len;
  rangeLast = range->base + range->len - 1;
  return 0;
}

void PortInterface::ClosePort() {
  if (Granted()) IOperm(rangeFirst, rangeLength, 0);
  rangeFirst = rangeLast = rangeLength = 0;
}

namespace {

// An I/O port address has 16 bits; anything else in the settings names no port.
int PortOrAbsent(int address) { return address >= 0 && address <= 0xFFFF ? address : 0; }

}  // namespace

void PortInterface::DetectPorts() {
  int com[4], lpt[3];
  GetPortAddresses(com, lpt);
  for (int& a : com) a = PortOrAbsent(a);
  for (int& a : lpt) a = PortOrAbsent(a);
  for (int i = 0; i < 4; i++) serialPorts[i].base = com[i];
  // Three addresses fill four slots, so parallelPorts[3] keeps base 0 and OpenParallel(4) fails.
  for (int i = 0; i < 3; i++) parallelPorts[i].base = lpt[i];
  StorePortAddresses(com, lpt);
}

int PortInterface::GetSerBasePort(int port) {
  if (port < 1 || port > 4) return 0;
  // Base 0 means not yet looked up or absent, so an absent port consults the settings again on
  // each call.
  if (serialPorts[port - 1].base == 0) DetectPorts();
  return serialPorts[port - 1].base;
}

int PortInterface::GetParBasePort(int port) {
  if (port < 1 || port > 4) return 0;
  if (parallelPorts[port - 1].base == 0) DetectPorts();
  return parallelPorts[port - 1].base;
}

int PortInterface::OpenSerial(int port) {
  if (port < 1 || port > 4) return E2ERR_OPENFAILED;
  if (GetSerBasePort(port) <= 0) return E2ERR_OPENFAILED;
  int r = OpenPort(&serialPorts[port - 1]);
  if (r != 0) return r;
  const int b = serialPorts[port - 1].base;
  hw::PortIo& io = hw::portio();
  savedLCR = io.inb(b + 3);
  // The line control register is cleared before b + 1 is touched: with its top bit set, that
  // address would reach the baud divisor instead of the interrupt enable register.
  io.outb(0, b + 3);
  savedIER = io.inb(b + 1);
  io.outb(0, b + 1);
  writePort = b + 4;  // modem control
  readPort = b + 6;   // modem status
  shadow = 0;
  return 0;
}

int PortInterface::OpenParallel(int port) {
  if (port < 1 || port > 4) return E2ERR_OPENFAILED;
  if (GetParBasePort(port) == 0) return E2ERR_OPENFAILED;
  int r = OpenPort(&parallelPorts[port - 1]);
  if (r != 0) return r;
  shadow = 0;
  writePort = parallelPorts[port - 1].base;
  readPort = writePort + 1;
  return 0;
}

void PortInterface::CloseSerial() {
  // inb cannot yield -1, so -1 marks that nothing was saved. The restore must precede ClosePort,
  // which withdraws the permission these writes need.
  if (savedLCR != -1 && savedIER != -1 && Granted()) {
    // The break bit stays off: the port must not be left holding its line in break.
    hw::portio().outb(static_cast<unsigned char>(savedLCR & ~0x40), rangeFirst + 3);
    hw::portio().outb(static_cast<unsigned char>(savedIER), rangeFirst + 1);
  }
  savedLCR = savedIER = -1;
  writePort = readPort = 0;
  ClosePort();
}

void PortInterface::CloseParallel() {
  writePort = readPort = 0;
  ClosePort();
}

int PortInterface::InPort(int offset) const {
  if (!Granted()) return E2ERR_NOTINSTALLED;
  int addr = (offset >= 0 && offset < rangeLength) ? rangeFirst + offset : readPort;
  return hw::portio().inb(static_cast<unsigned short>(addr));
}

int PortInterface::OutPort(int value, int offset) {
  if (!Granted()) return E2ERR_NOTINSTALLED;
  int addr = (offset >= 0 && offset < rangeLength) ? rangeFirst + offset : writePort;
  // Only writes to writePort update the shadow, since OutPortMask builds its next byte from it.
  if (addr == writePort) shadow = static_cast<unsigned char>(value);
  hw::portio().outb(static_cast<unsigned char>(value), static_cast<unsigned short>(addr));
  return 0;
}

int PortInterface::OutPortMask(int mask, int op) {
  if (writePort == 0) return E2ERR_NOTINSTALLED;
  shadow = ApplyMask(shadow, mask, op);
  hw::portio().outb(shadow, static_cast<unsigned short>(writePort));
  return 0;
}
