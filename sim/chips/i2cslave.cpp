/*
 * Decodes SCL and SDA level changes into START, STOP and nine-clock frames, and drives this chip's
 * side of SDA. OnLines checks timing and sorts each change; Rise samples a bit, while Fall counts
 * clocks, changes the output and calls the derived chip's Select, Receive and Transmit. Both work
 * on the same bit count, shift register and mode, which a START resets.
 */
#include "i2cslave.h"

namespace sim {

void I2cSlave::OnLines(bool scl, bool sda, SimTime t) {
  if (scl == prevScl && sda == prevSda) return;
  // Timing is checked against the edges this chip sees, whoever made them.
  if (!prevScl && scl) {
    if (minLowNs && seenFall && t - lastFall < minLowNs) timingViolations++;
    lastLow = seenFall ? t - lastFall : 0;
    lastRise = t;
    seenRise = true;
  } else if (prevScl && !scl) {
    if (minHighNs && seenRise && t - lastRise < minHighNs) timingViolations++;
    if (minStartHoldNs && startPending && t - lastStart < minStartHoldNs) timingViolations++;
    startPending = false;
    lastFall = t;
    seenFall = true;
  }
  // SCL must be high before and after the change; if both lines move in one call, the clock edge
  // wins and Rise samples the new SDA.
  if (prevScl && scl) {
    if (prevSda && !sda) {  // START (or repeated START)
      if (inTransfer && seenFall) {
        if (repeatedStarts == 0 || lastLow < shortestLowBeforeRepeatedStart) shortestLowBeforeRepeatedStart = lastLow;
        repeatedStarts++;
      }
      inTransfer = true;
      lastStart = t;
      startPending = true;
      mode = Mode::Address;
      bit = 0;
      clocked = false;
      shift = 0;
      sdaOut = true;
      turnToTransmit = false;
      Started(t);
    } else if (!prevSda && sda) {  // STOP
      inTransfer = false;
      mode = Mode::Idle;
      sdaOut = true;
      turnToTransmit = false;
      Stopped(t);
    }
  } else if (!prevScl && scl) {
    Rise(sda);
  } else if (prevScl && !scl) {
    Fall(t);
  }
  prevScl = scl;
  prevSda = sda;
}

void I2cSlave::Rise(bool sda) {
  if (mode == Mode::Idle) return;
  clocked = true;
  if (bit < 8) {
    if (mode == Mode::Transmit) return;
    bool lsb = mode == Mode::Receive && LsbFirst();
    if (lsb)
      shift = static_cast<std::uint8_t>((shift >> 1) | (sda ? 0x80 : 0));
    else
      shift = static_cast<std::uint8_t>((shift << 1) | (sda ? 1 : 0));
  } else if (mode == Mode::Transmit) {
    // Ninth clock of a sent byte: SDA low means the master wants another one, which Fall acts on
    // when this clock ends.
    masterAcked = !sda;
  }
}

bool I2cSlave::BitToSend() const {
  // Falls 1 to 7 move on from the bit put out at the frame's start: MSB first, bit 0 picks
  // position 7 and bit 7 picks position 0.
  int i = LsbFirst() ? bit : 7 - bit;
  return (txByte >> i) & 1;
}

void I2cSlave::Fall(SimTime t) {
  // The falling edge that ends a START is no clock pulse: count only falls that follow a rise.
  if (mode == Mode::Idle || !clocked) return;
  clocked = false;
  bit++;
  if (bit == 8) {
    switch (mode) {
      case Mode::Address:
        if (!Select(shift, t)) {
          mode = Mode::Idle;  // not for us, or busy: no acknowledge, wait for the next START
          return;
        }
        readMode = shift & 1;
        sdaOut = false;
        break;
      case Mode::Receive:
        sdaOut = !Receive(shift, t);
        if (sdaOut) turnToTransmit = false;  // not acknowledged: nothing follows
        break;
      case Mode::Transmit:
        sdaOut = true;  // the master acknowledges
        break;
      case Mode::Idle:
        break;
    }
    return;
  }
  // The acknowledge clock is over, so the next frame's direction is settled here; a transmitter
  // must load its byte now to have the first bit out before SCL rises.
  if (bit == 9) {
    bit = 0;
    shift = 0;
    if (stretchNs) stretchUntil = t + stretchNs;
    if (mode == Mode::Address) mode = readMode ? Mode::Transmit : Mode::Receive;
    else if (mode == Mode::Receive && turnToTransmit) mode = Mode::Transmit;
    else if (mode == Mode::Transmit && !masterAcked) mode = Mode::Idle;
    turnToTransmit = false;
    if (mode == Mode::Transmit) {
      txByte = Transmit(t);
      sdaOut = BitToSend();
    } else {
      sdaOut = true;
    }
    return;
  }
  if (mode == Mode::Transmit) sdaOut = BitToSend();
}

}  // namespace sim
