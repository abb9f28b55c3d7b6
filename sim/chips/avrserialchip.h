// AVR microcontrollers in serial programming mode, at the pins SCK, MOSI, MISO and RESET, written from the
// serial-programming sections of the AT90S2313, AT90S1200, ATmega8, ATmega328P, ATmega128, ATmega2560 and
// ATtiny13 datasheets.
//
// RESET pulled low while SCK is low puts the chip into programming mode; instructions are four bytes,
// MOSI is taken on the rising SCK edge and MISO moves after the falling edge. The second byte of every
// instruction comes back during the third (so the 0x53 of a programming enable is echoed while the chip is
// in step), except on the AT90S1200, which gives no echo; a read answers during the fourth byte; MISO is
// high otherwise (the datasheets document no other output). Only a programming enable is accepted until programming is enabled,
// and none earlier than 20 ms after RESET went low. Writes are self-timed: until tWD has passed, reading the
// location being programmed gives the polling value of the part's generation, and another write
// instruction is ignored (and counted). Flash programming can only clear bits; a chip erase sets flash,
// EEPROM (unless EESAVE is programmed) and the lock bits back to 1.
//
// The lines as the cable delivers them: `control` true means the reset wire is pulled low.
#ifndef SIM_AVRSERIALCHIP_H
#define SIM_AVRSERIALCHIP_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

// Lock bits: the AT90S form (LB1, LB2 in bits 1, 2 of the write instruction's second byte, no read
// instruction), or the read/write form with two (ATtiny) or six (ATmega) bits from bit 0 up.
enum class AvrLockStyle { Classic, Two, Six };
// What a read of a location being programmed gives: AT90S flash 0x7F, EEPROM 0x80 then 0x7F (P1, P2);
// ATmega and ATtiny 0xFF.
enum class AvrPollStyle { Classic, Mega };

struct AvrPart {
  const char* name;
  std::uint8_t signature[3];
  std::uint32_t flashBytes;
  int pageWords;  // 0: flash is programmed byte by byte
  std::uint32_t eepromBytes;
  int fuseBytes;  // 0 none reachable serially, 1 low, 2 low and high, 3 also extended
  std::uint8_t fuseDefault[3];
  std::uint8_t fuseFixed[3];  // bits a serial write cannot change (SPIEN, unused bits reading 1)
  int eesaveByte;             // fuse byte holding EESAVE, -1 when the EEPROM is always erased
  std::uint8_t eesaveMask;
  AvrLockStyle lock;
  bool lockedSignature;  // signature reads 00 01 02 with both lock bits programmed (AT90S)
  int calibrationBytes;
  std::uint8_t calibration[4];
  double cpuMHz;         // clock of the chip as delivered (the SCK phases must last two of its cycles)
  bool extendedAddress;  // Load Extended Address instruction (flash above 128 KB)
  std::uint32_t tWdFlashUs, tWdEepromUs, tWdEraseUs, tWdFuseUs;
  AvrPollStyle poll;
  bool echo;
};

const AvrPart* FindAvrPart(const std::string& name);
// Every part of the table, for tests that run over all of them.
const std::vector<AvrPart>& AvrParts();

class AvrSerialChip : public AdapterLines {
 public:
  explicit AvrSerialChip(const AvrPart& part);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime) override { return sck; }

  const AvrPart& Part() const { return part; }
  bool ProgrammingEnabled() const { return enabled; }
  bool Busy(SimTime t) const { return t < busyUntil; }
  std::uint8_t ExtendedAddress() const { return extAddress; }

  // Memory and registers as the chip holds them (0 = programmed for fuses and locks).
  std::vector<std::uint8_t> flash, eeprom;
  std::array<std::uint8_t, 3> fuse{};
  std::uint8_t lock = 0xFF;

  // Fault knobs: no chip on the cable (MISO floats high); SCK pulses the chip saw before the programmer's
  // first instruction at each entry into programming mode, which leave its framing off by that many bits.
  bool present = true;
  int framingSlip = 0;

  struct Counters {
    long shortPhases = 0;       // SCK high or low for less than two CPU cycles
    long setupViolations = 0;   // MOSI changed less than one CPU cycle before the rising edge
    long busyWrites = 0;        // write instructions during a self-timed write (ignored)
    long earlyInstructions = 0; // instructions within 20 ms of RESET going low (ignored)
    long unknownInstructions = 0;
    long resetWithClockHigh = 0;  // RESET pulled low while SCK was high: no programming mode
    long instructions = 0;        // executed, programming enable included
    long entries = 0;             // entries into programming mode
    long Violations() const {
      return shortPhases + setupViolations + busyWrites + earlyInstructions + unknownInstructions +
             resetWithClockHigh;
    }
  } counters;

  // Every complete instruction, when asked for (tests of the instruction bytes).
  bool recordInstructions = false;
  std::vector<std::array<std::uint8_t, 4>> record;

 private:
  void Enter(SimTime t);
  void ByteDone(SimTime t);
  std::uint8_t ReadResult(SimTime t) const;
  void Execute(SimTime t);
  bool Early(SimTime t) const;
  bool WriteLocked() const;
  bool ReadLocked() const;
  std::uint32_t FlashByteAddress() const;
  std::uint32_t EepromAddress() const;
  void StartBusy(SimTime t, std::uint32_t us, int kind, std::uint32_t first, std::uint32_t count);
  bool BusyAt(SimTime t, int kind, std::uint32_t address) const;

  const AvrPart part;  // a copy: tests make variants of the table rows
  bool sck = false, mosi = false, resetLow = false;
  bool armed = false, enabled = false;
  SimTime entryTime = 0, lastRise = 0, lastFall = 0, lastMosiChange = 0;
  bool seenEdge = false;
  int bits = 0, byteIndex = 0;
  std::uint8_t inByte = 0;
  std::array<std::uint8_t, 4> cmd{};
  std::uint8_t outReg = 0;
  int outPos = 8;
  bool miso = true;
  std::uint8_t extAddress = 0;
  std::vector<std::uint8_t> pageBuffer;
  SimTime busyStart = 0, busyUntil = 0;
  int busyKind = 0;  // 1 flash, 2 EEPROM, 3 whole chip or registers
  std::uint32_t busyFirst = 0, busyCount = 0;
};

}  // namespace sim

#endif
