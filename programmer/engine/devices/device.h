// Base of the chip-family classes: the document whose buffer, bank count and split it works on, the bus it
// talks through, the bank size, and the program/data transfers the microcontroller families share.
#ifndef DEVICE_H
#define DEVICE_H

#include <vector>

#include "busio.h"

class e2AppWinInfo;

// Result codes of the device layer.
enum {
  BADPARAM = -2,
  NOTSUPPORTED = -9,
  WRITETIMEOUT = -10,
  DEVICEMISSING = -13,
  WRITEERROR = -21,
  OP_ABORTED = -26,
  OUTOFMEMORY = -31
};

class Device {
 public:
  Device(e2AppWinInfo* doc, BusIO* bus, int bank_size);
  virtual ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  virtual int Probe(int probe = 0);
  virtual int Read(int probe, int type) = 0;
  virtual int Write(int probe, int type) = 0;
  virtual int Verify(int type) = 0;
  virtual int Erase(int probe, int type);
  virtual int BankRollOverDetect(int allow_write);
  virtual int SecurityRead(unsigned int& bits);
  virtual int SecurityWrite(unsigned int bits);
  virtual int FusesRead(unsigned int& bits);
  virtual int FusesWrite(unsigned int bits);
  virtual int HighEnduranceRead(unsigned int& value);
  virtual int HighEnduranceWrite(unsigned int value);
  virtual int ReadCalibration(int index);
  // Whether the chip can give its lock or fuse bits back. Where it cannot (a register it does not have, or
  // one it only takes), the bits the document holds are all there is, so nothing needs reading first.
  virtual bool LockBitsReadable() const { return true; }
  virtual bool FuseBitsReadable() const { return true; }
  virtual void DefaultBankSize();
  virtual int ReadProg();
  virtual int ReadData();
  virtual int WriteProg();
  virtual int WriteData();
  virtual int VerifyProg(unsigned char* scratch);
  virtual int VerifyData(unsigned char* scratch);

  void SetAWInfo(e2AppWinInfo* doc) { awip = doc; }
  e2AppWinInfo* GetAWInfo() const { return awip; }
  void SetBus(BusIO* bus) { busio = bus; }
  BusIO* GetBus() const { return busio; }
  int GetBankSize() const { return bank_size; }

  int GetNoOfBank() const;
  void SetNoOfBank(int n);
  unsigned char* GetBufPtr() const;
  long GetSplitted() const;
  void SetSplitted(long n);
  int GetAddrSize() const;
  // Bank count times bank size; the catalogue's "auto" size (0xFD00) counts as 0.
  long GetSize() const;

  void SetProgPageSize(int size, bool read) { (read ? progPageRead : progPageWrite) = size; }
  void SetDataPageSize(int size, bool read) { (read ? dataPageRead : dataPageWrite) = size; }

 protected:
  // Program memory, then data memory where the split leaves any, as `type` asks; a result of 0 or below
  // ends it and is returned. `result` comes back when neither part is moved.
  int ReadProgAndData(int type, int result);
  int WriteProgAndData(int type, int result);
  // Split and size fit each other and the buffer, so no transfer can leave the buffer.
  bool SplitFits() const;

  e2AppWinInfo* awip;
  BusIO* busio;
  int bank_size;
  int def_bank_size;
  int progPageWrite = 0, progPageRead = 0, dataPageWrite = 0, dataPageRead = 0;

 private:
  int Transfer(bool write, int which, long offset, long length, int pageSize);
};

// A scratch image of `size` bytes for a verify: 0, or OUTOFMEMORY when there is no room for it.
int NewScratch(std::vector<unsigned char>& scratch, long size, unsigned char fill);

#endif
