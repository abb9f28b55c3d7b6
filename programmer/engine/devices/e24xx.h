// 24xx I2C EEPROMs with an 8-bit word address; the upper address bits (the bank) travel as block bits in
// the device address, so each 256-byte bank answers at its own slave address.
#ifndef E24XX_H
#define E24XX_H

#include "device.h"

class I2CBus;

class E24xx : public Device {
 public:
  E24xx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr, int address_count = 8, int bank_size = 256);

  int Probe(int adopt = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int BankRollOverDetect(int allow_write) override;
  virtual int bank_out(const unsigned char* data, int bank, long count = -1, long unused = 0);
  virtual int bank_in(unsigned char* data, int bank, long count = -1, long start = 0);

  int GetFoundCount() const { return n_found; }

 protected:
  I2CBus* Bus() const;
  // Waits for the end of a write cycle: the chip acknowledges its address again once it is done.
  int AckPoll(int address);
  // The probe's address for `bank`, or -1 when the last probe did not find that many addresses.
  int BankAddress(int bank) const { return (bank >= 0 && bank < n_found) ? eeprom_addr[bank] : -1; }

  int n_bank;             // addresses the probe tries
  int timeout_loop = 200; // acknowledge polls
  int base_addr;          // first slave address tried
  int n_found = 0;
  int eeprom_addr[128] = {};
  int sequential_read = 1;
  int writepage_size = 1;
};

#endif
