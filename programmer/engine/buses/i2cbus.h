// Bit-banged I2C master: start and stop conditions, bytes MSB first (or LSB first on request), clock
// stretching honoured through the clock read-back, and complete read and write transfers to a slave.
#ifndef I2CBUS_H
#define I2CBUS_H

#include "busio.h"

enum {
  IICERR_BUSBUSY = -11,
  IICERR_NOTACK = -12,
  IICERR_NOADDRACK = -13,
  IICERR_SDACONFLICT = -14,
  IICERR_SCLCONFLICT = -15,
  IICERR_STOP = -20
};

class I2CBus : public BusIO {
 public:
  explicit I2CBus(BusInterface* busI);
  ~I2CBus() override;

  void Close() override;
  int TestPort(int port) override;
  int Reset() override;
  int Read(int address, unsigned char* data, long length, int page_size = 0) override;
  int Write(int address, const unsigned char* data, long length, int page_size = 0) override;
  void SetDelay() override;
  using BusIO::SetDelay;

  int CheckBusy();
  int SendStart();
  int SendStop();
  int SendBitMast(int bit);
  int RecBitMast();
  int SendByteMast(int byte);
  int SendByteMastLSB(int byte);
  int RecByteMast(int ack);
  int RecByteMastLSB(int ack);
  int ReadByte(int ack, int lsb_first = 0);
  int WriteByte(int byte, int lsb_first = 0);
  int Start(unsigned char address);
  int Stop();
  int StartRead(unsigned char address, unsigned char* data, long length);
  int StartWrite(unsigned char address, const unsigned char* data, long length);

 private:
  int WaitScl();
  void ReleaseLines();
  // The clock was left low by this bus (a transfer without a stop): the next start is a repeated one.
  bool clockHeldLow = false;
  int SendByte(int byte, bool lsbFirst);
  int RecByte(int ack, bool lsbFirst);
};

#endif
