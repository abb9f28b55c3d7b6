// The signal lines of a programming adapter, as the bus protocols see them: clock, data out, data in and a
// control line (reset or chip select), plus clock read-back and a presence test where the adapter has them.
// A logical level is an int: 0 low, anything else high. Each adapter applies the application's polarity
// byte itself; this base applies none.
#ifndef BUSINTER_H
#define BUSINTER_H

// Error codes of the interface layer.
enum {
  E2ERR_OPENFAILED = -16,  // port cannot be opened, or presence test failed
  E2ERR_ACCESSDENIED = -17,
  E2ERR_NOTINSTALLED = -18  // port not open, or parallel port device missing
};

// Polarity byte bits: a set bit inverts that line.
enum {
  CLOCK_INV = 0x01,
  RESET_INV = 0x02,
  DIN_INV = 0x04,
  DOUT_INV = 0x08
};

class BusInterface {
 public:
  BusInterface() = default;
  BusInterface(const BusInterface&) = delete;
  BusInterface& operator=(const BusInterface&) = delete;
  virtual ~BusInterface() = default;

  virtual int Open(int port) = 0;
  virtual void Close() = 0;
  virtual int TestOpen(int port);
  virtual int TestPort(int port);
  virtual int TestSave(int port);
  virtual int TestRestore();
  virtual int SetPower(int on);
  virtual void SetControlLine(int level);
  virtual void SetDataOut(int level) = 0;
  virtual void SetInvDataOut(int level);
  virtual void SetClock(int level) = 0;
  virtual int GetDataIn() = 0;
  virtual int GetClock() = 0;
  virtual void SetClockData() = 0;
  virtual void ClearClockData();
  virtual int IsClockDataUP() = 0;
  virtual int IsClockDataDOWN() = 0;
  // Pause in microseconds between a PIC command and its data word or the next command. The PIC16 serial
  // programming mode asks for at least 1 us; slow adapters may need more.
  virtual int GetCmd2CmdDelay() { return 1; }

  int GetOpenPort() const { return openPort; }
  bool IsOpen() const { return openPort != 0; }

 protected:
  int savedPort = 0;  // port open when a test began
  int openPort = 0;   // 0 when closed
};

#endif
