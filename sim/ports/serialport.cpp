/*
 * Modem outputs live as bits of two UART registers, so the tty calls and direct register access
 * work on the same state. A change to them hands the cable all three output levels with the
 * current virtual time. Inputs are fetched from the cable at each status read.
 */
#include "serialport.h"

#include <sys/ioctl.h>

#include "adapterlines.h"

namespace sim {

SerialPort::SerialPort(SimClock& c) : clock(c) {
  // A serial port's settings as the kernel leaves them: 9600 baud, 8 bits, hang up on close.
  attr.c_cflag = CS8 | CREAD | HUPCL;
  // Set after c_cflag is assigned, because Linux keeps the baud code in that word and a later
  // assignment would wipe it.
  cfsetispeed(&attr, B9600);
  cfsetospeed(&attr, B9600);
}

void SerialPort::Connect(SerialCable* c) {
  cable = c;
  Update();
}

void SerialPort::Update() {
  if (cable) cable->Outputs(Dtr(), Rts(), Break(), clock.Now());
}

void SerialPort::TtyOpen() {
  if (openCount++ == 0 && cfgetospeed(&attr) != B0) {
    mcr |= 0x03;
    Update();
  }
}

void SerialPort::TtyClose() {
  // Unmatched closes leave the count at zero and the lines alone.
  if (openCount > 0 && --openCount == 0 && (attr.c_cflag & HUPCL)) {
    mcr &= static_cast<std::uint8_t>(~0x03);
    Update();
  }
  if (openCount == 0) exclusive = false;
}

std::uint8_t SerialPort::ModemStatus() {
  ModemInputs in = cable ? cable->Inputs(clock.Now()) : ModemInputs{};
  std::uint8_t msr = static_cast<std::uint8_t>((in.cts ? 0x10 : 0) | (in.dsr ? 0x20 : 0) | (in.ri ? 0x40 : 0) |
                                               (in.dcd ? 0x80 : 0));
  // CTS going high turns 0x00 into 0x10 and returns 0x11; the next read, with no change, returns
  // 0x10.
  std::uint8_t delta = static_cast<std::uint8_t>(((msr ^ lastMsr) >> 4) & 0x0F);
  lastMsr = msr;
  return static_cast<std::uint8_t>(msr | delta);
}

int SerialPort::ModemBits() {
  clock.Access();
  accesses++;
  // This uses up the change flags too, so a later read of register 6 no longer shows them.
  std::uint8_t msr = ModemStatus();
  int bits = (Dtr() ? TIOCM_DTR : 0) | (Rts() ? TIOCM_RTS : 0);
  if (msr & 0x10) bits |= TIOCM_CTS;
  if (msr & 0x20) bits |= TIOCM_DSR;
  if (msr & 0x40) bits |= TIOCM_RNG;
  if (msr & 0x80) bits |= TIOCM_CAR;
  return bits;
}

void SerialPort::SetModemBits(int bits) {
  clock.Access();
  accesses++;
  mcr = static_cast<std::uint8_t>((mcr & ~0x03) | ((bits & TIOCM_DTR) ? 0x01 : 0) | ((bits & TIOCM_RTS) ? 0x02 : 0));
  Update();
}

void SerialPort::SetBreak(bool on) {
  clock.Access();
  accesses++;
  lcr = static_cast<std::uint8_t>(on ? (lcr | 0x40) : (lcr & ~0x40));
  Update();
}

std::uint8_t SerialPort::ReadRegister(int offset) {
  clock.Access();
  accesses++;
  switch (offset) {
    case 1: return ier;
    case 2: return 0x01;  // no interrupt pending
    case 3: return lcr;
    case 4: return mcr;
    case 5: return 0x60;  // transmitter empty
    case 6: return ModemStatus();
    case 7: return scr;
    default: return 0;
  }
}

void SerialPort::WriteRegister(int offset, std::uint8_t v) {
  clock.Access();
  accesses++;
  switch (offset) {
    case 1: ier = v & 0x0F; break;
    case 3: lcr = v; break;
    case 4: mcr = v & 0x1F; break;
    case 7: scr = v; break;
    default: break;
  }
  Update();
}

void VeltoCable::Outputs(bool dtr, bool rts, bool txdBreak, SimTime t) {
  // Compared before the new levels are stored; RTS and DTR rising together count as two changes
  // and one clock pulse.
  lineChanges += (rts != clock) + (dtr != dataOut) + (txdBreak != control);
  if (rts && !clock) clockPulses++;
  clock = rts;
  dataOut = dtr;
  control = txdBreak;
  if (target) target->Drive(rts, dtr, txdBreak, t);
}

ModemInputs VeltoCable::Inputs(SimTime t) {
  ModemInputs in;
  in.cts = target ? target->DataIn(t) : false;
  in.dsr = presenceLoop && clock;
  return in;
}

}  // namespace sim
