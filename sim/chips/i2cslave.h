// The slave side of the I2C protocol at the pin level, shared by the EEPROM models: START and STOP only
// while SCL is high, data sampled on the rising clock edge and changed only while SCL is low, an acknowledge
// driven through the ninth clock, and optional clock stretching after every acknowledge bit.
#ifndef SIM_I2CSLAVE_H
#define SIM_I2CSLAVE_H

#include <cstdint>

#include "i2cwire.h"

namespace sim {

class I2cSlave : public I2cDevice {
 public:
  void OnLines(bool scl, bool sda, SimTime t) override;
  bool PullsSda(SimTime) const override { return !sdaOut; }
  bool PullsScl(SimTime t) const override { return t < stretchUntil; }

  // Hold SCL low this long after each acknowledge bit (0: never stretch).
  SimTime stretchNs = 0;

  // Strict timing: the datasheet minima of the clock's high and low times and of the START hold time
  // (100 kHz parts: 4000, 4700, 4000 ns). 0 switches a check off. Each shortfall is counted.
  SimTime minHighNs = 0, minLowNs = 0, minStartHoldNs = 0;
  long timingViolations = 0;
  // Repeated STARTs seen (a START with no STOP since the last one), and the shortest time the clock was
  // low before one of them rose (0 while none was seen).
  long repeatedStarts = 0;
  SimTime shortestLowBeforeRepeatedStart = 0;
  void UseStandardModeTiming() {
    minHighNs = 4000;
    minLowNs = 4700;
    minStartHoldNs = 4000;
  }

 protected:
  // addressByte carries the R/W bit in bit 0; return true to acknowledge.
  virtual bool Select(std::uint8_t addressByte, SimTime t) = 0;
  virtual bool Receive(std::uint8_t byte, SimTime t) = 0;
  virtual std::uint8_t Transmit(SimTime t) = 0;
  virtual void Started(SimTime) {}
  virtual void Stopped(SimTime) {}
  // Bit order of the byte now on the wire (the address byte is always MSB first).
  virtual bool LsbFirst() const { return false; }
  // Called from Receive: after acknowledging this byte the chip sends data in the same transfer, with no
  // repeated START and no new address byte (register reads that answer right after their command).
  void TransmitAfterThisByte() { turnToTransmit = true; }

 private:
  enum class Mode { Idle, Address, Receive, Transmit };
  void Rise(bool sda);
  void Fall(SimTime t);
  bool BitToSend() const;

  Mode mode = Mode::Idle;
  bool prevScl = true, prevSda = true;
  int bit = 0;  // clock pulses of the current 9-bit frame completed
  std::uint8_t shift = 0;
  std::uint8_t txByte = 0;
  bool readMode = false;
  bool masterAcked = false;
  bool sdaOut = true;  // false: this chip pulls SDA low
  bool clocked = false;  // a rising clock edge since the last counted fall
  bool turnToTransmit = false;
  SimTime stretchUntil = 0;
  SimTime lastRise = 0, lastFall = 0, lastStart = 0;
  SimTime lastLow = 0;  // how long the clock was low before its last rise
  bool seenRise = false, seenFall = false, startPending = false;
  bool inTransfer = false;  // a START and no STOP since
};

}  // namespace sim

#endif
