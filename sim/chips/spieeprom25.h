// 25xxx SPI serial EEPROMs at the pins, from the makers' datasheets: /CS (the adapter's control line, active
// when it is high at the chip side of the cable), SCK, SI, SO; mode 0 (SI taken on the rising edge, SO moved
// after the falling edge, high-impedance while deselected).
//   WREN 06, WRDI 04, RDSR 05, WRSR 01 (BP1 BP0 and WPEN are non-volatile), READ 03, WRITE 02.
//   25010/020/040: one address byte; the 25040's ninth address bit is bit 3 of the READ/WRITE instruction
//   (a don't-care bit on the smaller parts). 25080 .. 25256: two address bytes, top bits don't-care.
// A write (data or status) takes effect only when /CS rises after whole bytes with the latch (WEL) set; data
// bytes wrap inside their page. During the write cycle (WIP) the chip takes only RDSR; WEL is cleared after
// every write cycle. Reads run on over the whole array and wrap at its end. Status bits: 0 WIP, 1 WEL,
// 2 BP0, 3 BP1, 7 WPEN; BP protects the upper quarter, half or all of the array.
#ifndef SIM_SPIEEPROM25_H
#define SIM_SPIEEPROM25_H

#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

struct SpiEeprom25Part {
  const char* name;
  int size;
  int pageSize;
  int addressBytes;  // 1: the ninth bit (if any) in the instruction
};

const SpiEeprom25Part* FindSpiEeprom25(const std::string& name);

class SpiEeprom25 : public AdapterLines {
 public:
  explicit SpiEeprom25(const SpiEeprom25Part& part);

  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime) override { return true; }

  std::vector<std::uint8_t>& Memory() { return mem; }
  int Status(SimTime t) const;
  void SetStatusBits(int bits) { status = bits & 0x8C; }  // BP and WPEN as if programmed before
  bool Selected() const { return selected; }

  SimTime writeTimeNs = 5000000;
  bool stuckBusy = false;  // never ready again after the first write cycle
  SimTime minClockHighNs = 200, minClockLowNs = 200, minCsHighNs = 250, minSetupNs = 50, outputDelayNs = 100;

  long protocolViolations = 0;  // unknown instructions, writes ended inside a byte
  long timingViolations = 0;
  long busyCommands = 0;        // instructions other than RDSR during a write cycle
  long ignoredWrites = 0;       // without WEL, or into protected blocks
  long writeCycles = 0;
  std::vector<int> cellWrites;
  // Each selection's instruction byte and address bytes as sent ("0B A5", "06", ...).
  std::vector<std::string> instructions;

 private:
  void Select(SimTime t);
  void Deselect(SimTime t);
  void Byte(int b, SimTime t);
  bool Busy(SimTime t) const { return (stuckBusy && writeCycles > 0) || t < busyUntil; }
  bool Protected(int address) const;

  SpiEeprom25Part part;
  std::vector<std::uint8_t> mem;
  int status = 0;  // non-volatile bits only; WIP and WEL are added by Status()
  bool wel = false;
  SimTime busyUntil = 0;

  bool powered = false, selected = false, sck = false, si = false;
  SimTime lastRise = 0, lastFall = 0, lastDeselect = 0, lastSiChange = 0;
  int bits = 0, cur = 0;
  std::vector<int> bytes;  // bytes of this selection
  bool ignoring = false;
  // Output: the byte being shifted out and its next bit.
  int outByte = -1, outBit = 0;
  int readAddress = 0, writeStart = 0, a8 = 0, rawFirst = 0;
  bool outLevel = true, prevLevel = true;
  SimTime outAt = 0;
  std::vector<std::pair<int, std::uint8_t>> page;  // latched (address, byte), in order
};

}  // namespace sim

#endif
