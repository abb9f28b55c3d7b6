// Base of the parallel-port adapters: the two shared port objects (the ppdev driver `lpt`, direct register
// access `lptio`), the choice between them, and what the three adapters do alike (open, close, one data
// register bit per line, one status read per input). Each port access costs about a microsecond on a real
// PC, so a data-register write that would not change what the register holds is skipped. What the register
// holds is the port object's to know, not the adapter's: the port objects are shared, and another adapter
// (or a test of the port) may have written the register since this one did.
#ifndef LPT_EXT_INTERF_H
#define LPT_EXT_INTERF_H

#include "businter.h"
#include "lpt_io_interf.h"
#include "lptinterf.h"

class LptExtInterface : public BusInterface {
 public:
  explicit LptExtInterface(bool directIO) : directIO(directIO) {}
  ~LptExtInterface() override;

  void Close() override;

  static LPTInterface lpt;
  static LPTIOInterface lptio;

 protected:
  // Selects and opens the parallel port, then writes the adapter's idle value through Idle().
  int OpenLpt(int port);
  virtual void Idle() = 0;

  int StatusIn() { return directIO ? lptio.InDataPort(0) : lpt.InDataPort(0); }
  // Sets (op 1) or clears (op 0) the bits `mask` of the data register.
  void DataMask(int mask, int op) {
    DataWrite(op ? (DataShadow() | mask) : (DataShadow() & ~mask));
  }
  // Writes the data register, unless it is known to hold `value` already.
  void DataWrite(int value);
  // From now on the data register's content is unknown: the port was opened, or the supply switched, whose
  // edge is the first write of a new state.
  void ForgetWrites() {
    lpt.ForgetData();
    lptio.ForgetData();
  }
  unsigned char DataShadow() const { return directIO ? lptio.GetDataShadow() : lpt.GetDataShadow(); }
  // Sets or clears bit `mask` of the data register so that it is set exactly when `set` is true.
  void DataBit(int mask, bool set) { DataMask(mask, set ? 1 : 0); }
  // Clock and data out changed together in one data-register write.
  void DataBits(int clockMask, bool clockSet, int dataMask, bool dataSet);

  static unsigned char Polarity();
  // The logical level after the polarity bit `inv`: true means high.
  static bool Level(int level, int inv) { return (level != 0) != ((Polarity() & inv) != 0); }

  bool directIO;
};

#endif
