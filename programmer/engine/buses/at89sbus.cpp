#include "at89sbus.h"

#include <algorithm>
#include <vector>

#include "e2profil.h"
#include "enginectx.h"
#include "pagedwrite.h"

const int kAt89sBusDelays[6] = {100, 30, 15, 5, 1, 1000};

namespace {

// Type codes whose lock and fuse instructions differ from the common form.
constexpr long kAt89S8253 = 0xA0003;
constexpr long kAt89S52 = 0xA0005;
constexpr long kAt89S51 = 0xA0006;

constexpr int kNotOffered = -9;
constexpr int kBadParam = -2;
constexpr int kWriteTimeout = -10;
constexpr int kWriteError = -21;
constexpr int kNotBlank = -22;

// The AT89S51/S52 lock bits as their lock read answers them (xxx LB3 LB2 LB1 xx, 1 = programmed).
constexpr unsigned kS5xLB1 = 0x04, kS5xLB2 = 0x08, kS5xLockMask = 0x1C;

constexpr long kWritePolls = 5000;
constexpr int kPollStartUs = 100;  // the write cycle has begun before the first read-back

// Three-byte format: address bits 8..12 in bits 3..7 of the first byte, program address bit 13 in bit 2.
int OldProgOpcode(long a, int op) { return static_cast<int>(((a >> 5) & 0xF8) | ((a >> 11) & 0x04) | op); }
int OldDataOpcode(long a, int op) { return static_cast<int>(((a >> 5) & 0xF8) | op); }

bool PowerOfTwo(long n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

At89sBus::At89sBus(BusInterface* busI) : SPIBus(busI, false) {}

At89sBus::~At89sBus() = default;

void At89sBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kAt89sBusDelays, s ? s->GetSPISpeed() : 2));
}

// The enable's answer is not examined: a chip that did not enter programming mode shows up as a wrong
// signature in the probe, or as a write that never reads back.
int At89sBus::Reset() {
  writeDelay = oldMode ? 20 : 5;
  SPIBus::Reset();
  E2Profile* s = GetEngineContext().GetProfile();
  WaitMsec(s ? s->GetAT89DelayAfterReset() : 50);
  SendDataByte(0xAC);
  SendDataByte(0x53);
  SendDataByte(0x00);
  if (!oldMode) SendDataByte(0x00);
  return 0;
}

int At89sBus::Erase(int) {
  SendDataByte(0xAC);
  if (oldMode) {
    SendDataByte(0x04);
    SendDataByte(0x00);
  } else {
    SendDataByte(0x80);
    SendDataByte(0x00);
    SendDataByte(0x00);
  }
  WaitMsec(eraseDelay);
  Reset();
  return 1;
}

void At89sBus::SendByteAddress(bool dataMemory, long a, int oldOp, int newOp) {
  if (oldMode) {
    SendDataByte(dataMemory ? OldDataOpcode(a, oldOp) : OldProgOpcode(a, oldOp));
  } else {
    SendDataByte(newOp);
    SendDataByte(static_cast<int>(a >> 8));
  }
  SendDataByte(static_cast<int>(a & 0xFF));
}

int At89sBus::ReadProgByte(long a) {
  SendByteAddress(false, a, 0x01, 0x20);
  return RecDataByte();
}

void At89sBus::WriteProgByte(long a, int value) {
  SendByteAddress(false, a, 0x02, 0x40);
  SendDataByte(value);
}

int At89sBus::ReadDataByte(long a) {
  SendByteAddress(true, a, 0x05, 0xA0);
  return RecDataByte();
}

void At89sBus::WriteDataByte(long a, int value) {
  SendByteAddress(true, a, 0x06, 0xC0);
  SendDataByte(value);
}

int At89sBus::ReadDeviceCode(int n) {
  SendDataByte(0x28);
  SendDataByte(n >> 8);
  SendDataByte(n & 0xFF);
  return RecDataByte();
}

// The AT89S51/S52 page instructions carry only the high address byte: their 256-byte pages start on a
// 256-byte boundary, and the byte after the high address is already page byte 0. Smaller pages (the
// AT89S8253's 64 and 32 bytes) need the low address byte for their start.
void At89sBus::SendPageHeader(int opcode, long base, long page_size) {
  SendDataByte(opcode);
  SendDataByte(static_cast<int>(base >> 8));
  if (page_size < 256) SendDataByte(static_cast<int>(base & 0xFF));
}

