// The parallel port by direct register access: data register at base, status at base+1, control at base+2.
#ifndef LPT_IO_INTERF_H
#define LPT_IO_INTERF_H

#include "portint.h"

class LPTIOInterface : public PortInterface {
 public:
  ~LPTIOInterface() override;
  virtual int OutControlMask(int mask, int op);

  void SetPort(int port);
  int InDataPort(int port = 0);
  int OutDataPort(int value, int port = 0);
  int OutControlPort(int value, int port = 0);
  int OutDataMask(int mask, int op);

  int GetCurrentPort() const { return currentPort; }
  void ForgetPort() {
    currentPort = 0;
    dataKnown = false;
  }
  unsigned char GetDataShadow() const { return dataShadow; }
  // The data register is known to hold `value`: written last through this object, and the write went
  // through. Every adapter on the port asks here, so a write by one of them is seen by the next.
  bool DataHolds(unsigned char value) const { return writePort != 0 && dataKnown && dataShadow == value; }
  // From now on the data register's content is unknown (something outside may have changed it).
  void ForgetData() { dataKnown = false; }
  unsigned char GetControlShadow() const { return controlShadow; }

 private:
  int Reopen(int port);

  int currentPort = 0;
  unsigned char controlShadow = 0;
  unsigned char dataShadow = 0;
  bool dataKnown = false;  // the register holds dataShadow
};

#endif
