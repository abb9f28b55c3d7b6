// Row layout of the chip catalogue tables (data in eepdata.cpp, lookups in eeptypes.cpp).
#pragma once

#include "eeptypes.h"

// Where a family takes the address range of a row from.
enum class EEPAddr { None, Own, Size };

struct EEPFamily {
    int pri;                 // primary type
    const char* tableName;   // name of the family's tables
    const char* deviceClass; // device class that drives the family
    int bankSize;            // bytes per bank of that device class
    int defaultSub;          // sub type taken when 0 is selected; 0 keeps the "auto" row
    bool hasSplit;           // rows carry a program/data split
    bool hasWPage;           // rows carry a program write page size
    EEPAddr addr;            // address-size column: none, its own, or the size column
};

struct EEPRow {
    int pri;
    int sub;
    const char* name;
    int size;     // in banks of the family's bank size
    int split;    // byte offset of data memory, -1 when the family has no split column
    int wpage;    // program write page in bytes, -1 when the family has no such column
    int addrsize; // address range in the chip's units, -1 when the family has no own column
    // Name the settings and scripts know the row by, where its display name belongs to another row too
    // (null: the display name).
    const char* keyName = nullptr;
};

extern const EEPFamily eep_families[];
extern const int eep_family_count;
extern const EEPRow eep_rows[];
extern const int eep_row_count;
