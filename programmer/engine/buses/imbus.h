// The IM bus (clock, data, IDENT) of the IM-bus EEPROMs: one cell per transfer. A transfer is an address
// word sent with IDENT low, then a data word with IDENT high, closed by a short IDENT pulse; every word
// travels least significant bit first, and the chip takes each bit on the rising clock edge.
#ifndef IMBUS_H
#define IMBUS_H

#include "busio.h"

class IMBus : public BusIO {
 public:
  explicit IMBus(BusInterface* busI);
  ~IMBus() override;

  int Reset() override;
  int Read(int first_cell, unsigned char* data, long count, int = 0) override;
  int Write(int first_cell, const unsigned char* data, long count, int = 0) override;
  void SetDelay() override;
  using BusIO::SetDelay;

  int SetStatusLocation(int cell);
  void UseSecondaryAddress(bool on) { secondaryAddress = on; }
  int SetDataMode(int bits);
  void SetProgDelay(int ms) { progDelay = ms; }

  int GetStatusLocation() const { return statusLocation; }
  bool GetSecondaryAddress() const { return secondaryAddress; }
  int GetDataBits() const { return data16 ? 16 : 8; }
  int GetProgDelay() const { return progDelay; }

  // One cell: its value (8 or 16 bits), and the write of a value with the program step's wait.
  int ReadCell(int cell);
  void WriteCell(int value);
  void SetCell(int cell);

 private:
  void SendDataBit(int bit);
  int RecDataBit();
  void IdentPulse();
  void SendAddrWord(int a);
  void SendDataWord(int v, int n);
  int RecDataWord(int n);
  int WaitReady();
  int AddressWord(int base) const { return secondaryAddress ? base + 4 : base; }

  int statusLocation = 526;
  bool secondaryAddress = false;
  bool data16 = true;
  int progDelay = 30;  // ms; 0 or below: poll the status location
};

// Bit delays of "IMBusSpeed" in microseconds: VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
extern const int kIMBusDelays[6];

#endif
