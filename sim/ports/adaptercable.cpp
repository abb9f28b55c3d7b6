#include "adaptercable.h"

namespace sim {

void AdapterCable::Outputs(std::uint8_t d, std::uint8_t, SimTime t) {
  lastData = d;
  const bool oldClock = clock, oldData = dataOut, oldControl = control;
  switch (kind) {
    case AdapterKind::AvrIsp:  // D4 clock, D5 data out, D7 low = control active
      clock = d & 0x10;
      dataOut = d & 0x20;
      control = !(d & 0x80);
      break;
    case AdapterKind::Dt006:  // D3 clock, D0 data out, D2 low = control active
      clock = d & 0x08;
      dataOut = d & 0x01;
      control = !(d & 0x04);
      break;
    case AdapterKind::EasyI2c:  // open-collector drivers: a set bit pulls the line low
      clock = !(d & 0x01);
      dataOut = !(d & 0x02);
      control = false;
      break;
  }
  if (inverters & INV_CLOCK) clock = !clock;
  if (inverters & INV_DATAOUT) dataOut = !dataOut;
  if (inverters & INV_CONTROL) control = !control;
  lineChanges += (clock != oldClock) + (dataOut != oldData) + (control != oldControl);
  clockPulses += clock && !oldClock;
  // The AvrISP cable's buffer is enabled by D2 and D3 low; disabled (between operations, when the supply is
  // switched off) it drives nothing, and the chip's reset or programming-voltage input falls back to its
  // inactive level whatever the inverters would make of D7.
  const bool driven = !bufferEnable || kind != AdapterKind::AvrIsp || !(d & 0x0C);
  if (target) target->Drive(clock, dataOut, driven && control, t);
}

std::uint8_t AdapterCable::StatusPins(SimTime t) {
  std::uint8_t pins = 0xF8;  // unconnected inputs float high
  bool din = target ? target->DataIn(t) : true;
  if (inverters & INV_DATAIN) din = !din;
  auto put = [&pins](std::uint8_t pin, bool level) {
    pins = static_cast<std::uint8_t>(level ? (pins | pin) : (pins & ~pin));
  };
  switch (kind) {
    case AdapterKind::AvrIsp:
      put(PIN10_ACK, din);
      if (loopA) put(PIN12_PAPEROUT, lastData & 0x01);
      if (loopB) put(PIN11_BUSY, lastData & 0x02);
      break;
    case AdapterKind::Dt006:
      put(PIN11_BUSY, din);
      break;
    case AdapterKind::EasyI2c:
      put(PIN12_PAPEROUT, din);
      put(PIN13_SELECT, target ? target->ClockIn(t) : true);
      break;
  }
  return pins;
}

}  // namespace sim
