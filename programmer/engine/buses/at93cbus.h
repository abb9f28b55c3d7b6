// 93Cxx Microwire EEPROMs: start bit and two opcode bits, an address field whose width depends on the chip
// and its organisation (16 or 8 bits per word), and for writes the data word, most significant bit first.
// Whole-chip transfers from word 0; a 16-bit word sits in the buffer high byte first.
#ifndef AT93CBUS_H
#define AT93CBUS_H

#include "microbus.h"

class At93cBus : public MicroWireBus {
 public:
  explicit At93cBus(BusInterface* busI);

  // `bits` above 0 becomes the address width for this and later calls.
  int Read(int bits, unsigned char* data, long length, int page_size = 0) override;
  int Write(int bits, const unsigned char* data, long length, int page_size = 0) override;
  // Erase-all: 1 when done, -10 when the chip was still busy after the wait.
  int Erase(int type = 0) override;

  void SetOrganization(int bits) { organization = bits == 8 ? 8 : 16; }
  int GetOrganization() const { return organization; }
  void SetAddressBits(int bits) {
    if (bits > 0) addressBits = bits;
  }
  int GetAddressBits() const { return addressBits; }

 private:
  void SendInstruction(int opcode, int address) {
    SendDataWord(opcode, 3);
    SendDataWord(address, addressBits);
  }
  // EWEN, EWDS and ERAL share the opcode 00 and differ in the top two bits of the address field.
  void Extended(int field) { SendInstruction(kExtended, field); }
  void WriteEnable() { Extended(0xFFFF); }
  void WriteDisable() { Extended(0); }

  static constexpr int kRead = 6, kWrite = 5, kExtended = 4;
  int writeTimeout = 8000;
  // Erase-all takes longer than a word write on several makers' parts (up to 15 ms).
  int eraseTimeout = 20000;
  int addressBits = 6;
  int organization = 16;
};

#endif
