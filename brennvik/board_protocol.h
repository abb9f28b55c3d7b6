// The Brennvik board's command bytes. Every exchange is started by the PC; the board answers each of
// the three reads with exactly one byte and never answers the output frame.
#pragma once

namespace board_protocol {

const unsigned char kSetOutputs = 0x51;   // followed by the output value
const unsigned char kReadDigital = 0xD3;  // answer: the eight digital inputs
const unsigned char kReadAnalogA = 0x3C;  // answer: analog input A, 0..255 for 0..5 V
const unsigned char kReadAnalogB = 0x3A;  // answer: analog input B

// What the modules report for a board that did not answer (and for a port that did not open without a
// message of its own).
const char* const kNoBoardText = "Keine Verbindung zum Board";

}  // namespace board_protocol
