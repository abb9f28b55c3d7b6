// The simulated lab PC as one object: virtual clock, port back end, parallel and serial ports, the adapter
// cables on them, an I2C wire behind each cable, and the chips on the wires. The engine tests build it in code;
// the preloaded port simulation builds it from a small text file (see Configure). Nothing in it reaches a
// real device.
#ifndef SIM_RIG_H
#define SIM_RIG_H

#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adaptercable.h"
#include "eeprom24.h"
#include "i2cwire.h"
#include "linechips.h"
#include "parallelport.h"
#include "serialport.h"
#include "simbackend.h"
#include "simclock.h"

namespace sim {

// A line of a rig file that cannot be understood; what() names the line.
class RigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Rig {
 public:
  Rig() = default;
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Rig file, one item per line, '#' starts a comment:
  //   stem parport <path stem>            stem serial <path stem>          lockdir <folder>
  //   lpt <n> base <hex> [cable avrisp|dt006|easyi2c] [invert clock,dataout,control,datain] [loop a] [loop b]
  //   com <n> base <hex> [cable velto] [nopresence]
  //   chip <name> <part> on lpt<n>|com<n> [pins <n>] [fill <byte>] [load <file>] [load-<memory> <file>]
  //        [stretch-ns <ns>] [strict] [org 8|16] [oscal <word>] [security <bits>] [endurance <block>]
  //     An I2C part (24C02, ...; X24C01, the 24C01 without device address; AT17LV65 .. AT17LV010) joins the
  //     port's I2C wire; any other (ATmega128, 93C46, PIC16F84A, ...; see linechips.cpp) takes the port's
  //     cable for itself. `load` fills the main memory, `load-eeprom` etc.
  //     the others; `fill` the main memory before. `security` (start block in the high nibble, number of
  //     blocks in the low one, as the programmer's lock bits) and `endurance` preset the 24C65's registers.
  //   fault lpt<n> sda-stuck-low|scl-stuck-low|refuse-claim     fault ioperm refuse
  //   fault <chip> stuck <address> <value>                        (I2C parts)
  //   fault <chip> endurance-stuck <block>                        (24C65: the register keeps this block)
  //   time virtual [access-ns <ns>] | time real                  violations fatal|count
  //   dump <chip> [<memory>] <file>     report <file>     log <file>
  // Relative file names are taken from `baseDir`. Throws RigError.
  void Configure(const std::string& text, const std::string& baseDir = ".");
  void ConfigureFile(const std::string& path);

  // Building in code.
  ParallelPort& AddLpt(int n, int base);
  // A cable on LPT n; with no target it leads to the port's own I2C wire.
  AdapterCable& AddCable(int n, AdapterKind kind, AdapterLines* target = nullptr);
  SerialPort& AddCom(int n, int base);
  VeltoCable& AddVelto(int n, AdapterLines* target = nullptr);
  I2cWire& Wire(const std::string& port);  // "lpt0", "com1": the wire behind that port's cable
  Eeprom24& AddChip(const std::string& name, const std::string& part, const std::string& port, int pins = 0);
  // Keeps a chip model built elsewhere on a port's wire.
  I2cDevice& Attach(const std::string& port, std::unique_ptr<I2cDevice> chip);
  // A chip of another bus on the port's cable, in place of the wire.
  LineChip& AddLineChip(const std::string& name, const std::string& part, const std::string& port,
                        const std::map<std::string, long>& options = {});

  struct Chip {
    std::string name, part, port;
    Eeprom24* model = nullptr;  // an I2C part
    LineChip* line = nullptr;   // a part on the cable's lines
    std::vector<std::pair<std::string, std::string>> dumps;  // memory, file written by WriteDumps
    std::vector<std::uint8_t> Read(const std::string& memory) const;
    bool Write(const std::string& memory, const std::vector<std::uint8_t>& bytes);
    std::string MainMemory() const { return line ? line->order.front() : "memory"; }
  };
  const std::vector<Chip>& Chips() const { return chips; }
  Chip* FindChip(const std::string& name);
  // "lpt<n>" or "com<n>", spelled as the file must spell it, of a port the rig has.
  bool HasPort(const std::string& name) const;
  // Every model on a wire, named or not, in the order they were added.
  const std::vector<std::unique_ptr<I2cDevice>>& Devices() const { return devices; }

  // Writes the memory of every chip with a dump file, raw, as it is now. Returns false when one failed.
  bool WriteDumps();
  // key=value lines: virtual time, accesses, violations, what is left open, per chip its write cycles and
  // timing violations.
  void Report(std::ostream& out) const;

  SimClock clock;
  SimBackend backend{clock};
  bool realTime = false;  // "time real": the models follow the monotonic clock instead
  std::string reportFile, logFile, lockDir;

 private:
  void ParseLine(const std::vector<std::string>& words, const std::string& baseDir);

  std::map<int, std::unique_ptr<ParallelPort>> lpts;
  std::map<int, std::unique_ptr<SerialPort>> coms;
  std::map<std::string, std::unique_ptr<I2cWire>> wires;
  std::map<std::string, AdapterCable*> cableOf;  // "lpt0" -> its cable
  std::map<std::string, VeltoCable*> veltoOf;
  std::deque<AdapterCable> cables;
  std::deque<VeltoCable> veltos;
  std::vector<std::unique_ptr<LineChip>> lineChips;
  std::vector<std::unique_ptr<I2cDevice>> devices;
  std::vector<Chip> chips;
};

}  // namespace sim

#endif
