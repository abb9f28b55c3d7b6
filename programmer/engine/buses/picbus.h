// Serial programming mode of the PIC16 parts (PIC16X84, PIC16F8xx, PIC16F62x): 6-bit commands and 16-bit
// data frames (start bit, 14 data bits, stop bit), least significant bit first, taken by the chip on the
// falling clock edge. The data line is shared: the adapter drives it through an inverting open collector
// (`SetInvDataOut(1)` releases it), so the chip can answer on the same wire.
#ifndef PICBUS_H
#define PICBUS_H

#include "busio.h"

class PicBus : public BusIO {
 public:
  explicit PicBus(BusInterface* busI);
  ~PicBus() override;

  int Reset() override;
  int Read(int data_memory, unsigned char* buffer, long length, int page_size = 0) override;
  int Write(int data_memory, const unsigned char* buffer, long length, int page_size = 0) override;
  int Erase(int type = 0) override;
  int CompareMultiWord(unsigned char* a, unsigned char* b, long length, int bytewise) override;
  void SetDelay() override;
  using BusIO::SetDelay;

  int SendDataBit(int bit);
  int RecDataBit();
  int SendDataWord(long value, int n);
  long RecDataWord(int n);
  int SendCmdCode(int code);
  int SendProgCode(unsigned short word);
  unsigned short RecvProgCode();
  int SendDataCode(unsigned short byte);
  unsigned short RecvDataCode();
  int DisableCodeProtect();
  int ReadConfig(unsigned short* words);
  int WriteConfig(unsigned short* words);
  int CompareSingleWord(unsigned short a, unsigned short b, unsigned short mask);

 protected:
  // Loads one item (data byte or program word) at the current address.
  void LoadItem(int data_memory, unsigned short value);

  const unsigned short DataMask = 0x00FF;
  const unsigned short ProgMask = 0x3FFF;  // also the blank program word
  const int ReadProgCode = 4;
  const int LoadProgCode = 2;
  const int ReadDataCode = 5;
  const int LoadDataCode = 3;
  const int LoadConfigCode = 0;
  const int IncAddressCode = 6;
  const int EraseProgMem = 9;
  const int EraseDataMem = 11;
  const int BeginEraseProgCode = 8;
  const int BeginProgOnlyCode = 24;
};

// Bit delays of "PICBusSpeed" for the PIC16 bus in microseconds: VERYSLOW .. ULTRASLOW.
extern const int kPicBusDelays[6];

#endif
