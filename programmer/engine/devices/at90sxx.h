// AVR microcontrollers (catalogue family 3) on the serial-programming bus: the signature is checked
// against the selected type before the chip is touched; program memory is the image's [0, split), the
// EEPROM [split, size), and the lock and fuse bits travel with the image's configuration part.
#ifndef AT90SXX_H
#define AT90SXX_H

#include "device.h"

class At90sBus;
class E2Profile;

// Detection details for the main window's messages: the detected type's name after a wrong-type result
// (-23), the signature bytes after an unknown one (-24). Emptied at the start of every type query.
extern char AtmelType[50];
extern char SigBytes[50];

class At90sxx : public Device {
 public:
  explicit At90sxx(e2AppWinInfo* doc = nullptr, BusIO* bus = nullptr);

  // 0 with the type code of the signature, -24 unknown, -25 locked (signature 00 01 02).
  int QueryType(long& type);

  int Probe(int probe = 0) override;
  int Read(int probe, int type) override;
  int Write(int probe, int type) override;
  int Verify(int type) override;
  int Erase(int probe, int type) override;
  int SecurityRead(unsigned int& bits) override;
  int SecurityWrite(unsigned int bits) override;
  int FusesRead(unsigned int& bits) override;
  int FusesWrite(unsigned int bits) override;

  // What the selection of `type` sets up: the write page size and the bus's modes.
  void Configure(long type);

 private:
  At90sBus* Bus() const;
  long SelectedType() const;
};

// The device-table hook the document calls when an AVR type is selected.
void ConfigureAt90sxx(Device& device, long type, E2Profile& settings);

#endif
