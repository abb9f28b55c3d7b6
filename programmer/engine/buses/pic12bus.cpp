/*
 * Reads and programs 12-bit words through a chip counter that can only step forward. Reset puts
 * the counter on the configuration word and `current_address` on -1; after that IncAddress moves
 * both together, and a step back means a new Reset. A write first checks the whole range for blank
 * words, then goes through it again word by word with pulses, read-back and over-programming. Bits
 * pass through the inverting data line, so the send and receive steps must leave it released.
 */
#include "pic12bus.h"

#include <algorithm>
#include <cstring>

#include "e2profil.h"
#include "enginectx.h"

const int kPic12BusDelays[6] = {100, 20, 8, 3, 1, 1000};

namespace {
constexpr int kCmdBits = 6;
constexpr int kWordBits = 16;
constexpr int kPulseUs = 100;          // programming pulse width
constexpr int kAfterPulseUs = 1000;
constexpr int kMaxVerifiedPulses = 8;
constexpr int kConfigPulses = 100;
constexpr unsigned short kOscCalMask = 0x0F00;  // the calibration word is a MOVLW: 0x0Cxx
constexpr unsigned short kOscCalOpcode = 0x0C00;
}  // namespace

Pic12Bus::Pic12Bus(BusInterface* busI) : BusIO(busI) {}
Pic12Bus::~Pic12Bus() = default;

void Pic12Bus::SetDelay() {
  E2Profile* s = GetEngineContext().GetProfile();
  SetDelay(SpeedDelay(kPic12BusDelays, s ? s->GetPICSpeed() : 2));
}

int Pic12Bus::SendDataBit(int bit) {
  busI->SetClock(1);
  // The output stage inverts: a 1 bit is sent by releasing the line, a 0 by pulling it low.
  busI->SetDataOut(bit ? 0 : 1);
  WaitUsec(bitDelay);
  busI->SetClock(0);
  WaitUsec(bitDelay);
  return 0;
}

int Pic12Bus::RecDataBit() {
  busI->SetClock(1);
  WaitUsec(bitDelay);
  int b = busI->GetDataIn();
  busI->SetClock(0);
  WaitUsec(bitDelay);
  return b & 0xFF;
}

int Pic12Bus::SendDataWord(long value, int n) {
  busI->SetClock(0);
  busI->SetDataOut(1);
  for (int i = 0; i < n; i++) SendDataBit(static_cast<int>((value >> i) & 1));
  // Writing 0 releases the line, so the chip can drive it if a read follows.
  busI->SetDataOut(0);
  WaitUsec(bitDelay / 4 + 1);
  return 0;
}

long Pic12Bus::RecDataWord(int n) {
  busI->SetClock(0);
  busI->SetDataOut(0);
  long v = 0;
  for (int i = 0; i < n; i++)
    if (RecDataBit()) v |= 1L << i;
  WaitUsec(bitDelay / 4 + 1);
  return v;
}

int Pic12Bus::Reset() {
  SetDelay();
  busI->SetControlLine(1);
  WaitMsec(200);
  busI->SetDataOut(1);
  busI->SetControlLine(0);
  busI->SetClock(1);
  WaitMsec(20);
  busI->SetClock(0);
  WaitMsec(10);
  // The control line rises while the clock is low and the data line is pulled low.
  busI->SetControlLine(1);
  WaitMsec(10);
  current_address = -1;
  return 0;
}

int Pic12Bus::IncAddress(int n) {
  for (int i = 0; i < n; i++) SendDataWord(IncAddressCode, kCmdBits);
  current_address += n;
  return 0;
}

unsigned short Pic12Bus::ReadWord() {
  SendDataWord(ReadProgCode, kCmdBits);
  // A word travels in bits 1 to 12 of the 16-bit frame: 0x184A received gives 0x0C25. Reading
  // leaves the counter in place, which allows repeated pulses and checks on one word.
  return static_cast<unsigned short>((RecDataWord(kWordBits) >> 1) & WordMask);
}

int Pic12Bus::Read(int, unsigned char* buffer, long length, int) {
  const long count = buffer ? length / 2 : 0;
  long i;
  for (i = 0; i < count; i++) {
    unsigned short w = ReadWord();
    // A blank word is stored as FF FF, so it looks like erased bytes in the image; the compare
    // masks the upper four bits again.
    if (w == WordMask) w = 0xFFFF;
    buffer[2 * i] = static_cast<unsigned char>(w & 0xFF);
    buffer[2 * i + 1] = static_cast<unsigned char>(w >> 8);
    IncAddress(1);
    if (CheckAbort(static_cast<int>(i * 100 / count))) break;
  }
  CheckAbort(100);
  return static_cast<int>(2 * i);
}

