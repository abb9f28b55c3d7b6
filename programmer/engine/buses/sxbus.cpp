/*
 * Drives no line; Read zeroes whole words, so of 5 bytes the last stays untouched, while Write
 * returns words, not bytes.
 */
#include "sxbus.h"

#include <cstring>

SxBus::SxBus(BusInterface* busI) : BusIO(busI) {}

SxBus::~SxBus() = default;

int SxBus::Reset() { return 0; }

int SxBus::Read(int, unsigned char* data, long length, int) {
  std::memset(data, 0, static_cast<size_t>(length / 2 * 2));
  return static_cast<int>(length);
}

int SxBus::Write(int, const unsigned char*, long length, int) {
  const long words = length / 2;
  for (long i = 0; i < words; i++) WaitMsec(10);
  return static_cast<int>(words);
}
