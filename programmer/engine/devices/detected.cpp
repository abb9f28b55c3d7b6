/*
 * Defines the two shared message texts, both empty at start.
 */
#include "detected.h"

char AtmelType[kDetectedTextLen] = "";
char SigBytes[kDetectedTextLen] = "";
