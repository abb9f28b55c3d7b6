/*
 * Reads and programs small SPI EEPROMs one byte at a time, each instruction being closed by
 * EndCycle. Write first clears the status register, then for each byte sends a write enable and
 * the byte, and polls until the busy bit drops. Both transfers return a byte count and stop early
 * when CheckAbort asks for it.
 */
#include "at250bus.h"

At250Bus::At250Bus(BusInterface* busI) : SPIBus(busI, false) {}

At250Bus::~At250Bus() = default;

int At250Bus::Reset() {
  SPIBus::Reset();
  WaitUsec(bitDelay);
  return 0;
}

void At250Bus::EndCycle() {
  busI->SetControlLine(0);
  WaitUsec(2 * bitDelay);
  busI->SetControlLine(1);
  WaitUsec(bitDelay);
}

// Address bit 8 lands in bit 3 of the instruction: 0x1A5 sends 0x0B, then 0xA5.
int At250Bus::ReadEEPByte(int a) {
  SendDataByte(kRead | ((a >> 5) & 0x08));
  SendDataByte(a & 0xFF);
  WaitUsec(bitDelay);
  const int v = RecDataByte();
  EndCycle();
  return v;
}

void At250Bus::WriteEEPByte(int a, int value) {
  SendDataByte(kWrite | ((a >> 5) & 0x08));
  SendDataByte(a & 0xFF);
  SendDataByte(value);
  EndCycle();
}

int At250Bus::ReadEEPStatus() {
  SendDataByte(kRdsr);
  const int v = RecDataByte();
  EndCycle();
  return v;
}

// The status register is non-volatile: writing 00 clears the block protection (and WPEN) for good, so
// that the whole array can be written.
int At250Bus::WriteEEPStatus(int value) {
  SendDataByte(kWren);
  EndCycle();
  SendDataByte(kWrsr);
  SendDataByte(value);
  EndCycle();
  return 0;
}

// The limit counts status reads, not time, so a chip that stays busy yields 0 instead of a hang.
int At250Bus::WaitEndOfWrite(int polls) {
  if (polls <= 0) polls = statusPolls;
  for (int i = 0; i < polls; i++)
    if (!(ReadEEPStatus() & kBusyMask)) return 1;
  return 0;
}

int At250Bus::Write(int address, const unsigned char* data, long length, int) {
  WriteEEPStatus(0);
  if (!WaitEndOfWrite()) return 0;
  long i = 0;
  for (; i < length; i++) {
    // The chip drops its write enable after each write, so every byte needs a new one.
    SendDataByte(kWren);
    EndCycle();
    WriteEEPByte(address + static_cast<int>(i), data[i]);
    if (!WaitEndOfWrite()) return 0;
    if ((i & 1) && CheckAbort(static_cast<int>(i * 100 / length))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}

int At250Bus::Read(int address, unsigned char* data, long length, int) {
  long i = 0;
  for (; i < length; i++) {
    data[i] = static_cast<unsigned char>(ReadEEPByte(address + static_cast<int>(i)));
    if (i % 10 == 0 && CheckAbort(static_cast<int>(i * 100 / length))) break;
  }
  CheckAbort(100);
  return static_cast<int>(i);
}
