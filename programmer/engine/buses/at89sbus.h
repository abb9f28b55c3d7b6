// Serial programming of the AT89S flash microcontrollers over the SPI bit engine. Two instruction sets:
// the three-byte one of the AT89S8252 and AT89S53 (high address bits share the first byte with the
// opcode) and the four-byte one of the others, which adds page transfers, lock reads and (AT89S8253)
// user fuses. Lock writes return 0 once sent; whether the chip took them is the device's read-back.
#ifndef AT89SBUS_H
#define AT89SBUS_H

#include "spibus.h"

class At89sBus : public SPIBus {
 public:
  explicit At89sBus(BusInterface* busI);
  ~At89sBus() override;

  int Reset() override;
  int Read(int memory, unsigned char* data, long length, int page_size = 0) override;
  int Write(int memory, const unsigned char* data, long length, int page_size = 0) override;
  int Erase(int type = 0) override;
  int ReadDeviceCode(int address) override;
  int WriteLockBits(unsigned bits, long type) override;
  int WriteFuseBits(unsigned bits, long type) override;
  using BusIO::ReadLockBits;
  using BusIO::ReadFuseBits;
  int ReadLockBits(unsigned& bits, long type);
  int ReadFuseBits(unsigned& bits, long type);
  // The lock bits that ReadLockBits gives for the type (0 where they cannot be read back).
  static unsigned LockBitsMask(long type);
  void SetDelay() override;
  using BusIO::SetDelay;

  int ReadProgByte(long address);
  void WriteProgByte(long address, int value);
  int ReadDataByte(long address);
  void WriteDataByte(long address, int value);
  int ReadProgPage(long address, unsigned char* data, long page_size, long = 0);
  int ReadDataPage(long address, unsigned char* data, long page_size, long = 0);
  int WriteProgPage(long address, const unsigned char* data, long page_size, long polls);
  int WriteDataPage(long address, const unsigned char* data, long page_size, long polls);
  int WaitReadyAfterWrite(int data_memory, long address, int value, long polls);

  // Set by the document on every AT89S selection.
  bool oldMode = true;            // three-byte instruction set (AT89S8252, AT89S53)
  bool progPagePolling = false;   // poll the last byte after a program page write
  bool dataPagePolling = false;   // the same after a data page write

  int GetWriteDelay() const { return writeDelay; }
  // The wait after a chip erase: 50 ms, or what the selected part's erase cycle needs.
  void SetEraseDelay(int ms) { eraseDelay = ms; }
  int GetEraseDelay() const { return eraseDelay; }

 private:
  // Opcode and address of a byte instruction: the three-byte form's opcode carries the high address bits.
  void SendByteAddress(bool dataMemory, long a, int oldOp, int newOp);
  void SendPageHeader(int opcode, long base, long page_size);
  int ReadPage(int opcode, long address, unsigned char* data, long page_size);
  int WritePage(int opcode, bool polling, bool dataMemory, long address, const unsigned char* data,
                long page_size, long polls);
  int WriteS5xLockModes(unsigned bits);
  int ReadByte(bool dataMemory, long address) { return dataMemory ? ReadDataByte(address) : ReadProgByte(address); }

  int eraseDelay = 50;  // ms
  // Fixed wait after unpolled page writes and the base of the lock and fuse waits; the larger of the two
  // format values until the first Reset sets it.
  int writeDelay = 20;  // ms
};

// Bit delays of "SPIBusSpeed" for this bus in microseconds: VERYSLOW, SLOW, NORMAL, FAST, TURBO, ULTRASLOW.
extern const int kAt89sBusDelays[6];

#endif
