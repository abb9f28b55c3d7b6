// What the last microcontroller probe found, for the window's wrong-device messages: the found type's name
// (". Detected device is: " and the name) and the signature text. Empty until a probe fills them; the window
// empties both once it has shown them.
#pragma once

constexpr int kDetectedTextLen = 50;
extern char AtmelType[kDetectedTextLen];
extern char SigBytes[kDetectedTextLen];
