// Base addresses of COM1..4 and LPT1..3 for direct port I/O, read from and written back to the settings
// ("COMPorts", "LPTPorts") of the application; the built-in defaults when no settings are reachable.
#ifndef E2PORTADDR_H
#define E2PORTADDR_H

void GetPortAddresses(int com[4], int lpt[3]);
void StorePortAddresses(const int com[4], const int lpt[3]);

#endif
