// Serial programming mode of the 12-bit PIC12C5xx parts (one-time-programmable EPROM): no address commands,
// the chip's counter starts on the configuration word after entry and moves on one word per increment;
// words are programmed with verified pulses and then over-programmed. The data line is driven through an
// inverting open collector, like the PIC16 bus.
#ifndef PIC12BUS_H
#define PIC12BUS_H

#include "busio.h"

class Pic12Bus : public BusIO {
 public:
  explicit Pic12Bus(BusInterface* busI);
  ~Pic12Bus() override;

  int Reset() override;
  int Read(int, unsigned char* buffer, long length, int page_size = 0) override;
  int Write(int, const unsigned char* buffer, long length, int page_size = 0) override;
  int CompareMultiWord(unsigned char* a, unsigned char* b, long length, int bytewise) override;
  void SetDelay() override;
  using BusIO::SetDelay;

  int SendDataBit(int bit);
  int RecDataBit();
  int SendDataWord(long value, int n);
  long RecDataWord(int n);
  int IncAddress(int n);
  int ReadConfig(unsigned short& word);
  int WriteConfig(unsigned short word);
  int ProgramPulse(unsigned short word, int verify, int pulse_us);
  int WriteProgWord(unsigned short word, long last_address);

  int GetAddress() const { return current_address; }
  // Twice the address of the highest word programmed, for a verify that follows the write.
  long GetLastAddress() const { return highestWritten; }
  void ClearLastAddress() { highestWritten = 0; }

 private:
  unsigned short ReadWord();
  int CheckBlank(long count, long last_address);

  int current_address = -1;  // -1: the configuration word
  int OverProgrammingMult = 11;
  int OverProgrammingAdd = 0;
  long highestWritten = 0;
  const unsigned short WordMask = 0x0FFF;  // also the blank word
  const int ReadProgCode = 4;
  const int LoadProgCode = 2;
  const int IncAddressCode = 6;
  const int BeginProgCode = 8;
  const int EndProgCode = 14;
};

// Bit delays of "PICBusSpeed" for the PIC12 bus in microseconds: VERYSLOW .. ULTRASLOW.
extern const int kPic12BusDelays[6];

#endif
