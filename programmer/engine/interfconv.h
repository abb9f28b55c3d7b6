// The adapter kinds and the table that names them, tells their port family (0 serial, 1 parallel) and their
// position in that family (the radio buttons of the interface setup dialog).
#ifndef INTERFCONV_H
#define INTERFCONV_H

enum HInterfaceType {
  SIPROG_API = 1,   // "VeltoAPI"
  SIPROG_IO = 2,    // "VeltoI/O"
  EASYI2C_API = 3,  // "EasyI2C-API"
  EASYI2C_IO = 4,   // "EasyI2C-I/O"
  AVRISP = 5,       // "AvrISP-API"
  AVRISP_IO = 6,    // "AvrISP-I/O"
  DT006_API = 7,    // "DT-006-API"
  DT006_IO = 8,     // "DT-006-I/O"
  JDM_API = 9,      // "JDM-API"
  LAST_HT = 10      // end of the table: no valid interface
};

struct InterfaceRow {
  int vector;  // port family: 0 serial, 1 parallel
  int index;   // position within the family
  const char* name;
  HInterfaceType type;
};

extern const InterfaceRow index_interface[];

HInterfaceType NameToInterfType(const char* name);
const char* TypeToInterfName(HInterfaceType type);
int TypeToInterfVector(HInterfaceType type);
int TypeToInterfIndex(HInterfaceType type);
HInterfaceType VindexToInterfType(int vector, int index);

#endif
