/*
 * Clocks values over the PIC's two lines bit by bit and handles the word buffers in memory.
 * SendBits and RecBits loop over the single-bit calls, which wait bitDelay in both clock phases.
 * SetDelayFrom therefore sets the pace of a whole transfer.
 */
#include "picserialbus.h"

#include <cstring>

#include "e2profil.h"
#include "enginectx.h"

void PicSerialBus::SetDelayFrom(const int table[6]) {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(table, s ? s->GetPICSpeed() : 2));
}

int PicSerialBus::SendDataBit(int bit) {
  busI->SetClock(1);
  busI->SetInvDataOut(bit);
  WaitUsec(bitDelay);
  busI->SetClock(0);  // the chip latches the bit here
  WaitUsec(bitDelay);
  return 0;
}

int PicSerialBus::RecDataBit() {
  busI->SetClock(1);
  WaitUsec(bitDelay);
  int b = busI->GetDataIn();
  busI->SetClock(0);
  WaitUsec(bitDelay);
  return b & 0xFF;
}

void PicSerialBus::SendBits(long value, int n) {
  for (int i = 0; i < n; i++) SendDataBit(static_cast<int>((value >> i) & 1));
}

// The first bit received becomes bit 0, so 1, 0, 1 gives 5.
long PicSerialBus::RecBits(int n) {
  long v = 0;
  for (int i = 0; i < n; i++)
    if (RecDataBit()) v |= 1L << i;
  return v;
}

unsigned short PicSerialBus::WordAt(const unsigned char* buffer, long word) {
  return static_cast<unsigned short>(buffer[2 * word] | buffer[2 * word + 1] << 8);
}

void PicSerialBus::PutWord(unsigned char* buffer, long word, unsigned short value) {
  buffer[2 * word] = static_cast<unsigned char>(value & 0xFF);
  buffer[2 * word + 1] = static_cast<unsigned char>(value >> 8);
}

// Bytewise comparison ignores the mask and returns memcmp's result. Otherwise 1 marks a
// difference; under mask 0x3FFF, 0xFFFF equals 0x3FFF.
int PicSerialBus::CompareWords(const unsigned char* a, const unsigned char* b, long length, int bytewise,
                               unsigned short mask) {
  if (!a || !b || (length & 1)) return -2;
  if (bytewise) return std::memcmp(a, b, static_cast<size_t>(length));
  for (long i = 0; i < length / 2; i++)
    if ((WordAt(a, i) & mask) != (WordAt(b, i) & mask)) return 1;
  return 0;
}
