/*
 * Reads, writes and verifies a serial configuration EEPROM page by page over a two-wire bus. Read
 * and Write share WholeChip, which probes, chooses the address width and passes each page through
 * EachPage to ReadPage or WritePage. Verify runs EachPage itself and compares each page with the
 * document's buffer. A nonzero result from a page ends the run.
 */
#include "at17xxx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "i2cbus.h"

// The page size set here is a starting value; EachPage sets it again from the chip size.
At17xxx::At17xxx(e2AppWinInfo* doc, BusIO* bus) : E24xx(doc, bus, 8, 1) { writepage_size = 64; }

namespace {
bool Big(long size) { return size >= 65536; }
}  // namespace

// The high byte goes first: 0x1234 in two bytes is sent as 0x12, then 0x34. The 0 selects most
// significant bit first, where data bytes pass 1.
int At17xxx::SendAddress(long address, int address_bytes) {
  for (int i = address_bytes - 1; i >= 0; i--)
    if (int r = Bus()->WriteByte(static_cast<int>((address >> (8 * i)) & 0xFF), 0)) return r;
  return 0;
}

int At17xxx::WritePage(long address, int address_bytes, const unsigned char* data, long length) {
  const int dev = BankAddress(0);
  if (dev < 0) return DEVICEMISSING;
  if (int r = Bus()->Start(static_cast<unsigned char>(dev & 0xFE))) return r;
  if (int r = SendAddress(address, address_bytes)) return r;
  for (long i = 0; i < length; i++)
    if (int r = Bus()->WriteByte(data[i], 1)) return r;
  if (int r = Bus()->Stop()) return r;
  // The chip answers its address again once the page is programmed. The poll that succeeds is closed with a
  // stop: left open, the chip would take the next bus recovery clocks as data and hold SDA for its acknowledge.
  for (int i = 0; i < timeout_loop; i++)
    if (Bus()->Start(static_cast<unsigned char>(dev & 0xFE)) == 0) return Bus()->Stop();
  return WRITETIMEOUT;
}

// The address is sent in a write transfer, then a second start with bit 0 set turns the chip to
// reading without a stop between them.
int At17xxx::ReadPage(long address, int address_bytes, unsigned char* data, long length) {
  if (length < 1) return BADPARAM;
  const int dev = BankAddress(0);
  if (dev < 0) return DEVICEMISSING;
  if (int r = Bus()->Start(static_cast<unsigned char>(dev & 0xFE))) return r;
  if (int r = SendAddress(address, address_bytes)) return r;
  if (int r = Bus()->Start(static_cast<unsigned char>(dev | 1))) return r;
  for (long i = 0; i < length; i++) {
    // Only the last byte passes 1: on I2C the reader leaves it unacknowledged, so the chip
    // releases the line for the stop.
    int v = Bus()->ReadByte(i + 1 < length ? 0 : 1, 1);
    if (v < 0) return v;
    data[i] = static_cast<unsigned char>(v);
  }
  return Bus()->Stop();
}

template <class PageOp>
int At17xxx::EachPage(long size, PageOp page) {
  writepage_size = Big(size) ? 128 : 64;
  for (long pos = 0; pos < size; pos += writepage_size) {
    // The last page may be short: a size of 100 gives blocks of 64 and 36 bytes.
    if (int r = page(pos, static_cast<long>(std::min<long>(writepage_size, size - pos)))) {
      Bus()->CheckAbort(100);
      return r;
    }
    if (Bus()->CheckAbort(static_cast<int>(pos * 100 / size))) {
      Bus()->CheckAbort(100);
      return OP_ABORTED;
    }
  }
  return 0;
}

// An unknown bank count forces a probe, and the size is read only afterwards. Without bit 0 in
// `type` nothing is transferred, yet the size is still returned.
template <class PageOp>
int At17xxx::WholeChip(int probe, int type, PageOp page) {
  int r = Probe(probe || GetNoOfBank() == 0);
  if (r < 0) return r;
  Bus()->CheckAbort(0);
  const long size = GetSize();
  const int ab = Big(size) ? 3 : 2;
  if (type & 1) {
    int e = EachPage(size, [&](long pos, long n) { return page(pos, ab, GetBufPtr() + pos, n); });
    if (e) return e;
  }
  Bus()->CheckAbort(100);
  return static_cast<int>(size);
}

int At17xxx::Read(int probe, int type) {
  return WholeChip(probe, type, [this](long pos, int ab, unsigned char* data, long n) {
    return ReadPage(pos, ab, data, n);
  });
}

int At17xxx::Write(int probe, int type) {
  return WholeChip(probe, type, [this](long pos, int ab, unsigned char* data, long n) {
    return WritePage(pos, ab, data, n);
  });
}

int At17xxx::Verify(int type) {
  int r = Probe(0);
  if (r < 0) return r;
  const long size = GetSize();
  const int ab = Big(size) ? 3 : 2;
  // 128 bytes hold the larger of the two page sizes.
  std::vector<unsigned char> scratch(128);
  Bus()->CheckAbort(0);
  int result = 1;
  if (type & 1) {
    int e = EachPage(size, [&](long pos, long n) {
      if (int rr = ReadPage(pos, ab, scratch.data(), n)) return rr;
      // A differing page returns 1, which stops EachPage at once and becomes result 0 below; equal
      // contents give 1.
      return std::memcmp(scratch.data(), GetBufPtr() + pos, static_cast<size_t>(n)) != 0 ? 1 : 0;
    });
    if (e == 1) result = 0;
    else if (e != 0) result = e;
  }
  Bus()->CheckAbort(100);
  return result;
}
