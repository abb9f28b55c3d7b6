// Base of every bit-level bus: the interface it drives, the last error, the bit delay, and the progress and
// abort check that every long loop of the buses and devices goes through.
#ifndef BUSIO_H
#define BUSIO_H

#include "businter.h"
#include "waitfunc.h"

class BusIO : public Wait {
 public:
  explicit BusIO(BusInterface* busI) : busI(busI) {}
  ~BusIO() override = default;
  BusIO(const BusIO&) = delete;
  BusIO& operator=(const BusIO&) = delete;

  virtual int Open(int port);
  virtual void Close();
  virtual int Error();
  virtual int TestPort(int port);
  virtual int Reset() = 0;
  virtual int Read(int address, unsigned char* data, long length, int page_size = 0) = 0;
  virtual int Write(int address, const unsigned char* data, long length, int page_size = 0) = 0;
  virtual int Erase(int type = 0);
  virtual int ReadDeviceCode(int address);
  virtual int WriteLockBits(unsigned bits, long type);
  virtual int WriteFuseBits(unsigned bits, long type);
  virtual int ReadLockBits(long type);
  virtual int ReadFuseBits(long type);
  virtual int ReadCalibration(int address);
  virtual int CompareMultiWord(unsigned char* a, unsigned char* b, long length, int word_size);
  virtual void SetDelay();
  virtual void SetDelay(int delay);

  int CheckAbort(int progress);

  BusInterface* GetBusInterface() const { return busI; }
  // The application moves its buses to a new interface object when the adapter kind changes.
  void SetBusInterface(BusInterface* b) { busI = b; }
  int GetDelay() const { return bitDelay; }
  int GetLastError() const { return lastError; }
  int GetErrorAddress() const { return errorAddress; }
  int GetLastProgress() const { return lastProgress; }

 protected:
  int lastError = 0;
  int errorAddress = 0;
  int bitDelay = 5;  // microseconds
  BusInterface* busI;
  int lastProgress = 0;
};

// The bit delay of a speed setting (0 VERYSLOW .. 5 ULTRASLOW); any other index takes NORMAL.
int SpeedDelay(const int table[6], int speed);

#endif