int Pic12Bus::ReadConfig(unsigned short& word) {
  unsigned short w = ReadWord();
  word = w == WordMask ? 0xFFFF : w;
  IncAddress(1);
  return 0;
}

int Pic12Bus::WriteConfig(unsigned short word) {
  // The pulses are not verified, and the result is 0 in any case. The increment that follows takes
  // the counter from the configuration word to program word 0.
  for (int i = 0; i < kConfigPulses; i++) ProgramPulse(word, 0, kPulseUs);
  IncAddress(1);
  return 0;
}

int Pic12Bus::ProgramPulse(unsigned short word, int verify, int pulse_us) {
  SendDataWord(LoadProgCode, kCmdBits);
  SendDataWord((word & WordMask) << 1, kWordBits);
  SendDataWord(BeginProgCode, kCmdBits);
  WaitUsec(pulse_us);
  SendDataWord(EndProgCode, kCmdBits);
  WaitUsec(kAfterPulseUs);
  if (!verify) return 0;
  // 0 means the word reads back as wanted, 1 that it needs another pulse.
  return (ReadWord() & WordMask) != (word & WordMask);
}

int Pic12Bus::WriteProgWord(unsigned short word, long last_address) {
  const unsigned short now = ReadWord();
  if (current_address == last_address) {
    // The factory's oscillator calibration lives here: only a blank location gets a calibration word.
    if (now != WordMask || (word & kOscCalMask) != kOscCalOpcode) {
      IncAddress(1);
      return 0;
    }
  } else {
    // The counter is not moved here, so it still points at the word that was not blank.
    if (now != WordMask) return -22;
    if ((word & WordMask) == WordMask) {
      IncAddress(1);
      return 0;
    }
  }
  highestWritten = std::max(highestWritten, 2L * current_address);
  int n;
  for (n = 1; n <= kMaxVerifiedPulses; n++)
    if (ProgramPulse(word, 1, kPulseUs) == 0) break;
  if (n > kMaxVerifiedPulses) {
    IncAddress(1);
    return -21;
  }
  // A word that verified at the third pulse gets 3 * 11 + 0 = 33 more pulses, without read-back.
  for (int i = 0; i < n * OverProgrammingMult + OverProgrammingAdd; i++) ProgramPulse(word, 0, kPulseUs);
  IncAddress(1);
  return 0;
}

// EPROM bits can only be cleared, so a location programmed before cannot take the image: find out before
// the first pulse, not half way through, and leave the chip as it was. The counter stays on the location
// that is not blank, as the word-by-word check would leave it.
int Pic12Bus::CheckBlank(long count, long last_address) {
  const int start = current_address;
  for (long i = 0; i < count; i++) {
    if (current_address != last_address && ReadWord() != WordMask) return -22;
    IncAddress(1);
  }
  Reset();
  // Reset leaves the counter at -1, so `start + 1` increments lead back to the starting word: one
  // for a start at 0.
  IncAddress(start + 1);
  return 0;
}

int Pic12Bus::Write(int, const unsigned char* buffer, long length, int) {
  if (!buffer || length < 2) {
    CheckAbort(100);
    return 0;
  }
  const long count = length / 2;
  // This is compared with the absolute counter, so the calibration word is recognised only if the
  // write begins with the counter on word 0. An odd last byte is ignored.
  const long last = count - 1;
  int r = CheckBlank(count, last);
  if (r < 0) {
    CheckAbort(100);
    return r;
  }
  for (long i = 0; i < count; i++) {
    r = WriteProgWord(static_cast<unsigned short>(buffer[2 * i] | buffer[2 * i + 1] << 8), last);
    if (r < 0) {
      CheckAbort(100);
      return r;
    }
    if (CheckAbort(static_cast<int>(i * 100 / count))) return static_cast<int>(2 * i);
  }
  CheckAbort(100);
  return static_cast<int>(2 * count);
}

int Pic12Bus::CompareMultiWord(unsigned char* a, unsigned char* b, long length, int bytewise) {
  if (!a || !b || (length & 1)) return -2;
  if (bytewise) return std::memcmp(a, b, static_cast<size_t>(length));
  for (long i = 0; i < length; i += 2) {
    unsigned short wa = static_cast<unsigned short>(a[i] | a[i + 1] << 8);
    unsigned short wb = static_cast<unsigned short>(b[i] | b[i + 1] << 8);
    if ((wa & WordMask) != (wb & WordMask)) return 1;
  }
  return 0;
}
