// The serial programming port shared by the PIC16 and PIC12C5xx parts, at the pins, as their programming
// datasheets draw it: programming mode is entered when Vpp (MCLR) rises while clock and data are held
// low; commands are 6 bits and data frames 16 bits (start bit, data, stop bit), least significant bit
// first, latched on the falling clock edge; for a read the chip drives the data pin from the 2nd rising
// edge of the frame and releases it after the 16th.
//
// The adapter drives the data pin through an inverting open collector with a pull-up: its data-out line
// high pulls the pin low. The chip's output is push-pull; the adapter pulling low while the chip drives
// high is counted as contention.
//
// Timing is checked in virtual time against the datasheets' minima: data setup and hold around the
// falling edge (100 ns each), 1 us between a command and its data frame or the next command (TDLY2), 5 us
// after entry before the first clock. A command or clock while a programming cycle runs is counted and the
// cycle's result is applied only when it has run its full time; Vpp dropped before then loses it.
#ifndef SIM_PICSERIAL_H
#define SIM_PICSERIAL_H

#include <cstdint>
#include <vector>

#include "adapterlines.h"

namespace sim {

class PicSerialChip : public AdapterLines {
 public:
  void Drive(bool clock, bool dataOut, bool control, SimTime t) override;
  bool DataIn(SimTime t) override;
  bool ClockIn(SimTime) override { return clk; }

  bool present = true;  // false: nothing on the cable, the pin floats high
  bool InProgramMode() const { return programMode; }
  bool VppOn() const { return vpp; }

  // One decoded command, with the address counter at the time and the data frame that came with it.
  struct Event {
    int cmd;
    unsigned pc;
    int data;  // loaded or read value; -1 for commands without a frame
  };
  std::vector<Event> log;
  bool logging = false;

  long protocolViolations = 0;  // unknown commands, programming without a load, ...
  long timingViolations = 0;    // setup, hold, command spacing, entry hold
  long busyViolations = 0;      // commands clocked while a programming cycle runs
  long contention = 0;          // adapter pulling low against the chip driving high
  long lostCycles = 0;          // programming cycles cut short by Vpp going off

  SimTime setupNs = 100, holdNs = 100, cmdSpacingNs = 1000, entryHoldNs = 5000;

 protected:
  enum class Frame { Command, DataIn, DataOut };
  // Called after the 6th bit of a command; returns what follows it.
  virtual Frame Command(int cmd, SimTime t) = 0;
  virtual void Loaded(int cmd, unsigned value14, SimTime t) = 0;  // data frame of a load command
  virtual unsigned ReadValue(int cmd) = 0;                        // 14-bit value for a read command
  virtual void Entered() = 0;                                     // programming mode entered
  virtual void Left() {}

  // A programming cycle: `apply` runs when it is complete.
  void StartCycle(SimTime t, SimTime ns, void (*apply)(PicSerialChip&, std::uintptr_t), std::uintptr_t arg);
  void Settle(SimTime t);
  void Log(int cmd, unsigned pc, int data) {
    if (logging) log.push_back({cmd, pc, data});
  }
  virtual unsigned Pc() const = 0;

 private:
  bool Pin() const { return !adapterPull && !(chipDrives && !chipBit); }
  void CheckContention();

  bool clk = false, adapterPull = false, vpp = false, programMode = false;
  bool chipDrives = false, chipBit = true, contended = false;
  SimTime lastPinChange = 0, lastFall = 0, lastCmdEnd = 0, entryTime = 0;
  bool haveFall = false, cmdJustEnded = false;
  Frame frame = Frame::Command;
  int bits = 0, rises = 0, cmd = 0;
  unsigned shift = 0, outValue = 0;

  bool busy = false;
  SimTime busyUntil = 0;
  void (*pending)(PicSerialChip&, std::uintptr_t) = nullptr;
  std::uintptr_t pendingArg = 0;
};

}  // namespace sim

#endif
