// The application's polarity byte applied to one line: the physical level an adapter puts out or reads.
#ifndef LINELEVEL_H
#define LINELEVEL_H

#include "businter.h"
#include "enginectx.h"

// True when the line `inv` (a polarity bit) is to be driven high for the logical `level`.
inline bool PhysicalLevel(int level, int inv) {
  return (level != 0) != ((GetEngineContext().GetPolarity() & inv) != 0);
}

#endif
