#include "x2444bus.h"

X2444Bus::X2444Bus(BusInterface* busI) : MicroWireBus(busI) {}

int X2444Bus::SetOrganization(int bits) {
  if (bits == 16 || bits == 8) organization = bits;
  return bits;
}

// 16-bit words have four address bits above the instruction, 8-bit words three (one bit left unused).
void X2444Bus::SendCmdAddr(int instruction, int address) {
  const int shifted = organization == 16 ? address << 3 : address << 4;
  SendDataWord((0x80 | shifted | (instruction & 7)) & 0xFF, 8, 0);
}

int X2444Bus::Read(int, unsigned char* data, long length, int) {
  Select();
  SendCmdAddr(kRcl, kNoAddress);
  long count = 0;
  for (int i = 0; count < length; i++) {
    const long before = count;
    Select();
    SendCmdAddr(kRead, i);
    const int w = RecDataWordShort(organization, 1);
    if (organization == 16) {
      data[count++] = static_cast<unsigned char>(w >> 8);
      if (count < length) data[count++] = static_cast<unsigned char>(w & 0xFF);
    } else {
      data[count++] = static_cast<unsigned char>(w & 0xFF);
    }
    WaitUsec(1);
    if ((i & 1) && CheckAbort(static_cast<int>(before * 100 / length))) {
      count = before;
      break;
    }
  }
  CheckAbort(100);
  busI->SetControlLine(0);
  return static_cast<int>(count);
}

// The store runs after an abort too: the chip keeps only what is stored, and its RAM already holds the
// words written so far over the recalled ones.
int X2444Bus::Write(int, const unsigned char* data, long length, int) {
  Select();
  SendCmdAddr(kRcl, kNoAddress);
  Select();
  SendCmdAddr(kWren, kNoAddress);
  Select();
  const long words = organization == 16 ? length / 2 : length;
  long i = 0;
  for (; i < words; i++) {
    const int w = organization == 16 ? (data[2 * i] << 8) | data[2 * i + 1] : data[i];
    SendCmdAddr(kWrite, static_cast<int>(i));
    SendDataWord(w, organization, 1);
    WaitUsec(bitDelay);
    Select();
    if ((i & 1) && CheckAbort(static_cast<int>(i * 100 / words))) break;
  }
  SendCmdAddr(kSto, kNoAddress);
  busI->SetControlLine(0);
  WaitMsec(10);
  CheckAbort(100);
  return static_cast<int>(organization == 16 ? i * 2 : i);
}
