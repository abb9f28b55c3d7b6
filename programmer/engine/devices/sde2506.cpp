/*
 * Moves the whole chip image in a single bus call starting at cell 0, and compares it by reading
 * into a scratch buffer. Images beyond 128 bytes are refused before the bus is used.
 */
#include "sde2506.h"

#include <cstring>
#include <new>
#include <vector>

#include "e2types.h"

namespace {
// The command carries a 7-bit cell address: a larger image would wrap onto the first cells.
constexpr long kCells = 128;
}

Sde2506::Sde2506(e2AppWinInfo* doc, BusIO* bus) : Device(doc, bus, 1) {}

// There is no identification to perform, so the document's size is taken as it stands.
int Sde2506::Probe(int) { return 0; }

int Sde2506::Read(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  const long size = GetSize();
  if (!(type & PROG_TYPE)) return static_cast<int>(size);
  if (!busio || !GetBufPtr()) return BADPARAM;
  if (size > kCells) return BADPARAM;
  const int n = busio->Read(0, GetBufPtr(), size, 0);
  // Zero and negative bus results pass through unchanged; a partial count becomes OP_ABORTED.
  return (n == size || n <= 0) ? n : OP_ABORTED;
}

int Sde2506::Write(int probe, int type) {
  if (probe || GetNoOfBank() == 0) Probe(0);
  const long size = GetSize();
  if (!(type & PROG_TYPE)) return static_cast<int>(size);
  if (!busio || !GetBufPtr()) return BADPARAM;
  if (size > kCells) return BADPARAM;
  const int n = busio->Write(0, GetBufPtr(), size, 0);
  return (n == size || n <= 0) ? n : OP_ABORTED;
}

// Returns 1 for equal and 0 for different; without PROG_TYPE nothing is read and the result is 1.
int Sde2506::Verify(int type) {
  if (GetNoOfBank() == 0) return BADPARAM;
  if (!(type & PROG_TYPE)) return 1;
  const long size = GetSize();
  if (!busio || !GetBufPtr()) return BADPARAM;
  if (size > kCells) return BADPARAM;
  std::vector<unsigned char> scratch;
  try {
    scratch.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  const int n = busio->Read(0, scratch.data(), size, 0);
  if (n == size) return std::memcmp(GetBufPtr(), scratch.data(), static_cast<size_t>(size)) == 0 ? 1 : 0;
  return n <= 0 ? n : OP_ABORTED;
}
