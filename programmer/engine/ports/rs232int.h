// A serial port through the tty driver: taken with a UUCP lock file, opened raw, and offered as its modem
// lines (DTR, RTS, break out; CTS, DSR in) and as plain byte reads and writes with a time-out. Every call
// that reaches the device goes through the port-access seam; the lock file is an ordinary file.
#ifndef RS232INT_H
#define RS232INT_H

#include <string>

class E2Profile;

class RS232Interface {
 public:
  // A null profile means the built-in paths ("/var/lock", "/dev", "ttyS"). Port 0 opens nothing.
  RS232Interface(E2Profile* profile, int port);
  virtual ~RS232Interface();
  RS232Interface(const RS232Interface&) = delete;
  RS232Interface& operator=(const RS232Interface&) = delete;

  int OpenSerial(int port);
  void CloseSerial();
  int SetSerialParams(long speed, int bits, int parity, int stops, int flow);
  int SetSerialTimeouts(long readTimeoutMs, long secondTimeoutMs);
  int ReadSerial(unsigned char* buffer, long length);
  int WriteSerial(unsigned char* buffer, long length);
  int SerialFlushRx();
  int SerialFlushTx();
  int WaitForTxEmpty();
  int SetSerialBreak(int on);
  int SetSerialDTR(int on);
  int SetSerialRTS(int on);
  int SetSerialRTSDTR(int on);
  int GetSerialDSR() const;
  int GetSerialCTS() const;

  bool IsSerialOpen() const { return fd >= 0; }
  const char* LockName() const { return lockName; }

  // Modem-line bits as the driver reports them.
  enum { LINE_DTR = 0x002, LINE_RTS = 0x004, LINE_CTS = 0x020, LINE_DSR = 0x100 };

  // The lock-file and device paths for a port (1..4); false when the settings give a path we refuse to
  // build: a device name that is empty, holds "/" or starts with ".", a folder that is not absolute, a path
  // too long for its buffer, or (while tests forbid real ports, simulated or not) the machine's lock folder.
  bool BuildPaths(int port, std::string& lockPath, std::string& devPath) const;

 protected:
  int readTimeout = 0;
  int secondTimeout = 0;
  int speed = 9600;
  int bits = 8;
  int parity = 'N';
  int stopBits = 1;
  int flowControl = 0;
  bool waitTxEmpty = false;
  E2Profile* profile;
  int fd = -1;
  char lockName[1024] = {};

 private:
  int ModemLines(unsigned long request, int lines);
  void ReleaseLock();
};

#endif
