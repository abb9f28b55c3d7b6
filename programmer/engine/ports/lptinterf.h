// The parallel port through the Linux ppdev driver ("/dev/parportN"), claimed while selected.
#ifndef LPTINTERF_H
#define LPTINTERF_H

class LPTInterface {
 public:
  LPTInterface() = default;
  virtual ~LPTInterface();
  LPTInterface(const LPTInterface&) = delete;
  LPTInterface& operator=(const LPTInterface&) = delete;
  virtual int OutControlMask(int mask, int op);

  int InDataPort(int port = 0);
  int OutDataPort(int value, int port = 0);
  int OutControlPort(int value, int port = 0);
  int OutDataMask(int mask, int op);
  void SetPort(int port);
  void Close();
  // Close, and forget a selection that failed, so the next call names the port afresh.
  void ForgetPort() {
    Close();
    currentPort = 0;
  }

  bool IsOpen() const { return fd >= 0; }
  int Descriptor() const { return fd; }
  int GetCurrentPort() const { return currentPort; }
  unsigned char GetDataShadow() const { return dataShadow; }
  unsigned char GetControlShadow() const { return controlShadow; }
  // The data register is known to hold `value`: this object wrote it last and the write went through. Every
  // adapter on the port asks here, so a write by one of them is seen by the next.
  bool DataHolds(unsigned char value) const { return fd >= 0 && dataKnown && dataShadow == value; }
  // From now on the data register's content is unknown (something outside may have changed it).
  void ForgetData() { dataKnown = false; }

 private:
  void Select(int port, bool force);
  static const char* DeviceName();

  int fd = -1;
  int currentPort = 0;
  unsigned char controlShadow = 0;
  unsigned char dataShadow = 0;
  bool dataKnown = false;  // the register holds dataShadow
};

#endif
