// Brennvik interface board on a Windows serial port: open and configure the port, the board's one-byte
// commands and their one-byte answers, and a millisecond busy wait. Built unchanged for Windows and,
// on the Win32 stand-in, for Linux.
#pragma once

#include <windows.h>

// Module state, shared by every caller of the module.
extern HANDLE hPort;              // the open port; null when none is open
extern unsigned char Ausgabe[2];  // the last output frame: 0x51 and the output value
extern unsigned char in;          // the last answer byte of any read; 0 until one arrives

// Opens the board's port (COM1 unless the environment variable BRENNVIK_PORT names another) and
// returns its handle, or null after printing why it failed.
HANDLE OpenPort();
void ClosePort();

// Sets the eight digital outputs; false when the frame could not be written.
bool DPortWrite(unsigned char value);

// The reads hand back the board's answer to their own command: true and `value` set, or false and `value`
// untouched when no answer came in time (no port, a silent or missing board).
bool DPortRead(unsigned char& value);
bool APortaRead(unsigned char& value);
bool APortbRead(unsigned char& value);

// Why the board was not reached by the last OpenPort or read, in Latin-1 for the user: the port's own
// message when it did not open ("Schnittstelle COM1 ist nicht vorhanden !", ...), "Keine Verbindung zum
// Board" for a port that failed without one and for a read without an answer. Empty after an OpenPort
// or a read that went through.
const char* BoardFaultText();

// Busy wait: the thread spins for `ms` milliseconds.
void sleep(int ms);

bool WriteByte(unsigned char b);
bool ReadByte(unsigned char& b);
HANDLE ConfigureSerialPort(const char* name);
