// The adapter kinds and the table that names them and places them on a port family.
#pragma once

enum HInterfaceType {
    VELTO_API = 1,
    VELTO_IO = 2,
    EASYI2C_API = 3,
    EASYI2C_IO = 4,
    AVRISP_API = 5,
    AVRISP_IO = 6,
    DT006_API = 7,
    DT006_IO = 8,
    JDM_API = 9,
    LAST_HT = 10 // end of the table: no valid interface
};

HInterfaceType NameToInterfType(const char* name); // null: the first kind; unknown: LAST_HT
const char* TypeToInterfName(HInterfaceType type); // null for LAST_HT and unknown values
int TypeToInterfVector(HInterfaceType type);       // port family: 0 serial, 1 parallel
int TypeToInterfIndex(HInterfaceType type);        // position within the port family
HInterfaceType VindexToInterfType(int vector, int index);
