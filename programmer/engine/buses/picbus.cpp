/*
 * Drives the PIC16 command set: each operation is a 6-bit command, followed for loads and reads by
 * a 16-bit data frame. Data and program memory share the chip's address counter, and transfers
 * start wherever it stands and step it once per item. The erase and configuration routines finish
 * with Reset to bring it back to program word 0. Reads and writes do not do that, so the caller
 * has to reset before starting another pass.
 */
#include "picbus.h"

#include <cstring>

#include "e2profil.h"
#include "enginectx.h"

const int kPicBusDelays[6] = {150, 20, 6, 2, 1, 1000};

namespace {
constexpr int kCmdBits = 6;
constexpr int kWordBits = 16;
constexpr int kProgramMs = 10;      // begin erase/programming: covers the erase-and-write cycle
constexpr int kBulkEraseMs = 40;
constexpr int kChipEraseMs = 20;
constexpr int kChipEraseEndMs = 10;
constexpr int kConfigSettleMs = 20;
constexpr int kReleaseUs = 2;       // let the line rise before the chip takes it over
constexpr int kConfigWords = 8;     // 0x2000 .. 0x2007
}  // namespace

PicBus::PicBus(BusInterface* busI) : BusIO(busI) {}
PicBus::~PicBus() = default;

void PicBus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kPicBusDelays, s ? s->GetPICSpeed() : 2));
}

int PicBus::SendDataBit(int bit) {
  busI->SetClock(1);
  busI->SetInvDataOut(bit);
  WaitUsec(bitDelay);
  busI->SetClock(0);  // the chip latches the bit here
  WaitUsec(bitDelay);
  return 0;
}

int PicBus::RecDataBit() {
  busI->SetClock(1);
  WaitUsec(bitDelay);
  int b = busI->GetDataIn();
  busI->SetClock(0);
  WaitUsec(bitDelay);
  return b & 0xFF;
}

int PicBus::SendDataWord(long value, int n) {
  busI->SetClock(0);
  busI->SetInvDataOut(0);
  // The line is held low for the adapter's gap between commands before the first clock edge.
  WaitUsec(busI->GetCmd2CmdDelay());
  for (int i = 0; i < n; i++) SendDataBit(static_cast<int>((value >> i) & 1));
  busI->SetInvDataOut(1);
  return 0;
}

long PicBus::RecDataWord(int n) {
  busI->SetClock(0);
  busI->SetInvDataOut(0);
  WaitUsec(busI->GetCmd2CmdDelay());
  // The line must be released before clocking, or the open collector would hold it low against the
  // chip's answer.
  busI->SetInvDataOut(1);
  WaitUsec(kReleaseUs);
  long v = 0;
  for (int i = 0; i < n; i++)
    if (RecDataBit()) v |= 1L << i;
  return v;
}

int PicBus::SendCmdCode(int code) { return SendDataWord(code, kCmdBits); }
// The shift makes room for the start bit: 0x3FFF goes out as 0x7FFE, with start and stop bits both
// 0.
int PicBus::SendProgCode(unsigned short w) { return SendDataWord((w & ProgMask) << 1, kWordBits); }
int PicBus::SendDataCode(unsigned short b) { return SendDataWord((b & DataMask) << 1, kWordBits); }
unsigned short PicBus::RecvProgCode() {
  return static_cast<unsigned short>((RecDataWord(kWordBits) >> 1) & ProgMask);
}
unsigned short PicBus::RecvDataCode() {
  return static_cast<unsigned short>((RecDataWord(kWordBits) >> 1) & DataMask);
}

int PicBus::CompareSingleWord(unsigned short a, unsigned short b, unsigned short mask) {
  // Nonzero means the words differ under the mask, so callers treat a true result as a mismatch.
  return (a & mask) != (b & mask);
}

// Programming mode is entered when Vpp rises while clock and data are held low; the chip's address counter
// then stands on program word 0.
int PicBus::Reset() {
  SetDelay();
  busI->SetControlLine(1);
  WaitMsec(150);
  busI->SetInvDataOut(0);
  busI->SetControlLine(0);
  busI->SetClock(1);
  WaitUsec(1000);
  busI->SetClock(0);
  WaitUsec(1000);
  busI->SetControlLine(1);
  WaitMsec(10);
  return 0;
}

