// Serial programming of the AVR microcontrollers: four-byte instructions over the SPI bit engine, the
// control line holding the chip's reset. Lock and fuse bits cross this class with 1 = programmed; the
// chip's own convention (0 = programmed) is met inside.
#ifndef AT90SBUS_H
#define AT90SBUS_H

#include "spibus.h"

class At90sBus : public SPIBus {
 public:
  explicit At90sBus(BusInterface* busI);
  ~At90sBus() override;

  int Reset() override;
  int Read(int memory, unsigned char* data, long length, int page_size = 0) override;
  int Write(int memory, const unsigned char* data, long length, int page_size = 0) override;
  int Erase(int type = 0) override;
  int ReadDeviceCode(int n) override;
  int WriteLockBits(unsigned bits, long type) override;
  int WriteFuseBits(unsigned bits, long type) override;
  int ReadLockBits(long type) override;
  int ReadFuseBits(long type) override;
  int ReadCalibration(int n) override;

  void SetFlashPagePolling(bool on) { flashPagePolling = on; }
  bool GetFlashPagePolling() const { return flashPagePolling; }
  void SetAt1200Mode(bool on) { at1200Mode = on; }
  bool GetAt1200Mode() const { return at1200Mode; }
  // Parts with more than 128 KB of flash take the top byte of the word address from the Load Extended
  // Address instruction; smaller parts never see it.
  void SetExtendedAddressing(bool on) {
    extendedAddressing = on;
    extAddress = -1;
  }
  bool GetExtendedAddressing() const { return extendedAddressing; }
  // Whether the last Reset found the chip answering the programming enable.
  bool ProgrammingEnabled() const { return enabled; }

  int ReadProgByte(long a);
  void WriteProgByte(long a, int value);
  int ReadEEPByte(long a);
  void WriteEEPByte(long a, int value);
  int WriteProgPage(long address, const unsigned char* data, long page_size, long polls);
  int WaitReadyAfterWrite(int eeprom, long address, int value, long polls);
  void RefreshParameters();
  static int CheckBlankPage(const unsigned char* data, long length);

 private:
  int SendInstruction(int b1, int b2, int b3, int b4);  // the fourth answer byte
  int ReadInstruction(int b1, int b2, int b3);
  void SelectExtended(long a);
  void SendProgByte(long a, int value);

  int eraseDelay = 30;
  int writeDelay = 10;
  bool at1200Mode = false;
  bool flashPagePolling = false;
  bool extendedAddressing = false;
  int extAddress = -1;  // last extended address sent; -1 after a reset or erase
  bool enabled = false;
};

#endif
