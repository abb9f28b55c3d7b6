/*
 * Moves or compares a whole chip image in one bus call, turning a short count into an abort code.
 */
#include "wholeimage.h"

#include <cstring>
#include <vector>

#include "e2types.h"

namespace wholeimage {

namespace {
// With size 256, a count of 100 becomes OP_ABORTED, while 256, 0 and -5 pass through unchanged.
int Checked(long n, long size) { return n == size || n <= 0 ? static_cast<int>(n) : OP_ABORTED; }
}  // namespace

int Transfer(Device& dev, bool write, int type, int first) {
  const long size = dev.GetSize();
  if (!(type & PROG_TYPE)) return static_cast<int>(size);
  BusIO* bus = dev.GetBus();
  if (!bus || !dev.GetBufPtr()) return BADPARAM;
  const long n = write ? bus->Write(first, dev.GetBufPtr(), size, 0) : bus->Read(first, dev.GetBufPtr(), size, 0);
  return Checked(n, size);
}

int Verify(Device& dev, int type, int first) {
  if (dev.GetNoOfBank() == 0) return BADPARAM;
  const long size = dev.GetSize();
  std::vector<unsigned char> scratch;
  if (int r = NewScratch(scratch, size, 0)) return r;
  if (!(type & PROG_TYPE)) return 1;
  BusIO* bus = dev.GetBus();
  if (!bus || !dev.GetBufPtr()) return BADPARAM;
  const long n = bus->Read(first, scratch.data(), size, 0);
  // Only a complete read reaches the comparison, so a partial one is reported as an abort or
  // error, not as a difference.
  if (n != size) return Checked(n, size);
  return std::memcmp(scratch.data(), dev.GetBufPtr(), static_cast<size_t>(size)) == 0 ? 1 : 0;
}

}  // namespace wholeimage
