// Console key test of the Windows runtime, for Linux builds of console programs.
#pragma once

// Number of bytes waiting on standard input (0: no key). The first call switches the terminal to
// non-canonical input so that single keys count; echo stays on and the key is not consumed.
int _kbhit();
