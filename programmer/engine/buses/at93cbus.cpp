#include "at93cbus.h"

At93cBus::At93cBus(BusInterface* busI) : MicroWireBus(busI) {}

int At93cBus::Read(int bits, unsigned char* data, long length, int) {
  SetAddressBits(bits);
  long count = 0;
  for (int i = 0; count < length; i++) {
    if (count % 4 == 0 && CheckAbort(static_cast<int>(count * 100 / length))) break;
    CSPulse();
    SendInstruction(kRead, i);
    const int w = RecDataWord(organization);
    if (organization == 16) {
      data[count++] = static_cast<unsigned char>(w >> 8);
      if (count < length) data[count++] = static_cast<unsigned char>(w & 0xFF);
    } else {
      data[count++] = static_cast<unsigned char>(w & 0xFF);
    }
  }
  CheckAbort(100);
  return static_cast<int>(count);
}

int At93cBus::Write(int bits, const unsigned char* data, long length, int) {
  SetAddressBits(bits);
  CSPulse();
  WriteEnable();
  CSPulse();
  const long words = organization == 16 ? length / 2 : length;
  long i = 0;
  for (; i < words; i++) {
    const int w = organization == 16 ? (data[2 * i] << 8) | data[2 * i + 1] : data[i];
    SendInstruction(kWrite, static_cast<int>(i));
    SendDataWord(w, organization);
    // Write enable stays set here: the chip is still busy and would ignore a disable anyway.
    if (WaitReadyAfterWrite(writeTimeout) != 0) return 0;
    CSPulse();
    if ((i & 1) && CheckAbort(static_cast<int>(i * 100 / words))) break;
  }
  WriteDisable();
  CheckAbort(100);
  return static_cast<int>(organization == 16 ? i * 2 : i);
}

// The chip is busy with the erase for several milliseconds and ignores a disable meanwhile, and putting the
// bus to sleep cuts its supply: both wait for the end of the erase.
int At93cBus::Erase(int) {
  CSPulse();
  WriteEnable();
  CSPulse();
  Extended(2 << (addressBits - 2));
  const int ready = WaitReadyAfterWrite(eraseTimeout);
  CSPulse();
  WriteDisable();
  return ready == 0 ? 1 : -10;
}
