// PIC16F84A, PIC16F627/628 and PIC16F877 in serial programming mode, from their programming
// datasheets (the timing maxima are those we know of the datasheets; settable per model):
// - address counter: program space 0x0000.., configuration space 0x2000..0x3FFF after Load Configuration
//   (only a new entry leaves it); program words at the counter's low bits, data EEPROM bytes likewise;
// - 0x2000..0x2003 ID locations, 0x2006 the device ID with its revision bits (read only), 0x2007 the
//   configuration word (bits the part does not implement read 1);
// - 8 Begin Erase/Programming (the cell takes the latch), 24 Begin Programming Only (old AND new);
//   9 / 11 Bulk Erase Program / Data, carried out by the next 8, after a load; commands 1, 7, 8 with the
//   counter on 0x2007 erase the whole chip including code protection (then 1, 7 again);
// - code protection: a protected program memory reads 0 and takes no writes and no bulk erase; a
//   protected data EEPROM likewise.
// The PIC16F877 model takes the bulk erase commands 9 and 11 like the other two; as far as we remember its
// datasheet, that part erases only with the 1, 7 sequence, so this model is kind to a bus that relies on
// them.
#ifndef SIM_PIC16MODEL_H
#define SIM_PIC16MODEL_H

#include <string>

#include "picserial.h"

namespace sim {

struct Pic16Part {
  const char* name;
  unsigned progWords;
  unsigned dataBytes;
  unsigned deviceId;       // 0x2006 with revision bits; 0: none
  unsigned cpMask;         // configuration bits that protect program memory when any of them is 0
  unsigned cpdMask;        // configuration bits that protect the data EEPROM (0: none)
  unsigned unimplemented;  // configuration bits that always read 1
  SimTime eraseProgramNs, programOnlyNs, bulkEraseNs, chipEraseNs;
};

const Pic16Part* FindPic16(const std::string& name);

class Pic16Model : public PicSerialChip {
 public:
  explicit Pic16Model(const Pic16Part& part);

  const Pic16Part& part;
  std::vector<std::uint16_t> prog;   // 14-bit words, 0x3FFF blank
  std::vector<std::uint8_t> data;    // 0xFF blank
  std::uint16_t config[8];           // 0x2000 .. 0x2007
  std::vector<int> progWrites;       // programming cycles per program word
  std::vector<int> dataWrites;

  bool ProgramProtected() const;
  bool DataProtected() const;
  unsigned pc = 0;

 protected:
  Frame Command(int cmd, SimTime t) override;
  void Loaded(int cmd, unsigned value14, SimTime t) override;
  unsigned ReadValue(int cmd) override;
  void Entered() override;
  unsigned Pc() const override { return pc; }

 private:
  enum Cycle : std::uintptr_t { ERASE_PROGRAM, PROGRAM_ONLY, BULK_PROG, BULK_DATA, CHIP_ERASE };
  static void Apply(PicSerialChip& chip, std::uintptr_t what);
  void Store(bool andOld);
  void Increment();

  int lastLoad = -1;    // command of the last load (0, 2 or 3), -1 none since entry
  unsigned progLatch = 0x3FFF, dataLatch = 0xFF;
  int bulkArmed = 0;    // 9 or 11 seen after a load
  int setupSeen = 0;    // progress through 1, 7
  bool chipEraseArmed = false;
  unsigned cyclePc = 0;
  int cycleLoad = -1;
};

}  // namespace sim

#endif