int At89sBus::ReadPage(int opcode, long address, unsigned char* data, long page_size) {
  if (page_size <= 0 || !data) return kBadParam;
  SendPageHeader(opcode, address & ~(page_size - 1), page_size);
  for (long i = 0; i < page_size; i++) data[i] = static_cast<unsigned char>(RecDataByte());
  return 0;
}

int At89sBus::ReadProgPage(long address, unsigned char* data, long page_size, long) {
  return ReadPage(0x30, address, data, page_size);
}

int At89sBus::ReadDataPage(long address, unsigned char* data, long page_size, long) {
  return ReadPage(0xB0, address, data, page_size);
}

int At89sBus::WritePage(int opcode, bool polling, bool dataMemory, long address, const unsigned char* data,
                        long page_size, long polls) {
  if (page_size <= 0 || !data) return kBadParam;
  const long base = address & ~(page_size - 1);
  SendPageHeader(opcode, base, page_size);
  for (long i = 0; i < page_size; i++) SendDataByte(data[i]);
  if (!polling) {
    WaitMsec(writeDelay);
    return 0;
  }
  // The chip answers the complement of bit 7 for the page's last byte until the page is programmed.
  WaitUsec(kPollStartUs);
  const long last = base + page_size - 1;
  for (long k = 0; k < polls; k++)
    if (ReadByte(dataMemory, last) == data[page_size - 1]) return 0;
  return kWriteTimeout;
}

int At89sBus::WriteProgPage(long address, const unsigned char* data, long page_size, long polls) {
  return WritePage(0x50, progPagePolling, false, address, data, page_size, polls);
}

int At89sBus::WriteDataPage(long address, const unsigned char* data, long page_size, long polls) {
  return WritePage(0xD0, dataPagePolling, true, address, data, page_size, polls);
}

int At89sBus::WaitReadyAfterWrite(int data_memory, long address, int value, long polls) {
  for (long k = 0; k < polls; k++)
    if (ReadByte(data_memory != 0, address) == value) return 0;
  return kWriteTimeout;
}

// A trailing part page is read into a scratch page, so nothing is stored past `length`.
int At89sBus::Read(int memory, unsigned char* data, long length, int page_size) {
  const bool dataMemory = memory != 0;
  long count = 0;
  if (page_size > 1) {
    if (!PowerOfTwo(page_size)) return kBadParam;
    std::vector<unsigned char> scratch(static_cast<size_t>(page_size));
    long pos = 0;
    for (; pos < length; pos += page_size) {
      const long n = std::min<long>(page_size, length - pos);
      unsigned char* dst = n == page_size ? data + pos : scratch.data();
      if (dataMemory)
        ReadDataPage(pos, dst, page_size);
      else
        ReadProgPage(pos, dst, page_size);
      if (dst != data + pos) std::copy(scratch.begin(), scratch.begin() + n, data + pos);
      if (CheckAbort(static_cast<int>(pos * 100 / length))) break;
    }
    count = std::min(pos, length);
  } else {
    long i = 0;
    for (; i < length; i++) {
      data[i] = static_cast<unsigned char>(ReadByte(dataMemory, i));
      if (CheckAbort(static_cast<int>(i * 100 / length))) break;
    }
    count = i;
  }
  CheckAbort(100);
  return static_cast<int>(count);
}

