// The AT89S flash microcontrollers in serial programming mode, at the pins: RST (active high), SCK, MOSI
// and MISO. Written from the AT89S8252/S53, AT89S8253 and AT89S51/S52 datasheets:
// - RST high, then the programming-enable instruction; until it arrives every other instruction is ignored.
// - Three-byte instructions (AT89S8252, AT89S53): address bits 8..12 in bits 3..7 of the first byte,
//   program address bit 13 in bit 2, the operation in bits 0..2. Four-byte instructions (the others),
//   with page transfers: the AT89S8253's pages (64 code, 32 data bytes) are addressed by high and low
//   byte, the AT89S51/S52's 256-byte code pages by the high byte alone.
// - MOSI is taken on the rising SCK edge; MISO changes after the falling edge, or on the rising edge
//   where the part is set up so (the AT89S8253's option, on by default here).
// - Writes are self-timed. While a location is being written, reading it gives the value with bit 7
//   complemented (data polling); instructions that write during a write cycle are lost.
// - In serial mode the AT89S8252, S53 and S8253 erase each location before programming it; the
//   AT89S51/S52 only clear bits and need a chip erase first.
// Counters record what a programmer does wrong: SCK phases shorter than the part allows, clocking too
// soon after RST rose, MOSI changing while SCK is high, instructions during a write cycle, unknown
// instructions, writes refused by the lock bits, AT89S51/S52 lock modes sent out of turn.
#ifndef SIM_AT89SSERIALCHIP_H
#define SIM_AT89SSERIALCHIP_H

#include <cstdint>
#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

enum class At89sLockStyle {
  Old8252,  // AC, LB1 LB2 LB3 x x 1 1 1: a 0 bit programs; no serial read
  S8253,    // AC, 1110 0 LB1 LB2 LB3: a 0 bit programs; read 24: the same bits, 0 = programmed
  S51       // AC, 1110 00 B1 B2: modes 2..4 program LB1..LB3, each only after the ones below it (the lock
            // modes are applied one after another); read 24: xxx LB3 LB2 LB1 xx, 1 = programmed
};

struct At89sPart {
  const char* name;
  bool threeByte;           // three-byte instruction set
  int flashSize, eepromSize;
  int codePage, dataPage;   // page transfer sizes (0: no page instructions)
  bool pageLowAddress;      // page instructions carry the low address byte
  struct Sig { int address, value; } sig[3];
  int sigCount;             // 0: no signature instruction
  bool autoErase;           // serial writes erase the location first
  At89sLockStyle locks;
  bool userFuses;           // AT89S8253: ClkSel, UserRow, x2Mode, SerProg (0 = programmed)
  int enableEcho;           // byte the enable answers in its last byte, -1: none
  bool misoOnRise;          // MISO changes on the rising SCK edge
  int xtalHz;               // the oscillator the model runs from
  int sckDivider;           // SCK at most xtal / divider
  int resetClocks;          // oscillator clocks from RST high to the first SCK rise
  std::uint64_t byteWriteNs, pageWriteNs, eraseNs, lockWriteNs;
};

const At89sPart* FindAt89sPart(const std::string& name);

class At89sSerialChip : public AdapterLines {
 public:
  explicit At89sSerialChip(const At89sPart& part);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime t) override { (void)t; return sck; }

  const At89sPart& part;
  std::vector<std::uint8_t> flash, eeprom;
  // Lock bits as the part keeps them: Old8252/S8253 three bits, 1 = unprogrammed (LB1 in bit 2, LB3 in bit 0);
  // S51: bit 0 LB1, bit 1 LB2, bit 2 LB3, 1 = programmed.
  int lockBits;
  int fuses = 0x02;  // AT89S8253 user fuses, 0 = programmed: SerProg, UserRow and ClkSel programmed
  // A part whose lock bits no longer program: lock writes are taken as instructions and change nothing.
  bool ignoreLockWrites = false;

  bool programming = false;  // the enable was accepted since RST rose
  bool rst = false;

  struct Counters {
    long sckTooFast = 0, earlyClock = 0, mosiWhileHigh = 0, busyInstructions = 0, unknown = 0,
         lockedWrites = 0, outOfRange = 0, lockOrder = 0;  // lockOrder: an AT89S51/S52 lock mode out of turn
    long Total() const {
      return sckTooFast + earlyClock + mosiWhileHigh + busyInstructions + unknown + lockedWrites + outOfRange +
             lockOrder;
    }
  } counters;
  long instructions = 0, chipErases = 0, pageWrites = 0;

  bool WriteLocked() const;
  bool ReadLocked() const;

 private:
  void RstChanged(bool high, SimTime t);
  void Rise(SimTime t);
  void Fall(SimTime t);
  void Byte(std::uint8_t b, SimTime t);
  void Decode3(SimTime t);
  void Decode4(SimTime t);
  void EndFrame() { frame.clear(); pageMode = 0; }

  bool Busy(SimTime t) const { return t < busyUntil; }
  int ReadMem(bool data, long a, SimTime t) const;
  void WriteMem(bool data, long a, int value, SimTime t);
  void ChipErase(SimTime t);
  int Signature(int address) const;

  bool sck = false, mosi = false, miso = true;
  SimTime lastEdge = 0, rstRose = 0;
  int bitsIn = 0;
  std::uint8_t inByte = 0, outByte = 0xFF, nextOut = 0xFF;
  std::vector<std::uint8_t> frame;

  // Page transfer in progress: 1 code read, 2 code write, 3 data read, 4 data write.
  int pageMode = 0;
  long pageBase = 0, pageIndex = 0, pageSize = 0;
  std::vector<std::uint8_t> pageLatch;

  SimTime busyUntil = 0;
  bool busyData = false;
  long busyFrom = 0, busyTo = -1;  // the locations that answer with bit 7 complemented
};

}  // namespace sim

#endif
