#include "atmelsig.h"

char AtmelType[kAtmelTextSize];
char SigBytes[kAtmelTextSize];
