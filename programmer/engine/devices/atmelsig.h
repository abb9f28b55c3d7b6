// What the AVR and AT89S type queries found on the chip, for the main window's -23 and -24 messages; the
// window empties both after showing them.
#ifndef ATMELSIG_H
#define ATMELSIG_H

constexpr int kAtmelTextSize = 50;

extern char AtmelType[kAtmelTextSize];  // ". Detected device is: <name>"
extern char SigBytes[kAtmelTextSize];   // the signature bytes of an unrecognised chip

// Names the catalogue type `type` in AtmelType; a type without a catalogue name leaves it as it is.
void SetDetectedType(long type);

#endif
