// PIC16 bus for the newer parts: a write relies on the bulk erase before it, so it programs only the words
// that are not blank, with the programming-only command and its shorter cycle.
#ifndef PICBUSNEW_H
#define PICBUSNEW_H

#include "picbus.h"

class PicBusNew : public PicBus {
 public:
  explicit PicBusNew(BusInterface* busI);
  ~PicBusNew() override;

  int Reset() override;
  int Write(int data_memory, const unsigned char* buffer, long length, int page_size = 0) override;
};

#endif
