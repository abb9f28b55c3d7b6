// What the serial EEPROM families that move the whole chip in one bus call share: the transfer between the
// document's buffer and the chip, and the comparison of the two, with their results.
#ifndef WHOLEIMAGE_H
#define WHOLEIMAGE_H

#include "device.h"

namespace wholeimage {

// The device size after a bus transfer of the whole image with `first` as the bus's first argument; a bus
// result of 0 or below unchanged; -26 when the bus stopped short (user abort). Nothing moves without the
// program-memory bit in `type`.
int Transfer(Device& dev, bool write, int type, int first);

// 1 equal, 0 different, -2 no banks, -31 no memory, or the read's error as in Transfer.
int Verify(Device& dev, int type, int first);

}  // namespace wholeimage

#endif
