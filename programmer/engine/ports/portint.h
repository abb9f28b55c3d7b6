// Direct register access to one serial or parallel port at a time: the granted register range, the adapter's
// output and input registers, a shadow of the output register, and the serial registers saved while in use.
#ifndef PORTINT_H
#define PORTINT_H

struct base_len {
  int base;
  int len;
};

class PortInterface {
 public:
  PortInterface();
  virtual ~PortInterface();
  PortInterface(const PortInterface&) = delete;
  PortInterface& operator=(const PortInterface&) = delete;

  virtual int InPort(int offset = -1) const;
  virtual int OutPort(int value, int offset = -1);
  virtual int OutPortMask(int mask, int op);

  int IOperm(int first, int count, int on);
  int OpenPort(const base_len* range);
  void ClosePort();
  int OpenSerial(int port);
  int OpenParallel(int port);
  void CloseSerial();
  void CloseParallel();
  void DetectPorts();
  int GetSerBasePort(int port);
  int GetParBasePort(int port);

 protected:
  int writePort = 0;
  int readPort = 0;
  unsigned char shadow = 0;

 private:
  int savedLCR = -1;
  int savedIER = -1;
  int rangeFirst = 0, rangeLast = 0, rangeLength = 0;
  base_len serialPorts[4];
  base_len parallelPorts[4];

  bool Granted() const { return rangeFirst && rangeLast && rangeLength; }
};

#endif
