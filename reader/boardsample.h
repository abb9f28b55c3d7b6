// One analog reading from the Brennvik board, kept apart from the GUI code (the board module brings Win32).
#pragma once

// Opens the port, reads analog A and B, closes the port again; the byte of the asked channel (0: A, 1: B).
unsigned char ReadAnalogChannel(int channel);
