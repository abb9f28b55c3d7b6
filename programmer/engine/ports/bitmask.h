// The mask operation shared by the port objects' shadow registers: 0 clears, 1 sets, anything else toggles.
#ifndef BITMASK_H
#define BITMASK_H

inline unsigned char ApplyMask(unsigned char v, int mask, int op) {
  if (op == 0) return static_cast<unsigned char>(v & ~mask);
  if (op == 1) return static_cast<unsigned char>(v | mask);
  return static_cast<unsigned char>(v ^ mask);
}

#endif