// A trailing part page is written from a copy padded with FF, so nothing is read past `length`.
int At89sBus::Write(int memory, const unsigned char* data, long length, int page_size) {
  const bool dataMemory = memory != 0;
  long count = 0;
  if (page_size > 1) {
    if (!PowerOfTwo(page_size)) return kBadParam;
    count = WritePages(*this, data, length, page_size, [&](long pos, const unsigned char* page) {
      if (dataMemory) {
        // Every data page is written: the EEPROM's pages take their bytes whatever they held.
        if (WriteDataPage(pos, page, page_size, kWritePolls)) return kWriteError;
      } else if (!IsBlankPage(page, page_size)) {
        if (WriteProgPage(pos, page, page_size, kWritePolls)) return kWriteError;
      }
      return 0;
    });
    if (count < 0) return static_cast<int>(count);
  } else {
    long i = 0;
    for (; i < length; i++) {
      const int r = ReadByte(dataMemory, i);
      const int d = data[i];
      if (r != d) {
        // Flash needs a chip erase to turn a 0 bit back into 1. The data EEPROM erases each byte itself
        // before programming it (the AT89S8252 and AT89S8253 datasheets), so any value can be written there.
        if (!dataMemory && (r & d) != d) return kNotBlank;
        if (dataMemory)
          WriteDataByte(i, d);
        else
          WriteProgByte(i, d);
        WaitUsec(kPollStartUs);
        if (WaitReadyAfterWrite(memory, i, d, kWritePolls)) return kWriteError;
      }
      if (CheckAbort(static_cast<int>(i * 100 / length))) break;
    }
    count = i;
  }
  CheckAbort(100);
  return static_cast<int>(count);
}

unsigned At89sBus::LockBitsMask(long type) {
  if (type == kAt89S51 || type == kAt89S52) return kS5xLockMask;
  return type == kAt89S8253 ? 0x07 : 0;
}

// The AT89S51/S52 take one lock mode per instruction (AC, 1110 00B1B2: mode 2 programs LB1, mode 3 LB2,
// mode 4 LB3), and each mode only once the ones below it are in place; so the modes are sent from the
// lowest up to the one asked for. A set of bits that no such sequence gives (LB2 without LB1) is refused
// before anything is sent, rather than locking the chip harder than asked.
int At89sBus::WriteS5xLockModes(unsigned bits) {
  int modes = 0;
  switch (bits & kS5xLockMask) {
    case 0x00: modes = 0; break;
    case kS5xLB1: modes = 1; break;
    case kS5xLB1 | kS5xLB2: modes = 2; break;
    case kS5xLockMask: modes = 3; break;
    default: return kBadParam;
  }
  for (int m = 1; m <= modes; m++) {
    SendDataByte(0xAC);
    SendDataByte(0xE0 | m);
    SendDataByte(0x00);
    SendDataByte(0x00);
    WaitMsec(10 * writeDelay);
  }
  return 0;
}

// Lock and fuse values cross with a set bit meaning programmed; the chips take programmed bits as 0.
int At89sBus::WriteLockBits(unsigned bits, long type) {
  if (type == kAt89S51 || type == kAt89S52) return WriteS5xLockModes(bits);
  SendDataByte(0xAC);
  if (type == kAt89S8253) {
    SendDataByte(static_cast<int>(0xE0 | (~bits & 0x07)));
    SendDataByte(0x00);
    SendDataByte(0x00);
    WaitMsec(10 * writeDelay);
    return 0;
  }
  SendDataByte(static_cast<int>((~bits | 0x07) & 0xFF));
  SendDataByte(0x00);
  if (!oldMode) SendDataByte(0x00);
  WaitMsec((oldMode ? 5 : 10) * writeDelay);
  return 0;
}

int At89sBus::ReadLockBits(unsigned& bits, long type) {
  const bool s5x = type == kAt89S51 || type == kAt89S52;
  if (type != kAt89S8253 && !s5x) return kNotOffered;
  SendDataByte(0x24);
  SendDataByte(0x00);
  SendDataByte(0x00);
  const unsigned r = static_cast<unsigned>(RecDataByte());
  // The AT89S51/S52 answer programmed lock bits as 1.
  bits = s5x ? (r & kS5xLockMask) : (~r & 0x07);
  return 0;
}

int At89sBus::WriteFuseBits(unsigned bits, long type) {
  if (type != kAt89S8253) return kNotOffered;
  SendDataByte(0xAC);
  SendDataByte(static_cast<int>(0x10 | (~bits & 0x0F)));
  SendDataByte(0x00);
  SendDataByte(0x00);
  WaitMsec(10 * writeDelay);
  return 0;
}

int At89sBus::ReadFuseBits(unsigned& bits, long type) {
  if (type != kAt89S8253) return kNotOffered;
  SendDataByte(0x21);
  SendDataByte(0x00);
  SendDataByte(0x00);
  bits = ~static_cast<unsigned>(RecDataByte()) & 0x0F;
  return 0;
}
