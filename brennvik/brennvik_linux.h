// Brennvik interface board for Linux programs: the board operations of the Windows module on a tty,
// with this module's own framing (8 data bits, parity on, 1 stop bit) and a 1 s answer time-out.
#pragma once

#include <termios.h>

// Opens the board's port (/dev/ttyS0 unless the environment variable BRENNVIK_PORT names another):
// the descriptor, or -1.
int OpenPort();
// Restores the settings the port had before OpenPort and closes it: 0, or -1 when they could not be restored.
int ClosePort();

// Sends 0x51 and the value in one write; the result of that write (2, or -1).
int DPortWrite(unsigned char value);

// Each read sends its command and waits up to 1 s for the answer. Without an answer `value` keeps
// what it held and BoardFaultText says so.
void DPortRead(unsigned char& value);
void APortaRead(unsigned char& value);
void APortbRead(unsigned char& value);

// Why the board was not reached by the last OpenPort or read, in Latin-1: the open failure's message,
// "Keine Verbindung zum Board" for a port without line settings and for a read without an answer.
// Empty after an OpenPort or a read that went through.
const char* BoardFaultText();

// Sleeps `ms` milliseconds (beside the C library's sleep(unsigned), which counts seconds).
void sleep(int ms);

// Number of bytes waiting on standard input (0: no key); the key is not consumed.
int _kbhit();

// The changes OpenPort makes to the port's settings, on `options` as read from the port.
void SetBoardLineOptions(termios& options);
