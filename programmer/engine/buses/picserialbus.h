// What the PIC16 and PIC12 programming buses share: the bit and word framing of the PICs' serial
// programming port (least significant bit first, taken by the chip on the falling clock edge, read while
// the clock is high), the data line driven through an inverting open collector (`SetInvDataOut(1)`
// releases it so the chip can answer on the same wire), program words kept in the image as two bytes,
// low byte first, and the compare of such words under the bus's word mask.
#ifndef PICSERIALBUS_H
#define PICSERIALBUS_H

#include "busio.h"

class PicSerialBus : public BusIO {
 public:
  explicit PicSerialBus(BusInterface* busI) : BusIO(busI) {}

  int SendDataBit(int bit);
  int RecDataBit();

 protected:
  // The bits of a frame, without the framing around them.
  void SendBits(long value, int n);
  long RecBits(int n);

  // The bit delay of "PICBusSpeed" from the bus's own table.
  void SetDelayFrom(const int table[6]);

  static unsigned short WordAt(const unsigned char* buffer, long word);
  static void PutWord(unsigned char* buffer, long word, unsigned short value);
  // A blank word (all bits of the mask set) stands in the image as 0xFFFF.
  static unsigned short ImageWord(unsigned short word, unsigned short mask) { return word == mask ? 0xFFFF : word; }

  // Word-wise, only the bits of `mask` count; a length that is no whole number of words is refused (-2).
  static int CompareWords(const unsigned char* a, const unsigned char* b, long length, int bytewise,
                          unsigned short mask);
};

#endif