int PicBus::Read(int data_memory, unsigned char* buffer, long length, int) {
  if (!buffer || length <= 0) return 0;
  // Program memory takes two bytes per word, low byte first; an odd last byte is left out, and a
  // length of 1 transfers nothing.
  const long count = data_memory ? length : length / 2;
  long i;
  for (i = 0; i < count; i++) {
    if (data_memory) {
      SendCmdCode(ReadDataCode);
      buffer[i] = static_cast<unsigned char>(RecvDataCode());
    } else {
      SendCmdCode(ReadProgCode);
      unsigned short w = RecvProgCode();
      // A blank 14-bit word becomes FF FF in the buffer, like erased bytes; CompareMultiWord masks
      // the two top bits, so 0x3FFF and 0xFFFF match there.
      if (w == ProgMask) w = 0xFFFF;
      buffer[2 * i] = static_cast<unsigned char>(w & 0xFF);
      buffer[2 * i + 1] = static_cast<unsigned char>(w >> 8);
    }
    SendCmdCode(IncAddressCode);
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(data_memory ? i : 2 * i);
}

void PicBus::LoadItem(int data_memory, unsigned short value) {
  if (data_memory) {
    SendCmdCode(LoadDataCode);
    SendDataCode(value);
  } else {
    SendCmdCode(LoadProgCode);
    SendProgCode(value);
  }
}

int PicBus::Write(int data_memory, const unsigned char* buffer, long length, int) {
  if (!buffer || length <= 0) return 0;
  const long count = data_memory ? length : length / 2;
  long i;
  for (i = 0; i < count; i++) {
    unsigned short v = data_memory ? buffer[i] : static_cast<unsigned short>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    LoadItem(data_memory, v);
    // This command erases the location as part of the cycle, so old contents need no separate
    // erase. Nothing is read back here; a verify is up to the caller.
    SendCmdCode(BeginEraseProgCode);
    WaitMsec(kProgramMs);
    SendCmdCode(IncAddressCode);
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(data_memory ? i : 2 * i);
}

int PicBus::Erase(int type) {
  // `type` is a bit mask: 1 erases program memory, 2 data memory. The value 7 runs the chip erase
  // first and then both of these, while 0 does nothing and returns 0.
  if (type == 7) DisableCodeProtect();
  if (type & 1) {
    SendCmdCode(LoadProgCode);
    SendProgCode(0x3FFF);
    SendCmdCode(EraseProgMem);
    SendCmdCode(BeginEraseProgCode);
    WaitMsec(kBulkEraseMs);
    // Bulk erase is followed by a fresh entry into programming mode, so the data erase below
    // starts from a known state.
    Reset();
  }
  if (type & 2) {
    SendCmdCode(LoadDataCode);
    SendDataCode(0xFF);
    SendCmdCode(EraseDataMem);
    SendCmdCode(BeginEraseProgCode);
    WaitMsec(kBulkEraseMs);
    Reset();
  }
  return 0;
}

// The chip erase that also clears code protection: commands 1 and 7 around a begin-programming with the
// address counter on the configuration word.
int PicBus::DisableCodeProtect() {
  SendCmdCode(LoadConfigCode);
  SendProgCode(0x3FFF);
  // Load configuration puts the counter on 0x2000; seven increments bring it to the configuration
  // word at 0x2007.
  for (int i = 0; i < 7; i++) SendCmdCode(IncAddressCode);
  SendCmdCode(1);
  SendCmdCode(7);
  SendCmdCode(BeginEraseProgCode);
  WaitMsec(kChipEraseMs);
  SendCmdCode(1);
  SendCmdCode(7);
  WaitMsec(kChipEraseEndMs);
  Reset();
  return 0;
}

// `words` must have room for eight entries, for 0x2000 to 0x2007.
int PicBus::ReadConfig(unsigned short* words) {
  if (!words) return -2;
  SendCmdCode(LoadConfigCode);
  SendProgCode(0x3FFF);
  for (int i = 0; i < kConfigWords; i++) {
    SendCmdCode(ReadProgCode);
    unsigned short w = RecvProgCode();
    words[i] = w == ProgMask ? 0xFFFF : w;
    SendCmdCode(IncAddressCode);
  }
  // The counter is still in the configuration area; Reset returns it to program word 0.
  Reset();
  return 0;
}

int PicBus::WriteConfig(unsigned short* words) {
  if (!words) return -2;
  SendCmdCode(LoadConfigCode);
  SendProgCode(words[7]);
  for (int i = 0; i < kConfigWords; i++) {
    // 0xFFFF marks an entry to leave alone, which is also what ReadConfig stores for a blank word.
    // Skipped entries still need the increment below to keep index and counter in step.
    if (words[i] != 0xFFFF) {
      SendCmdCode(LoadProgCode);
      SendProgCode(words[i]);
      SendCmdCode(BeginEraseProgCode);
      WaitMsec(kProgramMs);
      SendCmdCode(ReadProgCode);
      // The read command does not move the counter, so it checks the word just programmed. A
      // mismatch ends the routine at once with the counter still on that word.
      if (CompareSingleWord(RecvProgCode(), words[i], ProgMask)) return -21;
    }
    SendCmdCode(IncAddressCode);
  }
  WaitMsec(kConfigSettleMs);
  Reset();
  return 0;
}

int PicBus::CompareMultiWord(unsigned char* a, unsigned char* b, long length, int bytewise) {
  if (!a || !b || (length & 1)) return -2;
  if (bytewise) return std::memcmp(a, b, static_cast<size_t>(length));
  for (long i = 0; i < length; i += 2) {
    unsigned short wa = static_cast<unsigned short>(a[i] | a[i + 1] << 8);
    unsigned short wb = static_cast<unsigned short>(b[i] | b[i + 1] << 8);
    if (CompareSingleWord(wa, wb, ProgMask)) return 1;
  }
  return 0;
}
