// PIC12C508/509 (and the A parts) in serial programming mode, from their programming datasheet: a
// one-time-programmable EPROM of 12-bit words.
// - after entry the address counter stands on the configuration word (0xFFF); each increment moves it on
//   and it wraps from 0xFFF to 0; program words at 0.., the user IDs after them;
// - commands: 2 Load Data, 4 Read Data, 6 Increment Address, 8 Begin Programming, 14 End Programming;
//   a programming pulse is the time from Begin to End (at least 100 us);
// - EPROM bits can only be cleared: a word takes the loaded value (ANDed with what it holds) once it has had
//   `takeAfter` pulses in a row at its address (0: never takes);
// - the last program word holds the factory's oscillator calibration, a MOVLW 0x0Cxx.
// Pulses are recorded per address; a series of pulses that starts on a word that is not blank is counted
// as a violation of one-time programming.
#ifndef SIM_PIC12MODEL_H
#define SIM_PIC12MODEL_H

#include <string>

#include "picserial.h"

namespace sim {

class Pic12Model : public PicSerialChip {
 public:
  // words: 512 (PIC12C508) or 1024 (PIC12C509)
  Pic12Model(unsigned words, std::uint16_t oscCal);

  std::vector<std::uint16_t> prog;  // 12-bit words, 0xFFF blank; the last one is the calibration word
  std::uint16_t config = 0xFFF;
  std::vector<int> pulses;          // programming pulses per program word
  int configPulses = 0;
  int takeAfter = 1;
  long otpViolations = 0;
  SimTime minPulseNs = 100000;
  unsigned pc = 0xFFF;

 protected:
  Frame Command(int cmd, SimTime t) override;
  void Loaded(int cmd, unsigned value14, SimTime t) override;
  unsigned ReadValue(int cmd) override;
  void Entered() override;
  unsigned Pc() const override { return pc; }

 private:
  std::uint16_t* Cell();
  unsigned latch = 0xFFF;
  bool loaded = false;
  bool pulsing = false;
  SimTime pulseStart = 0;
  int series = 0;  // pulses at the current address since it was reached
};

}  // namespace sim

#endif
