/*
 * Holds the detection texts and builds the type message, cut to 49 characters.
 */
#include "atmelsig.h"

#include <cstdio>

#include "eeptypes.h"

char AtmelType[kAtmelTextSize];
char SigBytes[kAtmelTextSize];

void SetDetectedType(long type) {
  if (const char* name = GetEEPTypeString(type))
    std::snprintf(AtmelType, sizeof AtmelType, ". Detected device is: %s", name);
}
