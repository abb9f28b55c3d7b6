// A PC serial port as the programmer's serial adapters use it: the modem lines, reachable both through the
// tty driver (modem-control ioctls, break, termios) and as 8250/16550 UART registers for direct port I/O.
// The UART's modem control register drives DTR (bit 0) and RTS (bit 1), the line control register's bit 6
// holds TXD in break, and the modem status register shows CTS, DSR, RI, DCD in bits 4..7 with their change
// flags in bits 0..3, cleared when read.
#ifndef SIM_SERIALPORT_H
#define SIM_SERIALPORT_H

#include <cstdint>
#include <termios.h>

#include "simclock.h"

namespace sim {

struct ModemInputs {
  bool cts = false, dsr = false, dcd = false, ri = false;
};

class SerialCable {
 public:
  virtual ~SerialCable() = default;
  virtual void Outputs(bool dtr, bool rts, bool txdBreak, SimTime t) = 0;
  virtual ModemInputs Inputs(SimTime t) = 0;
};

class SerialPort {
 public:
  explicit SerialPort(SimClock& clock);

  void Connect(SerialCable* c);

  // Line levels as the cable sees them.
  bool Dtr() const { return mcr & 0x01; }
  bool Rts() const { return mcr & 0x02; }
  bool Break() const { return lcr & 0x40; }

  // tty driver view.
  void TtyOpen();   // a non-zero baud rate raises DTR and RTS
  void TtyClose();  // HUPCL drops them
  int ModemBits();  // TIOCM_* bits
  void SetModemBits(int bits);
  void SetBreak(bool on);
  termios attr{};
  bool exclusive = false;
  int openCount = 0;

  // UART view (offset from the base address).
  std::uint8_t ReadRegister(int offset);
  void WriteRegister(int offset, std::uint8_t v);

  SimClock& clock;
  long accesses = 0;

 private:
  void Update();
  std::uint8_t ModemStatus();

  SerialCable* cable = nullptr;
  std::uint8_t ier = 0, lcr = 0x03, mcr = 0, scr = 0;
  std::uint8_t lastMsr = 0;
};

// The Velto adapters' cable: RTS is the clock, DTR data out, TXD in break the control line, CTS reads data
// in, and DSR is wired back to RTS so the program can find the adapter.
class VeltoCable : public SerialCable {
 public:
  VeltoCable(class AdapterLines* target) : target(target) {}
  void Outputs(bool dtr, bool rts, bool txdBreak, SimTime t) override;
  ModemInputs Inputs(SimTime t) override;
  void SetTarget(AdapterLines* t) { target = t; }
  bool presenceLoop = true;

  // The logical levels put out last, and the changes made (for benchmarks).
  bool clock = false, dataOut = false, control = false;
  long lineChanges = 0, clockPulses = 0;

 private:
  AdapterLines* target;
};

}  // namespace sim

#endif
