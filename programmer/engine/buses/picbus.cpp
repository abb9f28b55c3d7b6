#include "picbus.h"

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

PicBus::PicBus(BusInterface* busI) : PicSerialBus(busI) {}
PicBus::~PicBus() = default;

void PicBus::SetDelay() { SetDelayFrom(kPicBusDelays); }

int PicBus::SendDataWord(long value, int n) {
  busI->SetClock(0);
  busI->SetInvDataOut(0);
  WaitUsec(busI->GetCmd2CmdDelay());
  SendBits(value, n);
  busI->SetInvDataOut(1);
  return 0;
}

long PicBus::RecDataWord(int n) {
  busI->SetClock(0);
  busI->SetInvDataOut(0);
  WaitUsec(busI->GetCmd2CmdDelay());
  busI->SetInvDataOut(1);
  WaitUsec(kReleaseUs);
  return RecBits(n);
}

int PicBus::SendCmdCode(int code) { return SendDataWord(code, kCmdBits); }
int PicBus::SendProgCode(unsigned short w) { return SendDataWord((w & ProgMask) << 1, kWordBits); }
int PicBus::SendDataCode(unsigned short b) { return SendDataWord((b & DataMask) << 1, kWordBits); }
unsigned short PicBus::RecvProgCode() {
  return static_cast<unsigned short>((RecDataWord(kWordBits) >> 1) & ProgMask);
}
unsigned short PicBus::RecvDataCode() {
  return static_cast<unsigned short>((RecDataWord(kWordBits) >> 1) & DataMask);
}

int PicBus::CompareSingleWord(unsigned short a, unsigned short b, unsigned short mask) {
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
  const long count = data_memory ? length : length / 2;
  long i;
  for (i = 0; i < count; i++) {
    if (data_memory) {
      SendCmdCode(ReadDataCode);
      buffer[i] = static_cast<unsigned char>(RecvDataCode());
    } else {
      SendCmdCode(ReadProgCode);
      PutWord(buffer, i, ImageWord(RecvProgCode(), ProgMask));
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
    unsigned short v = data_memory ? buffer[i] : WordAt(buffer, i);
    LoadItem(data_memory, v);
    SendCmdCode(BeginEraseProgCode);
    WaitMsec(kProgramMs);
    SendCmdCode(IncAddressCode);
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(data_memory ? i : 2 * i);
}

int PicBus::Erase(int type) {
  if (type == 7) DisableCodeProtect();
  if (type & 1) {
    SendCmdCode(LoadProgCode);
    SendProgCode(0x3FFF);
    SendCmdCode(EraseProgMem);
    SendCmdCode(BeginEraseProgCode);
    WaitMsec(kBulkEraseMs);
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

int PicBus::ReadConfig(unsigned short* words) {
  if (!words) return -2;
  SendCmdCode(LoadConfigCode);
  SendProgCode(0x3FFF);
  for (int i = 0; i < kConfigWords; i++) {
    SendCmdCode(ReadProgCode);
    words[i] = ImageWord(RecvProgCode(), ProgMask);
    SendCmdCode(IncAddressCode);
  }
  Reset();
  return 0;
}

int PicBus::WriteConfig(unsigned short* words) {
  if (!words) return -2;
  SendCmdCode(LoadConfigCode);
  SendProgCode(words[7]);
  for (int i = 0; i < kConfigWords; i++) {
    if (words[i] != 0xFFFF) {
      SendCmdCode(LoadProgCode);
      SendProgCode(words[i]);
      SendCmdCode(BeginEraseProgCode);
      WaitMsec(kProgramMs);
      SendCmdCode(ReadProgCode);
      if (CompareSingleWord(RecvProgCode(), words[i], ProgMask)) return -21;
    }
    SendCmdCode(IncAddressCode);
  }
  WaitMsec(kConfigSettleMs);
  Reset();
  return 0;
}

int PicBus::CompareMultiWord(unsigned char* a, unsigned char* b, long length, int bytewise) {
  return CompareWords(a, b, length, bytewise, ProgMask);
}
